// The advertising module's loading and the UI object's status script.

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/IMessageTarget.h"
#include "base/ScriptRequest.h"
#include "net/web/CBLLAdvertiseMgrLoader.h"
#include "net/web/CBLLAdvertiseUI.h"
#include "net/web/CBuiltinAdvertiseMgr.h"
#include "platform/DesktopOpen.h"
#include "tests/net/web/WebTestSupport.h"
#include "ui/SCopyData.h"
#include "ui/SMessages.h"

using webtest::WaitFor;

namespace {

// Converts UTF-8 text, such as the fake module paths given as build definitions, to a wide string
// by way of QString.
std::wstring Wide(const char* text) { return QString::fromUtf8(text).toStdWString(); }

// Records the script requests a main window would get.
class RecordingWindow : public IMessageTarget {
public:
    // One entry per copy-data message, in arrival order: the request's type and script text.
    std::vector<std::pair<int32_t, std::wstring>> requests;
    // The size each copy-data message declared.
    std::vector<uint32_t> sizes;
    // Only swm::CopyData messages are recorded, with lParam read as an SCopyData holding a
    // ScriptRequest; any other message is answered with 0.
    std::intptr_t SendMessage(unsigned msg, std::uintptr_t, std::intptr_t lParam) override {
        if (msg != swm::CopyData) return 0;
        const auto* copy = reinterpret_cast<const SCopyData*>(lParam);
        sizes.push_back(copy->size);
        const auto* request = static_cast<const ScriptRequest*>(copy->data);
        requests.emplace_back(request->type, request->script);
        // Every reserved character must be zero, or the test fails here.
        for (char16_t c : request->reserved) EXPECT_EQ(c, 0);
        return 1;
    }
};

}  // namespace

// Backslashes and single quotes get a backslash, newline and carriage return become \n and \r,
// double quotes pass untouched, and empty text gives ''. For backslash-quote, the backslash
// doubles and the quote becomes \', so the input's backslash cannot escape the closing quote.
TEST(CBLLAdvertiseUI, StatusTextBecomesAScriptStringLiteral) {
    const struct {
        const wchar_t* text;
        const wchar_t* script;
    } cases[] = {
        {L"", L"adStatus('')"},
        {L"plain 文本", L"adStatus('plain 文本')"},
        {L"it's", L"adStatus('it\\'s')"},
        {L"a\\b", L"adStatus('a\\\\b')"},
        {L"\\'", L"adStatus('\\\\\\'')"},  // an escaped quote stays a quote
        {L"one\ntwo\r\n", L"adStatus('one\\ntwo\\r\\n')"},
        {L"\"double\"", L"adStatus('\"double\"')"},
    };
    for (const auto& c : cases) EXPECT_EQ(CBLLAdvertiseUI::AdStatusScript(c.text), c.script);
}

// Statuses sent before SetMainWnd go nowhere, so the window sees only the two later ones; a null
// text becomes an empty literal.
TEST(CBLLAdvertiseUI, StatusGoesToTheMainWindowAsAType5Request) {
    // No fatal message is expected here; the handler fails the test if called.
    CBLLAdvertiseUI ui(L"",
                       [](const std::wstring& message) { FAIL() << "fatal: " << message.size(); });
    auto window = std::make_shared<RecordingWindow>();
    ui.adStatus(L"x");  // no window yet: nothing happens
    ui.SetMainWnd(window);
    ui.adStatus(L"it's");
    ui.adStatus(nullptr);
    ASSERT_EQ(window->requests.size(), 2u);
    EXPECT_EQ(window->sizes[0], sizeof(ScriptRequest));
    EXPECT_EQ(window->requests[0],
              std::make_pair(kScriptInAdvertising, std::wstring(L"adStatus('it\\'s')")));
    EXPECT_EQ(window->requests[1].second, L"adStatus('')");
}

// Load gives the listed Result and keeps no manager, and a UI built on the same module reports one
// message to its handler. The fake without its release export and the one whose getter gives null
// both count as ExportMissing.
TEST(CBLLAdvertiseMgrLoader, UnusableModulesGiveTheirMessageToTheFatalHandler) {
    const struct {
        std::wstring module;
        CBLLAdvertiseMgrLoader::Result result;
        const wchar_t* message;
    } cases[] = {
        {L"/nonexistent/adv.so", CBLLAdvertiseMgrLoader::Result::ModuleMissing,
         L"错误:无法加载adv模块,请重新安装程序"},
        {Wide(KESTRUNE_FAKE_ADV_NO_RELEASE), CBLLAdvertiseMgrLoader::Result::ExportMissing,
         L"错误:无法获取adv模块的函数,请重新安装程序"},
        {Wide(KESTRUNE_FAKE_ADV_NULL), CBLLAdvertiseMgrLoader::Result::ExportMissing,
         L"错误:无法获取adv模块的函数,请重新安装程序"},
    };
    for (const auto& c : cases) {
        CBLLAdvertiseMgrLoader loader;
        EXPECT_EQ(loader.Load(c.module), c.result);
        EXPECT_EQ(loader.Manager(), nullptr);

        std::vector<std::wstring> told;
        CBLLAdvertiseUI ui(c.module, [&](const std::wstring& message) { told.push_back(message); });
        // The handler gets the message exactly once, during construction.
        EXPECT_EQ(told, std::vector<std::wstring>{c.message});
        EXPECT_EQ(ui.Manager(), nullptr);
        // With no manager and no window, adStatus must simply do nothing.
        ui.adStatus(L"after a failed load");  // harmless
    }
}

