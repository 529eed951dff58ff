// The web view control on the real engine, with local pages only: the "url"
// rule, bound functions and their arguments, script text, new windows,
// document readiness, cookies across a restart, and pages that misbehave.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "tests/net/LoopbackServer.h"
#include "tests/net/web/WebTestSupport.h"

using webtest::Evaluate;
using webtest::WaitFor;
using webtest::WritePage;

namespace {

QString Layout(const std::wstring& url, const QString& extra = {}) {
    return QStringLiteral(R"(<SOUI width="320" height="200"><root colorBkgnd="#ffffff">)"
                          R"(<wkeWebkit name="web" pos="0,0,-0,-0" url="%1" %2/></root></SOUI>)")
        .arg(QString::fromStdWString(url).toHtmlEscaped(), extra);
}

SWkeWebkit* View(SHostWnd& host) {
    return host.FindChildByName2<SWkeWebkit>(QStringLiteral("web"));
}

std::wstring Title(SWkeWebkit& view) {
    return Evaluate(view, L"document.title").toString().toStdWString();
}

}  // namespace

TEST(SWkeWebkit, AddressesWithoutSchemeAreNoAddress) {
    EXPECT_TRUE(SWkeWebkit::ToUrl(L"").isEmpty());
    EXPECT_TRUE(SWkeWebkit::ToUrl(L"  ").isEmpty());
    EXPECT_TRUE(SWkeWebkit::ToUrl(L"page.html").isEmpty());  // never guessed into http://
    EXPECT_EQ(SWkeWebkit::ToUrl(L"/tmp/a b.html"), QUrl::fromLocalFile("/tmp/a b.html"));
    EXPECT_EQ(SWkeWebkit::ToUrl(L" http://127.0.0.1:9/ad "), QUrl("http://127.0.0.1:9/ad"));
}

TEST(SWkeWebkit, LayoutUrlLoadsOnceMadeAndALaterUrlLoadsAtOnce) {
    REQUIRE_WEB_ENGINE();
    const std::wstring one = WritePage("one.html", "<title>one</title>");
    const std::wstring two = WritePage("two.html", "<title>two</title>");
    auto host = webtest::MakeHost(Layout(one));
    ASSERT_TRUE(host);
    SWkeWebkit* view = View(*host);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetWebView(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
    EXPECT_EQ(Title(*view), L"one");
    EXPECT_EQ(view->GetWebView()->Widget()->geometry(), QRect(0, 0, 320, 200));

    view->SetAttribute(L"URL", two);  // any case
    EXPECT_FALSE(view->IsDocumentReady());
    ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
    EXPECT_EQ(Title(*view), L"two");
}

TEST(SWkeWebkit, NoAddressMakesNoView) {
    REQUIRE_WEB_ENGINE();
    auto host = webtest::MakeHost(Layout(L""));
    ASSERT_TRUE(host);
    SWkeWebkit* view = View(*host);
    EXPECT_EQ(view->GetWebView(), nullptr);
    EXPECT_FALSE(view->RunScript(L"1"));
    EXPECT_FALSE(view->IsDocumentReady());
}

// What a bound function receives for each kind of argument, and what the
// page gets back.
TEST(SWkeWebkit, BoundFunctionGetsArgumentsAsTextsAndReturnsUndefined) {
    REQUIRE_WEB_ENGINE();
    std::vector<std::vector<std::wstring>> calls;
    auto host = webtest::MakeHost(Layout(L""));
    SWkeWebkit* view = View(*host);
    // Bound before the view exists; kept until it does.
    view->BindFunction(L"adClick",
                       [&](const std::vector<std::wstring>& args) { calls.push_back(args); });
    // Called as soon as the page starts: the calls wait for the bridge.
    const std::wstring page = WritePage("click.html", R"(<script>
      var bad = { toString: function () { throw new Error('no'); } };
      var answers = [];
      answers.push(typeof adClick());
      adClick('only');
      adClick('a', 'b');
      adClick('中文 "q" \'s\' \\ \n', '', 'c');
      adClick(42, true, null);
      adClick(undefined, {x: 1}, bad);
      adClick(function f() {}, [1, 2], 3.5, 'fourth');
      document.title = answers.join(',');
    </script>)");
    view->SetAttribute(L"url", page);
    ASSERT_TRUE(WaitFor([&] { return calls.size() == 7; })) << calls.size();
    const std::vector<std::vector<std::wstring>> expected = {
        {},
        {L"only"},
        {L"a", L"b"},
        {L"中文 \"q\" 's' \\ \n", L"", L"c"},
        {L"42", L"true", L""},
        {L"", L"[object Object]", L""},
        {L"function f() {}", L"1,2", L"3.5", L"fourth"},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Title(*view), L"undefined");
}

TEST(SWkeWebkit, FunctionBoundWhileAPageIsShownReachesThatPage) {
    REQUIRE_WEB_ENGINE();
    std::vector<std::wstring> got;
    auto host = webtest::MakeHost(Layout(WritePage("late.html", "<title>late</title>")));
    SWkeWebkit* view = View(*host);
    ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
    view->BindFunction(L"adStatusSeen", [&](const std::vector<std::wstring>& args) { got = args; });
    ASSERT_TRUE(
        WaitFor([&] { return Evaluate(*view, L"typeof adStatusSeen").toString() == "function"; }));
    view->RunScript(L"adStatusSeen('now')");
    ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<std::wstring>{L"now"});
}

