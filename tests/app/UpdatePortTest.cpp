// The update check as the program wires it: the built-in service module reads
// a loopback update document off the window thread, the main window runs the
// automatic and the on-demand check through the update port, and what the
// check says shows in the tip dialog.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "MainWndTestSupport.h"
#include "app/main/CUpdatePort.h"
#include "app/service/CBuiltinService.h"
#include "base/IMessageTarget.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/SelfSignedCert.h"
#include "tests/platform/TestEnv.h"
#include "ui/SHostDialog.h"
#include "ui/STestHooks.h"

using namespace mainwndtest;

namespace {

const std::string kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

constexpr wchar_t kNewVersion[] = L"检测到新版本，是否更新？";
constexpr wchar_t kLatest[] = L"当前已是最新版！";
constexpr wchar_t kOffline[] = L"无法获取更新信息，请检查网络后重试。";

std::string Narrow(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }

class UpdatePortTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(StartApp());
        ASSERT_TRUE(cert.WritePem(ca));
        stest::SetModalResponder([this](SHostDialog& dialog) {
            auto text = [&](const char* name) {
                SWindow* control = dialog.FindChildByName(QString::fromLatin1(name));
                // A hidden line or button has no room.
                return control && !control->GetWindowRect().isEmpty()
                           ? control->GetWindowText().toStdWString()
                           : std::wstring();
            };
            tips.push_back({text("txt_describe"), text("txt_content"), text("btn_no")});
            dialog.EndDialog(answer);
        });
    }
    void TearDown() override {
        dlg.reset();
        port.reset();
        stest::SetModalResponder(nullptr);
    }

    // The update document the loopback server hands out, or none (offline).
    void Serve(const std::wstring& version) {
        document = R"({"version":")" + Narrow(version) +
                   R"(","ForceUpdate":0,"url":"https://127.0.0.1/k","sha256":")" + kDigest +
                   R"(","size":4})";
        url.reset();  // restores the variable before it is set again
        url = std::make_unique<ScopedEnv>("KESTRUNE_SETTING_UPDATE_URL", server.url("/u.json"));
    }
    void GoOffline() {
        url.reset();
        url = std::make_unique<ScopedEnv>("KESTRUNE_SETTING_UPDATE_URL",
                                          "https://127.0.0.1:1/u.json");
    }

    // The window as start-up makes it, with the built-in module's update port.
    void Open() {
        dlg = std::make_unique<CMainDlg>(service);
        dlg->UseListWorkers(&queue, &ops);
        port = std::make_unique<CUpdatePort>(service, &service, process());
        dlg->SetUpdatePort(port.get());
        ASSERT_TRUE(dlg->Create());
        dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
        QApplication::processEvents();
    }
    UpdateProcess process() {
        return {[] { return std::wstring(L"/opt/kestrune/kestrune"); },
                [this](const std::vector<std::wstring>& argv) {
                    started.push_back(argv);
                    return 0;
                },
                [] { return 4242; }};
    }
    // Runs the loop until the read of the document has been answered and
    // whatever it led to is done: the service has handed the result to its
    // callers (which show the tip at once) and what they posted has run.
    void Settle(size_t reads) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return server.requests().size() >= reads && !service.IsReadingOnlineFacts(); },
            60000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    struct Tip {
        std::wstring describe, content, cancel;
    };

    selfsigned::Certificate cert;
    TempFolder folder;
    const std::string ca = (folder / "ca.pem").string();
    std::string document;
    loopback::Server server{[this](const loopback::Request&) { return loopback::Ok(document); },
                            cert.serverContext()};
    ScopedEnv caFile{"KESTRUNE_SETTING_UPDATE_CAFILE", ca};
    ScopedEnv autoUpdate{"KESTRUNE_SETTING_SERVICE_AUTOUPDATE", "1"};
    std::unique_ptr<ScopedEnv> url;

    CBuiltinService service;
    StubQueue queue;
    StubListOps ops;
    std::unique_ptr<CUpdatePort> port;
    std::unique_ptr<CMainDlg> dlg;
    int answer = swm::IdCancel;
    std::vector<Tip> tips;
    std::vector<std::vector<std::wstring>> started;
};