// An outside module is released when its loader goes; the fake's release sets FAKE_ADV_RELEASED,
// which outlives the unloaded module. An empty name gives the built-in manager.
TEST(CBLLAdvertiseMgrLoader, OutsideModuleIsReleasedAndBuiltInOneIsUsedWithoutAName) {
    // Cleared first, so the flag seen below can only come from this loader's release.
    unsetenv("FAKE_ADV_RELEASED");
    {
        CBLLAdvertiseMgrLoader loader;
        ASSERT_EQ(loader.Load(Wide(KESTRUNE_FAKE_ADV)), CBLLAdvertiseMgrLoader::Result::Ok);
        EXPECT_TRUE(loader.IsOutside());
        EXPECT_NE(loader.Manager(), nullptr);
        EXPECT_EQ(std::getenv("FAKE_ADV_RELEASED"), nullptr);
    }
    // Destroying the loader at the end of the block ran the module's release.
    EXPECT_NE(std::getenv("FAKE_ADV_RELEASED"), nullptr);

    CBLLAdvertiseMgrLoader builtIn;
    ASSERT_EQ(builtIn.Load(L""), CBLLAdvertiseMgrLoader::Result::Ok);
    EXPECT_FALSE(builtIn.IsOutside());
    EXPECT_NE(dynamic_cast<CBuiltinAdvertiseMgr*>(builtIn.Manager()), nullptr);
}

TEST(CBuiltinAdvertiseMgr, ClickOpensOnlyWebAddresses) {
    std::vector<std::wstring> opened;
    const DesktopOpener previous = SetDesktopOpener([&](const std::wstring& address) {
        opened.push_back(address);
        return true;
    });
    CBuiltinAdvertiseMgr manager;
    for (const wchar_t* first : {L"https://example.org/offer?a=1", L" http://127.0.0.1:8/x ",
                                 L"file:///etc/passwd", L"/usr/bin/xterm", L"javascript:alert(1)",
                                 L"mailto:someone@example.org", L"", L"http://"})
        manager.onAdClick(first, L"", L"");
    SetDesktopOpener(previous);
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"https://example.org/offer?a=1",
                                                 L"http://127.0.0.1:8/x"}));
}

namespace {
class CountingListener : public IAdClickListener {
public:
    int clicks = 0;
    void onAdClicked(IBLLAdvertiseUI*) override { ++clicks; }
};
}  // namespace

// Every click reaches the listener; only one with a first argument reaches
// the module, with the first three arguments (the module answers through
// adStatus, recorded here as the requests the main window would get).
TEST(CBLLAdvertiseUI, PageClicksReachListenerAndOnlyNonEmptyOnesTheModule) {
    REQUIRE_WEB_ENGINE();
    auto host = webtest::MakeHost(
        R"(<SOUI width="300" height="40"><root><wkeWebkit name="ui_ad" pos="0,0,-0,-0"/></root></SOUI>)");
    auto* view = host->FindChildByName2<SWkeWebkit>(QStringLiteral("ui_ad"));
    // Uses the fake outside module, whose manager answers a click through adStatus; any fatal
    // message fails the test.
    CBLLAdvertiseUI ui(Wide(KESTRUNE_FAKE_ADV), [](const std::wstring&) { FAIL(); });
    auto window = std::make_shared<RecordingWindow>();
    CountingListener listener;
    ui.SetAdView(view);
    ui.SetMainWnd(window);
    ui.SetClickListener(&listener);
    ui.bindAdClick();
    view->SetAttribute(L"url", webtest::WritePage("ad.html", "<title>ad</title>"));
    ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
    // All eight clicks reach the listener. The module hears only those with non-empty first text:
    // none, '', null and undefined are dropped, missing second and third arguments are empty, a
    // fourth is cut off, and 7 and {} arrive as text.
    view->RunScript(
        L"adClick(); adClick(''); adClick(null, 'b'); adClick('a'); adClick('a', 'b');"
        L"adClick('q\\'s', 2, {}, 'fourth'); adClick(undefined); adClick(7);");
    ASSERT_TRUE(WaitFor([&] { return listener.clicks == 8; })) << listener.clicks;
    // The last click is one the module hears: once its status is there, every
    // earlier click has been dealt with.
    ASSERT_TRUE(WaitFor([&] {
        return !window->requests.empty() &&
               window->requests.back().second == L"adStatus('click:7|||user=')";
    }));
    std::vector<std::wstring> statuses;
    // Every status comes back as an advertising-script request, each with an empty user id.
    for (const auto& [type, script] : window->requests) {
        EXPECT_EQ(type, kScriptInAdvertising);
        statuses.push_back(script);
    }
    // The quote in q's is escaped by the status script, and {} shows as [object Object].
    EXPECT_EQ(statuses, (std::vector<std::wstring>{
                            L"adStatus('click:a|||user=')",
                            L"adStatus('click:a|b||user=')",
                            L"adStatus('click:q\\'s|2|[object Object]|user=')",
                            L"adStatus('click:7|||user=')",
                        }));
}
