// The update check with a fake dialog and a fake process start, the command
// line builder it uses, and the update document.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/CCmdLineParse.h"
#include "net/CUpdateFetch.h"
#include "net/CheckForUpdate.h"
#include "net/ServiceFacts.h"
#include "net/UpdateDocument.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/SelfSignedCert.h"
#include "tests/platform/TestEnv.h"

namespace {

// Test double for the update dialog: it records every tip shown and answers each one with the
// fixed button code it was built with.
class FakeUi : public IUpdateUi {
public:
    explicit FakeUi(int answer) : m_answer(answer) {}
    int ShowTip(const UpdateTip& tip) override {
        shown.push_back(tip);
        return m_answer;
    }
    std::vector<UpdateTip> shown;

private:
    int m_answer;
};

// Stands in for the process side of an update. It reports exe as the running program's path,
// records each argument vector it is asked to start and returns startResult, and gives 4242 as the
// process id.
struct FakeProcess {
    std::wstring exe = L"/opt/kestrune bin/kestrune";
    int startResult = 0;
    std::vector<std::vector<std::wstring>> started;
    // The lambdas capture this, so the returned UpdateProcess must not outlive the FakeProcess.
    UpdateProcess get() {
        return {[this] { return exe; },
                [this](const std::vector<std::wstring>& argv) {
                    started.push_back(argv);
                    return startResult;
                },
                [] { return 4242; }};
    }
};

// versionInfo holds quotes on purpose; they show up unchanged inside the /verinfo argument.
UpdateFacts Facts(const std::wstring& latest, const std::wstring& installed,
                  const std::wstring& force = L"") {
    UpdateFacts f;
    f.latestVersion = latest;
    f.installedVersion = installed;
    f.forceUpdate = force;
    f.versionInfo = L"v=3.4.6 ch=\"x\"";
    return f;
}

// Keys match regardless of case ("/APPFILE" finds "/AppFile"). Spaces around "=" are allowed, and
// "=" followed by nothing gives an empty value.
TEST(CCmdLineParse, ParseGetSetBuild) {
    CCmdLineParse p;
    ASSERT_TRUE(p.Parse(L"/AppFile=\"/a b/c\" /ppid = 12  /x=  /ppid=13"));
    std::wstring v;
    EXPECT_TRUE(p.Get(L"/APPFILE", v));
    EXPECT_EQ(v, L"/a b/c");  // quotes gone
    EXPECT_TRUE(p.Get(L"/ppid", v));
    EXPECT_EQ(v, L"13");  // a later duplicate wins
    EXPECT_TRUE(p.Get(L"/x", v));
    EXPECT_EQ(v, L"");
    EXPECT_FALSE(p.Get(L"", v));
    EXPECT_FALSE(p.Get(L"/none", v));

    std::wstring built;
    CCmdLineParse b;
    b.Build(built);
    EXPECT_EQ(built, L"");
    b.Set(L"/ppid", L"7");
    b.Set(L"/appfile", L"/p q/r");
    // Every value is quoted, and "/appfile" comes first although it was set second.
    b.Build(built);
    EXPECT_EQ(built, L"/appfile=\"/p q/r\" /ppid=\"7\"");
    // What Build writes parses back to the same pairs.
    ASSERT_TRUE(p.Parse(built));
    EXPECT_TRUE(p.Get(L"/appfile", v));
    EXPECT_EQ(v, L"/p q/r");
}

// None of these texts has the "/key=value" shape. Parse fails and also empties pairs set earlier.
// The error is the message plus the input on a new line, checked only when the input is non-empty.
TEST(CCmdLineParse, TextsWithoutPairsFail) {
    for (const wchar_t* text : {L"", L"appfile=x", L"/appfile x", L"just words"}) {
        CCmdLineParse p;
        p.Set(L"/old", L"1");
        EXPECT_FALSE(p.Parse(text)) << text;
        std::wstring v;
        EXPECT_FALSE(p.Get(L"/old", v));  // the map was cleared
        if (*text) {
            EXPECT_EQ(std::wstring(p.GetLastErrorText()),
                      L"Err:无法解析命令行参数\r\n" + std::wstring(text));
        }
    }
}

// The first entry, the program path, is skipped. The remaining arguments are joined with single
// spaces into text(), which the argument-free Parse then reads.
TEST(CCmdLineParse, ArgumentVectorJoinsFromTheFirstArgument) {
    const char* argv[] = {"/usr/bin/MorvaneUp", "/appfile=\"/x y/z\"", "/ppid=\"5\""};
    CCmdLineParse p(3, argv);
    EXPECT_EQ(p.text(), L"/appfile=\"/x y/z\" /ppid=\"5\"");
    ASSERT_TRUE(p.Parse());
    std::wstring v;
    EXPECT_TRUE(p.Get(L"/appfile", v));
    EXPECT_EQ(v, L"/x y/z");
}

// Versions are compared part by part as numbers, and missing parts count as zero. So "1.2" equals
// "1.2.0", "3.04" equals "3.4", and "2" is older than "10". Parts too long for a machine integer
// still compare, "rc2" beats "rc1", and an empty latest version is never newer.
TEST(CheckForUpdate, VersionsCompareByNumericParts) {
    const struct {
        const wchar_t *latest, *installed;
        bool newer;
    } cases[] = {
        {L"1.2", L"1.2", false},
        {L"1.3", L"1.2", true},
        {L"3.4.10", L"3.4.9", true},
        {L"3.4.9", L"3.4.10", false},
        {L"1.2.1", L"1.2", true},
        {L"1.2", L"1.2.0", false},
        {L"1.2.0", L"1.2", false},
        {L"", L"1.0", false},
        {L"2", L"10", false},
        {L"10", L"9", true},
        {L"3.04", L"3.4", false},
        {L"3.5", L"3.4.99", true},
        {L"99999999999999999999.1", L"99999999999999999998.9", true},
        {L"3.4.6-rc2", L"3.4.6-rc1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerVersion(c.latest, c.installed), c.newer)
            << c.latest << L" " << c.installed;
    // A leading integer is read after optional spaces, so " 2x" gives 2. Text without leading
    // digits gives 0.
    EXPECT_EQ(ForceUpdateLevel(L"1"), 1);
    EXPECT_EQ(ForceUpdateLevel(L""), 0);
    EXPECT_EQ(ForceUpdateLevel(L"yes"), 0);
    EXPECT_EQ(ForceUpdateLevel(L" 2x"), 2);
}

// Installed 1.10 is newer than 1.9 by numeric comparison, so there is no update. A tip appears
// only for a manual check, has no cancel text, and nothing is started.
TEST(CheckForUpdate, UpToDateSaysSoOnlyWhenAsked) {
    for (bool asked : {false, true}) {
        FakeUi ui(1);
        FakeProcess process;
        EXPECT_FALSE(CheckForUpdate(ui, Facts(L"1.9", L"1.10"), asked, process.get()));
        ASSERT_EQ(ui.shown.size(), asked ? 1u : 0u);
        if (asked) {
            EXPECT_EQ(ui.shown[0].title, L"新版本更新提示");
            EXPECT_EQ(ui.shown[0].describe, L"当前已是最新版！");
            EXPECT_EQ(ui.shown[0].cancel, L"");
        }
        EXPECT_TRUE(process.started.empty());
    }
}

// A real fetch runs with the update URL setting empty. Leaving the block destroys the fetch, which
// waits for its worker, so unconfigured is filled before it is checked.
TEST(CheckForUpdate, UnknownOnlineFactsAreSilentUnlessAsked) {
    // No update address at all: what a real fetch answers then.
    UpdateFetchResult unconfigured;
    {
        ScopedEnv none("KESTRUNE_SETTING_UPDATE_URL", "");
        CUpdateFetch fetch;
        fetch.Start([&](const UpdateFetchResult& r) { unconfigured = r; });
    }
    ASSERT_FALSE(unconfigured.ok);
    UpdateFacts offline = Facts(L"", L"1.0");
    offline.onlineKnown = false;
    offline.onlineError = L"Couldn't connect to server";
    const struct {
        const char* name;
        UpdateFacts facts;
        std::wstring describe, content;
    } cases[] = {
        {"offline", offline, L"无法获取更新信息，请检查网络后重试。",
         L"Couldn't connect to server"},
        // Never blames the network.
        {"no-update-address", MakeUpdateFacts(unconfigured, L"1.0", L"vi"),
         L"此安装没有设置更新来源，无法在线检查新版本。", L"请通过安装本程序的渠道获取新版本。"},
    };
    // Each case is run twice. The automatic check stays silent, while the manual one shows one tip
    // whose wording tells the failed connection from the missing update address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUi quiet(1), asked(1);
        FakeProcess process;
        EXPECT_FALSE(CheckForUpdate(quiet, c.facts, false, process.get()));
        EXPECT_TRUE(quiet.shown.empty());
        EXPECT_FALSE(CheckForUpdate(asked, c.facts, true, process.get()));
        ASSERT_EQ(asked.shown.size(), 1u);
        EXPECT_EQ(asked.shown[0].describe, c.describe);
        EXPECT_EQ(asked.shown[0].content, c.content);
        EXPECT_TRUE(process.started.empty());
    }
}

// Answer 1 accepts. With force level 0 or unparsable force text, answer 2 declines. With force 1
// the dialog has no cancel text and the updater starts whatever the answer.
TEST(CheckForUpdate, OfferedUpdateStartsTheUpdaterOnlyOnOk) {
    const struct {
        const wchar_t* force;
        int answer;
        bool started;
        const wchar_t* cancelText;
    } cases[] = {
        {L"", 1, true, L"取消"}, {L"0", 2, false, L"取消"}, {L"abc", 2, false, L"取消"},
        {L"1", 1, true, L""},    {L"1", 8, true, L""},  // closing a forced dialog still updates
    };
    for (const auto& c : cases) {
        FakeUi ui(c.answer);
        FakeProcess process;
        EXPECT_EQ(CheckForUpdate(ui, Facts(L"3.5.0", L"3.4.6", c.force), false, process.get()),
                  c.started)
            << c.force;
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].describe, L"检测到新版本，是否更新？");
        EXPECT_EQ(ui.shown[0].ok, L"更新");
        EXPECT_EQ(ui.shown[0].cancel, c.cancelText);
        ASSERT_EQ(process.started.size(), c.started ? 1u : 0u);
        if (c.started) {
            // The updater is looked up beside the running program. The arguments carry the program
            // path, the pid from the fake and the raw versionInfo, each wrapped in quotes without
            // escaping inner quotes.
            const std::vector<std::wstring> expected{
                L"/opt/kestrune bin/MorvaneUp", L"/appfile=\"/opt/kestrune bin/kestrune\"",
                L"/ppid=\"4242\"", L"/verinfo=\"v=3.4.6 ch=\"x\"\""};
            EXPECT_EQ(process.started[0], expected);
        }
    }
}