TEST(SWkeWebkit, ScriptTextRunsAndAThrowingScriptGivesNoValue) {
    REQUIRE_WEB_ENGINE();
    auto host = webtest::MakeHost(Layout(WritePage("plain.html", "<title>plain</title>")));
    SWkeWebkit* view = View(*host);
    ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
    EXPECT_EQ(Evaluate(*view, L"document.title = 'set by script'; 6 * 7").toInt(), 42);
    EXPECT_EQ(Title(*view), L"set by script");
    EXPECT_FALSE(Evaluate(*view, L"throw new Error('boom')").isValid());
    EXPECT_FALSE(Evaluate(*view, L"this is not script").isValid());
    EXPECT_EQ(Title(*view), L"set by script");
}

TEST(SWkeWebkit, PagesCannotOpenNewWindows) {
    REQUIRE_WEB_ENGINE();
    const std::wstring target = WritePage("target.html", "<title>target</title>");
    const std::wstring page =
        WritePage("opener.html", "<title>opener</title><a id='a' target='_blank' href='" +
                                     QString::fromStdWString(target).toStdString() + "'>x</a>");
    auto host = webtest::MakeHost(Layout(page));
    SWkeWebkit* view = View(*host);
    ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
    Evaluate(*view, L"window.open('" + target + L"'); 0");
    Evaluate(*view, L"document.getElementById('a').click(); 0");
    ASSERT_TRUE(WaitFor([&] { return view->GetWebView()->RefusedNewWindows() >= 2; }));
    // Both requests were answered with no window: the page stays, and the
    // script's answer comes from it.
    EXPECT_EQ(Title(*view), L"opener");
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1) << "only the host window";
}

namespace {
// Holds a server's answer until the test lets it go (or a minute has passed,
// so that a failed test never leaves the server waiting).
class Gate {
public:
    ~Gate() { Open(); }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait_for(lock, std::chrono::minutes(1), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;  // guarded by m_mutex
};
}  // namespace

TEST(SWkeWebkit, DocumentIsReadyOnlyOnceTheSlowPageHasArrived) {
    REQUIRE_WEB_ENGINE();
    Gate gate;  // outlives the server, whose thread may wait on it
    loopback::Server server([&gate](const loopback::Request& request) {
        if (request.target != "/slow") return loopback::Ok("", "404 Not Found");
        gate.Wait();
        return loopback::Ok("<title>slow</title>", "200 OK", "Content-Type: text/html\r\n");
    });
    auto host =
        webtest::MakeHost(Layout(QString::fromStdString(server.url("/slow")).toStdWString()));
    SWkeWebkit* view = View(*host);
    // Asked for, not yet answered.
    ASSERT_TRUE(WaitFor([&] { return !server.requests().empty(); }));
    EXPECT_FALSE(view->IsDocumentReady());
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
    EXPECT_EQ(Title(*view), L"slow");
}

namespace {
// Whether the engine's cookie database in the profile folder holds a cookie
// of this name (names are stored as they are; only values may be encrypted).
bool CookieStored(const std::string& name) {
    const QDir folder(QString::fromStdWString(webtest::ProfileFolder()));
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("Cookies*")}, QDir::Files)) {
        QFile database(file.absoluteFilePath());
        if (database.open(QIODevice::ReadOnly) &&
            database.readAll().contains(QByteArray::fromStdString(name)))
            return true;
    }
    return false;
}
}  // namespace

TEST(SWkeWebkit, CookiesSurviveARestartOfViewAndEngine) {
    REQUIRE_WEB_ENGINE();
    loopback::Server server([](const loopback::Request& request) {
        if (request.target == "/set")
            return loopback::Ok("<title>set</title>", "200 OK",
                                "Content-Type: text/html\r\nSet-Cookie: visit=kept-1; Path=/\r\n");
        if (request.target == "/get") {
            const auto at = request.head.find("visit=");
            const std::string cookie =
                at == std::string::npos ? "none" : request.head.substr(at, 12);
            return loopback::Ok("<title>" + cookie + "</title>", "200 OK",
                                "Content-Type: text/html\r\n");
        }
        return loopback::Ok("", "404 Not Found");
    });
    const auto url = [&](const char* path) {
        return QString::fromStdString(server.url(path)).toStdWString();
    };
    {
        auto host = webtest::MakeHost(Layout(url("/set")));
        SWkeWebkit* view = View(*host);
        ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
    }
    // The engine goes and comes back on the same folder, as at the next
    // start; the engine writes its cookies out in the background, so the
    // next start waits until they are on disk.
    CWebEngine::Shutdown();
    ASSERT_TRUE(WaitFor([] { return CookieStored("visit"); }, 120000))
        << "the cookie never reached the profile folder";
    ASSERT_TRUE(webtest::StartEngine());
    auto host = webtest::MakeHost(Layout(url("/get")));
    SWkeWebkit* view = View(*host);
    ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
    EXPECT_EQ(Title(*view), L"visit=kept-1");
}

