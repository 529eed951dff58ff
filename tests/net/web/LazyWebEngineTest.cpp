// The engine named on demand stays unloaded until a web view gets a page:
// views without an address, bound functions and scripts start nothing; the
// first page starts it, once, and a plug-in that cannot start is tried once.
// Its own test program: whether a plug-in was ever loaded is process-wide.

#include <gtest/gtest.h>

#include "tests/net/web/WebTestSupport.h"

namespace {

QString Layout(const QString& url) {
    return QStringLiteral(R"(<SOUI width="200" height="100"><root>)"
                          R"(<wkeWebkit name="web" pos="0,0,-0,-0" url="%1"/></root></SOUI>)")
        .arg(url.toHtmlEscaped());
}

SWkeWebkit* View(SHostWnd& host) {
    return host.FindChildByName2<SWkeWebkit>(QStringLiteral("web"));
}

}  // namespace

TEST(LazyWebEngine, NamedEngineStartsWithTheFirstPageOnly) {
#ifndef KESTRUNE_WEBENGINE_PLUGIN
    GTEST_SKIP() << "web engine plug-in not built";
#else
    webtest::App();
    // A plug-in that cannot be loaded: tried by the first page, not again.
    CWebEngine::StartOnDemand(L"/nonexistent/libkestrune-webengine.so", webtest::ProfileFolder());
    EXPECT_EQ(CWebEngine::Current(), nullptr);
    auto broken = webtest::MakeHost(Layout(QStringLiteral("http://127.0.0.1:9/never")));
    EXPECT_EQ(View(*broken)->GetWebView(), nullptr);
    EXPECT_FALSE(CWebEngine::Error().empty());
    CWebEngine::Shutdown();

    CWebEngine::StartOnDemand(QString::fromUtf8(KESTRUNE_WEBENGINE_PLUGIN).toStdWString(),
                              webtest::ProfileFolder());
    auto host = webtest::MakeHost(Layout(QString()));
    ASSERT_TRUE(host);
    SWkeWebkit* view = View(*host);
    view->BindFunction(L"adClick", [](const std::vector<std::wstring>&) {});
    EXPECT_FALSE(view->RunScript(L"1"));
    EXPECT_FALSE(CWebEngine::PluginLoaded()) << "nothing to show, nothing started";
    EXPECT_EQ(CWebEngine::Current(), nullptr);

    view->SetAttribute(L"url", webtest::WritePage("first.html", "<title>first</title>"));
    EXPECT_TRUE(CWebEngine::PluginLoaded());
    IWebEngine* engine = CWebEngine::Current();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(view->GetWebView(), nullptr);
    EXPECT_TRUE(webtest::WaitFor([&] { return view->IsDocumentReady(); }));
    // A second view shares the running engine.
    auto second = webtest::MakeHost(Layout(
        QString::fromStdWString(webtest::WritePage("second.html", "<title>second</title>"))));
    EXPECT_NE(View(*second)->GetWebView(), nullptr);
    EXPECT_EQ(CWebEngine::Current(), engine);
    second.reset();
    host.reset();
    CWebEngine::Shutdown();
    // Once shut down, what was named is forgotten: a page starts nothing.
    auto after = webtest::MakeHost(
        Layout(QString::fromStdWString(webtest::WritePage("after.html", "<title>after</title>"))));
    EXPECT_EQ(View(*after)->GetWebView(), nullptr);
    EXPECT_EQ(CWebEngine::Current(), nullptr);
#endif
}