TEST_F(UpdatePortTest, AutomaticCheckOffersANewerVersionAndClosesForTheUpdater) {
    Serve(L"99.0");
    Open();
    // Declined: nothing starts, the window stays.
    dlg->SendMessage(kmsg::AutoUpdate);
    EXPECT_TRUE(tips.empty());  // nothing before the document is in
    Settle(1);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].describe, kNewVersion);
    EXPECT_EQ(tips[0].cancel, L"取消");
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(dlg->IsWindow());
    // The facts stay known for the run: a second automatic check reads nothing.
    dlg->SendMessage(kmsg::AutoUpdate);
    EXPECT_EQ(tips.size(), 2u);
    EXPECT_EQ(server.requests().size(), 1u);

    // Accepted: the updater starts beside the program and the window closes.
    dlg.reset();
    port.reset();
    tips.clear();
    answer = swm::IdOk;
    Open();
    dlg->SendMessage(kmsg::AutoUpdate);
    Settle(2);
    ASSERT_EQ(tips.size(), 1u);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0][0], L"/opt/kestrune/MorvaneUp");
    EXPECT_FALSE(dlg->IsWindow());
}

TEST_F(UpdatePortTest, OnDemandCheckReadsAfreshAndSaysWhenNothingIsNewer) {
    Serve(InstalledVersion());
    Open();
    answer = swm::IdOk;
    dlg->SendMessage(kmsg::AutoUpdate);
    Settle(1);
    EXPECT_TRUE(tips.empty());  // automatic and nothing newer: silent

    ASSERT_TRUE(stest::FireEvent(*dlg, QStringLiteral("btn_update")));
    Settle(2);  // asked: a fresh read
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].describe, kLatest);
    EXPECT_EQ(tips[0].cancel, L"");  // a notice: OK only

    // A version published meanwhile is found by the next question.
    Serve(L"99.0");
    answer = swm::IdCancel;
    ASSERT_TRUE(stest::FireEvent(*dlg, QStringLiteral("btn_update")));
    Settle(3);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[1].describe, kNewVersion);
    EXPECT_TRUE(dlg->IsWindow());
}

TEST_F(UpdatePortTest, OfflineIsSilentAutomaticallyAndExplainedOnDemand) {
    GoOffline();
    Open();
    dlg->SendMessage(kmsg::AutoUpdate);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !service.OnlineFactsError().empty() && !service.IsReadingOnlineFacts(); },
        60000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tips.empty());
    EXPECT_TRUE(dlg->IsWindow());

    ASSERT_TRUE(stest::FireEvent(*dlg, QStringLiteral("btn_update")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tips.empty(); }, 60000));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].describe, kOffline);
    EXPECT_FALSE(tips[0].content.empty());  // the reason
    EXPECT_TRUE(started.empty());

    // A document that is not one counts as offline too.
    Serve(L"");
    tips.clear();
    ASSERT_TRUE(stest::FireEvent(*dlg, QStringLiteral("btn_update")));
    Settle(1);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].describe, kOffline);
}

// The module's facts while and after a read; a port gone before its read
// ends is not called back.
TEST_F(UpdatePortTest, BuiltInModuleAnswersFromTheDocumentOnceRead) {
    Serve(L"99.0");
    IOnlineInfo& online = *service.OnlineInfo();
    EXPECT_EQ(online.version(), L"");  // nothing known before a read
    EXPECT_EQ(service.InstalledInfo()->version(), InstalledVersion());

    Open();
    dlg->SendMessage(kmsg::AutoUpdate);
    port.reset();
    Settle(1);
    EXPECT_TRUE(tips.empty());
    EXPECT_EQ(online.version(), L"99.0");
    EXPECT_EQ(online.value(L"ForceUpdate"), L"0");
    EXPECT_EQ(online.value(L"url"), L"https://127.0.0.1/k");
    EXPECT_EQ(service.InstalledInfo()->version(), InstalledVersion());

    // Two callers during one read share it.
    int arrived = 0;
    service.RefreshOnlineFacts([&] { ++arrived; });
    service.RefreshOnlineFacts([&] { ++arrived; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return arrived == 2; }, 60000));
    EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
