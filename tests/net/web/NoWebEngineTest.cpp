// Without the engine plug-in (or with a library that is not one) the program
// runs on: web views stay empty and the failure is one debug line.

#include <gtest/gtest.h>

#include <mutex>

#include "base/DebugSink.h"
#include "tests/net/web/WebTestSupport.h"

namespace {

// Collects debug text; the capture callback appends only while holding the mutex.
struct CapturedDebug {
    std::mutex mutex;
    std::wstring text;
};

// Counts CRLF pairs, resuming two characters past each: "a\r\nb\r\n" gives 2, a last piece without
// CRLF is not counted, and empty text gives 0.
size_t CountLines(const std::wstring& text) {
    size_t lines = 0;
    for (size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 2))
        ++lines;
    return lines;
}

}  // namespace

// Three ways to lack an engine: a path that cannot load, a real library without the creation
// export, and no library named.
TEST(NoWebEngine, MissingOrWrongPluginLeavesViewsEmptyWithOneDebugLine) {
    webtest::App();
    const std::wstring notAnEngine = L"/nonexistent/libkestrune-webengine.so";
    const struct {
        std::wstring library;
        const wchar_t* reason;
    } cases[] = {
        {notAnEngine, L"cannot load the web engine"},
        // A real library without the engine's export.
        {L"libc.so.6", L"lacks its creation export"},
        {L"", L"no web engine configured"},
    };
    for (const auto& c : cases) {
        CapturedDebug debug;
        // Capture covers only the Start call, and the previous sink is restored right after, so
        // the count is of Start's output alone.
        const DebugCapture previous = SetDebugCapture([&](const std::wstring& piece) {
            std::lock_guard<std::mutex> lock(debug.mutex);
            debug.text += piece;
        });
        EXPECT_FALSE(CWebEngine::Start(c.library, webtest::ProfileFolder()));
        SetDebugCapture(previous);
        EXPECT_EQ(CWebEngine::Current(), nullptr);
        EXPECT_NE(CWebEngine::Error().find(c.reason), std::wstring::npos) << CWebEngine::Error();
        EXPECT_EQ(CountLines(debug.text), 1u) << debug.text;
        EXPECT_NE(debug.text.find(L"web views stay empty"), std::wstring::npos);

        // The layout still builds; the view stays empty but keeps the last address it was given.
        auto host = webtest::MakeHost(
            R"(<SOUI width="200" height="100"><root><wkeWebkit name="web" pos="0,0,-0,-0" )"
            R"(url="http://127.0.0.1:9/never"/></root></SOUI>)");
        ASSERT_TRUE(host);
        auto* view = host->FindChildByName2<SWkeWebkit>(QStringLiteral("web"));
        ASSERT_NE(view, nullptr);
        view->SetAttribute(L"url", L"http://127.0.0.1:9/again");
        view->BindFunction(L"adClick", [](const std::vector<std::wstring>&) {});
        EXPECT_EQ(view->GetWebView(), nullptr);
        EXPECT_FALSE(view->RunScript(L"1"));
        EXPECT_FALSE(view->IsDocumentReady());
        EXPECT_EQ(view->GetUrl(), L"http://127.0.0.1:9/again");
    }
}