TEST(SWkeWebkit, ALoopingPageDoesNotHoldUpTheWindow) {
    REQUIRE_WEB_ENGINE();
    auto host = webtest::MakeHost(
        Layout(WritePage("loop.html", "<script>document.title='looping'; for (;;) {}</script>")));
    SWkeWebkit* view = View(*host);
    ASSERT_NE(view->GetWebView(), nullptr);
    bool ticked = false;
    QTimer::singleShot(500, [&] { ticked = true; });
    EXPECT_TRUE(WaitFor([&] { return ticked; }, 30000));
    EXPECT_FALSE(view->IsDocumentReady());
    host.reset();  // the view goes without waiting for the page
}

TEST(SWkeWebkit, PaintsAtTheControlsAlpha) {
    REQUIRE_WEB_ENGINE();
    const std::wstring black = WritePage("black.html", "<body style='background:#000'></body>");
    for (const int alpha : {255, 128}) {
        auto host = webtest::MakeHost(Layout(black, QStringLiteral("alpha=\"%1\"").arg(alpha)));
        SWkeWebkit* view = View(*host);
        ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
        // Black at full strength, or over the white host at half strength;
        // the frames before the page's first one may show neither.
        const auto expected = [alpha](int gray) {
            return alpha == 255 ? gray < 10 : std::abs(gray - 127) <= 12;
        };
        int gray = -1;
        EXPECT_TRUE(WaitFor(
            [&] {
                gray = qGray(host->grab().toImage().pixel(160, 100));
                return expected(gray);
            },
            30000))
            << "alpha " << alpha << " painted gray " << gray;
    }
}

TEST(SWkeWebkit, F12OpensTheDeveloperTools) {
    REQUIRE_WEB_ENGINE();
    auto host = webtest::MakeHost(Layout(WritePage("tools.html", "<title>tools</title>")));
    SWkeWebkit* view = View(*host);
    ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    view->setFocus();
    const auto toolsShown = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == QStringLiteral("DevTools"))
                return true;
        return false;
    };
    EXPECT_FALSE(toolsShown());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(view->isAncestorOf(focus)) << "the page has the keys";
    QTest::keyClick(focus, Qt::Key_F12);
    EXPECT_TRUE(WaitFor(toolsShown, 30000));
}

// A page may talk to the bridge's channel itself: wrong types, unknown
// names, even deleting the bridge object. None of it reaches a function
// wrongly or hurts the program.
TEST(SWkeWebkit, PageMisusingTheBridgeHurtsNothing) {
    REQUIRE_WEB_ENGINE();
    std::vector<std::vector<std::wstring>> calls;
    auto host = webtest::MakeHost(Layout(L""));
    SWkeWebkit* view = View(*host);
    view->BindFunction(L"adClick",
                       [&](const std::vector<std::wstring>& args) { calls.push_back(args); });
    view->SetAttribute(L"url", WritePage("misuse.html", R"(<script>
      new QWebChannel(qt.webChannelTransport, function (channel) {
        var bridge = channel.objects.kestruneBridge;
        bridge.call(5, {a: 1});
        bridge.call('unknown', ['x']);
        bridge.call('adClick', 'not a list');
        bridge.call('adClick', ['direct']);
        bridge.deleteLater && bridge.deleteLater();
        document.title = 'done';
      });
    </script>)"));
    ASSERT_TRUE(WaitFor([&] { return Title(*view) == L"done"; }));
    // The channel delivers in order: once the page's last call has arrived,
    // every earlier one has been dealt with.
    ASSERT_TRUE(WaitFor(
        [&] { return !calls.empty() && calls.back() == std::vector<std::wstring>{L"direct"}; }));
    // A lone text is taken as the one argument; an unknown name or a name
    // that is not text reaches nothing.
    const std::vector<std::vector<std::wstring>> expected = {{L"not a list"}, {L"direct"}};
    EXPECT_EQ(calls, expected);
    view->RunScript(L"adClick('after')");
    view->BindFunction(L"adStatus", [](const std::vector<std::wstring>&) {});
    // Scripts run in order: the page answers after the two above.
    EXPECT_EQ(Evaluate(*view, L"1 + 1").toInt(), 2);
    host.reset();
}