// A manual check with the update accepted. A start result of 2 adds a second, untitled tip with
// the error and that code, and false is returned.
TEST(CheckForUpdate, FailuresToStartAreShown) {
    FakeUi ui(1);
    FakeProcess process;
    process.startResult = 2;  // not found
    EXPECT_FALSE(CheckForUpdate(ui, Facts(L"2", L"1"), true, process.get()));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].tip, L"Error:无法启动更新器,2");
    EXPECT_EQ(ui.shown[1].title, L"");

    FakeUi noPath(1);
    // The same fake is reused; only the empty program path changes, and it produces its own error
    // tip.
    process.exe.clear();
    EXPECT_FALSE(CheckForUpdate(noPath, Facts(L"2", L"1"), true, process.get()));
    ASSERT_EQ(noPath.shown.size(), 2u);
    EXPECT_EQ(noPath.shown[1].tip, L"Error:无法本产品路径");
}

// The real process start is used with the program path pointed into an empty temp folder. The
// updater beside it does not exist, and the start reports 2, as in the faked case.
TEST(CheckForUpdate, RealStartOfAMissingUpdaterReportsNotFound) {
    TempFolder folder;
    FakeUi ui(1);
    UpdateProcess process = DefaultUpdateProcess();
    process.executablePath = [&] { return folder.dir() + L"kestrune"; };
    EXPECT_FALSE(CheckForUpdate(ui, Facts(L"2", L"1"), true, process));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].tip, L"Error:无法启动更新器,2");
}

// Widens byte by byte, so only ASCII text converts correctly.
std::wstring Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// A 64-character lowercase hex digest, the form the sha256 field must take.
const std::string kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// A full document parses, and ForceUpdate given as the number 1 is stored as the text "1".
TEST(UpdateDocument, ParsesAndChecksEveryField) {
    UpdateDocument doc;
    std::wstring error;
    ASSERT_TRUE(ParseUpdateDocument(R"({"version":"3.5.0","ForceUpdate":1,"url":"https://d/k",
        "sha256":")" + kDigest + R"(","size":4,"page":"https://d/"})",
                                    doc, error))
        << error;
    EXPECT_EQ(doc.version, L"3.5.0");
    EXPECT_EQ(doc.forceUpdate, L"1");
    EXPECT_EQ(doc.packageUrl, L"https://d/k");
    EXPECT_EQ(doc.sha256, kDigest);
    EXPECT_EQ(doc.size, 4u);

    // Each bad text breaks one rule: empty, not JSON, not an object, no version, a non-http url, a
    // short digest, zero or negative size, or a non-http page. Each must fail with a non-empty
    // error.
    const std::string bad[] = {
        "",
        "not json",
        "[]",
        R"({"url":"https://d/k","sha256":")" + kDigest + R"(","size":4})",
        R"({"version":"1","url":"file:///x","sha256":")" + kDigest + R"(","size":4})",
        R"({"version":"1","url":"https://d/k","sha256":"abc","size":4})",
        R"({"version":"1","url":"https://d/k","sha256":")" + kDigest + R"(","size":0})",
        R"({"version":"1","url":"https://d/k","sha256":")" + kDigest + R"(","size":-4})",
        R"({"version":"1","url":"https://d/k","sha256":")" + kDigest +
            R"(","size":4,"page":"javascript:x"})",
    };
    for (const std::string& text : bad) {
        error.clear();
        EXPECT_FALSE(ParseUpdateDocument(text, doc, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

// Both servers serve the same document. The TLS one succeeds only with the test CA, and the plain
// http address is refused before any request is sent.
TEST(UpdateDocument, FetchedOnlyOverVerifiedHttps) {
    selfsigned::Certificate cert;
    TempFolder folder;
    const std::string ca = (folder / "ca.pem").string();
    ASSERT_TRUE(cert.WritePem(ca));
    const std::string body =
        R"({"version":"9.0","url":"https://d/k","sha256":")" + kDigest + R"(","size":4})";
    loopback::Server tls([&](const loopback::Request&) { return loopback::Ok(body); },
                         cert.serverContext());
    loopback::Server plain([&](const loopback::Request&) { return loopback::Ok(body); });

    UpdateDocument doc;
    std::wstring error;
    const std::wstring tlsUrl = Wide(tls.url("/u.json"));
    EXPECT_TRUE(FetchUpdateDocument(tlsUrl, Wide(ca), 3000, doc, error)) << error;
    EXPECT_EQ(doc.version, L"9.0");
    EXPECT_FALSE(FetchUpdateDocument(tlsUrl, L"", 3000, doc, error));  // unknown certificate
    const std::wstring plainUrl = Wide(plain.url("/u.json"));
    EXPECT_FALSE(FetchUpdateDocument(plainUrl, L"", 3000, doc, error));
    EXPECT_TRUE(plain.requests().empty());  // not even asked

    // Through the settings; none configured means no update known.
    {
        // The two settings come from the environment only while these objects live. The block ends
        // them before the unconfigured case.
        ScopedEnv url("KESTRUNE_SETTING_UPDATE_URL", tls.url("/u.json"));
        ScopedEnv caFile("KESTRUNE_SETTING_UPDATE_CAFILE", ca);
        EXPECT_TRUE(FetchConfiguredUpdateDocument(3000, doc, error)) << error;
    }
    ScopedEnv none("KESTRUNE_SETTING_UPDATE_URL", "");
    // With the setting empty the fetch fails with the not-configured error, not a network error.
    EXPECT_FALSE(FetchConfiguredUpdateDocument(3000, doc, error));
    EXPECT_EQ(error, L"Error:未配置更新地址");
}

}  // namespace

namespace {

// Here ForceUpdate arrives as the string "1" and still counts as forced.
TEST(CUpdateFetch, EndToEndFromTheConfiguredDocument) {
    selfsigned::Certificate cert;
    TempFolder folder;
    const std::string ca = (folder / "ca.pem").string();
    ASSERT_TRUE(cert.WritePem(ca));
    loopback::Server tls(
        [&](const loopback::Request&) {
            return loopback::Ok(
                R"({"version":"3.5.0","ForceUpdate":"1","url":"https://d/k","sha256":")" + kDigest +
                R"(","size":4})");
        },
        cert.serverContext());
    // Held in a unique_ptr so it can be dropped midway and replaced by an unreachable address.
    auto url = std::make_unique<ScopedEnv>("KESTRUNE_SETTING_UPDATE_URL", tls.url("/u.json"));
    ScopedEnv caFile("KESTRUNE_SETTING_UPDATE_CAFILE", ca);

    UpdateFetchResult got;
    {
        CUpdateFetch fetch;
        fetch.Start([&](const UpdateFetchResult& r) { got = r; });
    }  // waits for the worker
    ASSERT_TRUE(got.ok) << got.error;
    FakeUi ui(2);
    FakeProcess process;
    EXPECT_TRUE(CheckForUpdate(ui, MakeUpdateFacts(got, L"3.4.6", L"vi"), false, process.get()));
    EXPECT_EQ(process.started.size(), 1u);  // forced: started although the dialog was closed

    // Offline: the automatic check shows nothing and starts nothing.
    url.reset();
    // A refused connection on loopback stands for being offline.
    ScopedEnv offline("KESTRUNE_SETTING_UPDATE_URL", "https://127.0.0.1:1/u.json");
    {
        CUpdateFetch fetch;
        fetch.Start([&](const UpdateFetchResult& r) { got = r; }, 2000);
    }
    EXPECT_FALSE(got.ok);
    FakeUi quiet(1);
    // The failed fetch result leads the automatic check to show nothing and start nothing.
    EXPECT_FALSE(
        CheckForUpdate(quiet, MakeUpdateFacts(got, L"3.4.6", L"vi"), false, process.get()));
    EXPECT_TRUE(quiet.shown.empty());
}

}  // namespace

namespace {

// Fake service that also serves as its own online and installed info. version() answers for both,
// and only the ForceUpdate key has a value.
class FakeService : public IServiceExport, IOnlineInfo, IInstalledInfo {
public:
    std::wstring latest, force;
    void SetConfigFile(const std::wstring&) override {}
    void SetProductIdentity(const std::wstring&, const std::wstring&, const std::wstring&,
                            const std::wstring&, const std::wstring&) override {}
    IOnlineInfo* OnlineInfo() override { return this; }
    IInstalledInfo* InstalledInfo() override { return this; }
    IUserInfo* UserInfo() override { return nullptr; }
    std::wstring BuildUrl(const std::wstring&, const std::wstring&, const std::wstring&) override {
        return {};
    }
    void Release() override {}
    std::wstring version() const override { return latest; }
    std::wstring value(const std::wstring& key) const override {
        return key == L"ForceUpdate" ? force : L"";
    }
    std::wstring websiteUrl() const override { return {}; }
    std::wstring customerServiceUrl() const override { return {}; }
    std::wstring signInUrl() const override { return {}; }
    bool autoUpdateCheck() const override { return true; }
    bool signInOffered() const override { return false; }
    bool advertisingShown() const override { return false; }
    std::wstring versionInfo() const override { return L"vi"; }
    std::wstring machineCode() const override { return L"mc"; }
};

// UpdateFactsFrom takes the latest version, force level and versionInfo from the service. An empty
// latest version marks the online facts as not known.
TEST(ServiceFacts, UpdateFactsComeFromTheServiceModule) {
    FakeService service;
    service.latest = L"3.5.0";
    service.force = L"1";
    UpdateFacts facts = UpdateFactsFrom(service);
    EXPECT_TRUE(facts.onlineKnown);
    EXPECT_EQ(facts.latestVersion, L"3.5.0");
    EXPECT_EQ(facts.forceUpdate, L"1");
    EXPECT_EQ(facts.installedVersion, L"3.5.0");  // the fake answers both with one version
    EXPECT_EQ(facts.versionInfo, L"vi");
    service.latest.clear();
    EXPECT_FALSE(UpdateFactsFrom(service).onlineKnown);
}

}  // namespace
