// The account pages: the web sign-in dialog (sizes, title, results), a
// sign-in page that signs a user in through the script bridge, script
// requests of type 20000, the personal centre per sign-in kind with its
// avatar poll, and signing out.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <atomic>

#include "app/main/CAccountPort.h"
#include "app/service/CBuiltinService.h"
#include "base/DebugSink.h"
#include "base/ScriptRequest.h"
#include "net/web/SDlgUserInfo.h"
#include "net/web/SDlgWke.h"
#include "tests/app/MainWndTestSupport.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/web/WebTestSupport.h"
#include "ui/SCopyData.h"
#include "ui/SSkinPool.h"
#include "ui/STestHooks.h"

using namespace mainwndtest;
using webtest::Evaluate;
using webtest::WaitFor;

namespace {

// Looks up a skin by its Latin-1 name, so a control's current skin can be compared with the one a
// case expects.
ISkinObjPtr Skin(const char* name) { return SLookUpSkin(QString::fromLatin1(name)); }

// Ends a modal run that a test forgot (or a page never ended) after a while.
void EndLater(SHostDialog& dialog, int ms, int code) {
    // The timer has the dialog as its context, and the QPointer is checked again, so a dialog that
    // is already gone is never touched. The modal check makes a late timer do nothing after the
    // run has already ended.
    QTimer::singleShot(ms, &dialog, [d = QPointer<SHostDialog>(&dialog), code] {
        if (d && d->IsModalRunning()) d->EndDialog(code);
    });
}

// Each test starts the app and gets a built-in service, an account port bound to that service, and
// stub list and workflow workers; the main window exists only after Open.
class AccountPagesTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(StartApp());
        // Service sign-in is on for every test; a test that needs the web sign-in page sets that
        // page's address itself before opening the window.
        setenv("KESTRUNE_SETTING_SERVICE_SIGNIN", "1", 1);
    }
    void TearDown() override {
        // The responder is cleared first because its lambdas capture test locals by reference, and
        // a later modal run must not call into a finished test.
        stest::SetModalResponder(nullptr);
        dlg.reset();
        // Both settings are removed so that no address or switch carries over into the next test.
        unsetenv("KESTRUNE_SETTING_SERVICE_SIGNIN");
        unsetenv("KESTRUNE_SETTING_WEB_SIGNIN");
    }

    // The workers, workflow and port are attached before Create and InitDialog, so the first read
    // of text_sign after Open already reflects the service's user.
    void Open() {
        dlg = std::make_unique<CMainDlg>(service);
        dlg->UseListWorkers(&queue, &ops);
        dlg->SetWorkflow(&workflow);
        dlg->SetAccountPort(&port);
        ASSERT_TRUE(dlg->Create());
        dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
    }
    // Reads the title bar's sign-in text: "登录" while nobody is signed in, the user's nickname once
    // someone is.
    QString SignText() {
        return dlg->FindChildByName(QStringLiteral("text_sign"))->GetWindowText();
    }

    CBuiltinService service;
    // The port is built from the service, so the service must be declared above it and is
    // therefore constructed first.
    CAccountPort port{service};
    StubQueue queue;
    StubListOps ops;
    StubWorkflow workflow;
    std::unique_ptr<CMainDlg> dlg;
};

}  // namespace

// Mode 0 falls back to the same 454×469 size as mode 1, and mode 2 gives 800×600. Only the close
// button ends the dialog with 2; a system close ends it with 1.
TEST_F(AccountPagesTest, SignInDialogSizesByModeAndEndsWith2ByItsButtonAnd1Otherwise) {
    Open();
    const struct {
        int mode;
        QSize size;
        bool byButton;
        int result;
    } cases[] = {
        {1, {454, 469}, true, 2},
        {2, {800, 600}, false, 1},
        {0, {454, 469}, false, 1},
    };
    for (const auto& c : cases) {
        SDlgWke dialog(L"");
        dialog.setSizeMode(c.mode);
        dialog.setTitle(L"标题");
        QSize seen;
        QString title;
        // The responder runs while the modal loop is up, before DoModal returns. It records the
        // size and title the dialog actually had, then closes it by the path that this case
        // chooses.
        stest::SetModalResponder([&](SHostDialog& d) {
            seen = d.size();
            title = d.FindChildByName(QStringLiteral("title_name"))->GetWindowText();
            if (c.byButton)
                stest::FireEvent(d, QStringLiteral("btn_close"));
            else
                d.SendMessage(swm::SysCommand, swm::ScClose);  // the system menu, Alt+F4
        });
        EXPECT_EQ(dialog.DoModal(dlg.get()), c.result);
        EXPECT_EQ(seen, c.size);
        EXPECT_EQ(title, QStringLiteral("标题"));
    }
}

// The sign-in page hands the user over; a page from elsewhere that it led to
// cannot.
TEST_F(AccountPagesTest, SignInPageSignsTheUserInAndTheTitleBarShowsThem) {
    REQUIRE_WEB_ENGINE();
    // This page calls userSignIn with kind 1 as soon as it loads; the port must refuse it because
    // it is not the sign-in page.
    loopback::Server elsewhere([](const loopback::Request&) {
        return loopback::Ok(
            "<script>userSignIn('1', 'intruder', 'Mallory', '');"
            "document.title = 'elsewhere';</script>",
            "200 OK", "Content-Type: text/html\r\n");
    });
    const std::string elsewhereUrl = elsewhere.url("/");
    // The flag is set by the test and read inside the server's request handler, so it is atomic.
    std::atomic<bool> signInNow{false};
    // /leave redirects to the other server, /signin serves the sign-in page (calling userSignIn
    // only once signInNow is set), and every other target gets a 404.
    loopback::Server signIn([&](const loopback::Request& request) {
        if (request.target == "/leave")
            return loopback::Ok("<script>location.href = '" + elsewhereUrl + "';</script>",
                                "200 OK", "Content-Type: text/html\r\n");
        if (request.target != "/signin") return loopback::Ok("", "404 Not Found");
        return loopback::Ok(std::string("<title>sign in</title><script>") +
                                (signInNow ? "userSignIn('3', 'u-42', '测试用户', '');" : "") +
                                "</script>",
                            "200 OK", "Content-Type: text/html; charset=utf-8\r\n");
    });
    // The first round points the sign-in page at /leave, so the dialog ends up on the page from
    // elsewhere.
    setenv("KESTRUNE_SETTING_WEB_SIGNIN", signIn.url("/leave").c_str(), 1);
    Open();
    EXPECT_EQ(SignText(), QStringLiteral("登录"));

    // The page leads elsewhere, which tries to sign someone in.
    // The port says when it turns a page's sign-in away.
    std::atomic<bool> refused{false};
    // The port's debug output is watched for "is ignored", the text it writes when it turns a
    // sign-in away; the previous capture is put back once the dialog has closed.
    const DebugCapture previousCapture = SetDebugCapture([&](const std::wstring& piece) {
        if (piece.find(L"is ignored") != std::wstring::npos) refused = true;
    });
    stest::SetModalResponder([&](SHostDialog& d) {
        auto& dialog = static_cast<SDlgWke&>(d);
        EXPECT_TRUE(WaitFor([&] { return refused.load(); }));
        dialog.EndDialog(SDlgWke::kClosedByButton);
    });
    stest::FireEvent(*dlg, QStringLiteral("btn_sign"));
    SetDebugCapture(previousCapture);
    // The page from elsewhere was fetched and ran its script, yet nobody is signed in and the
    // title bar is unchanged.
    EXPECT_FALSE(elsewhere.requests().empty());
    EXPECT_EQ(service.UserInfo()->userId(), L"");
    EXPECT_EQ(SignText(), QStringLiteral("登录"));

    // The sign-in page itself: the dialog closes on its own.
    signInNow = true;
    setenv("KESTRUNE_SETTING_WEB_SIGNIN", signIn.url("/signin").c_str(), 1);
    // The responder only arms a 15-second fallback that ends the dialog with 0; the dialog is
    // expected to close itself as soon as the page signs the user in.
    stest::SetModalResponder([](SHostDialog& d) { EndLater(d, 15000, 0); });
    stest::FireEvent(*dlg, QStringLiteral("btn_sign"));
    // Once the dialog has closed, the port no longer holds it.
    EXPECT_EQ(port.SignInDialog(), nullptr);
    IUserInfo* user = service.UserInfo();
    EXPECT_EQ(user->userId(), L"u-42");
    EXPECT_EQ(user->nickname(), L"测试用户");
    EXPECT_EQ(user->signInKind(), 3);
    EXPECT_EQ(SignText(), QStringLiteral("测试用户"));
    // For sign-in kind 3 the sign button takes the phone skin.
    EXPECT_EQ(dlg->FindChildByName(QStringLiteral("btn_sign"))->GetSkin(),
              Skin("_skin.btn.phone_normal"));
}

TEST_F(AccountPagesTest, ScriptRequest20000RunsInTheSignInDialogOnlyWhileItIsShown) {
    REQUIRE_WEB_ENGINE();
    setenv("KESTRUNE_SETTING_WEB_SIGNIN",
           QString::fromStdWString(webtest::WritePage("signin.html", "<title>sign in</title>"))
               .toUtf8()
               .constData(),
           1);
    Open();
    // Packs the request into a copy-data message carried by address and size, and sends it to the
    // main window; the window's answer is returned.
    const auto send = [this](const wchar_t* script) {
        ScriptRequest request;
        request.type = kScriptInSignIn;
        request.script = script;
        SCopyData copy{0, sizeof request, &request};
        return dlg->SendMessage(swm::CopyData, 0, reinterpret_cast<std::intptr_t>(&copy));
    };
    // The window accepts the request with 1 even while no sign-in dialog is open, but the port
    // runs no script then.
    EXPECT_EQ(send(L"document.title = 'no dialog'"), 1);
    EXPECT_FALSE(port.RunScriptInSignIn(L"1"));

    QString title;
    stest::SetModalResponder([&](SHostDialog& d) {
        auto& dialog = static_cast<SDlgWke&>(d);
        EndLater(d, 15000, 0);
        // Waiting for the document keeps the page's own "sign in" title from replacing the title
        // that the script sets.
        WaitFor([&] { return dialog.GetWebControl()->IsDocumentReady(); });
        EXPECT_EQ(send(L"document.title = 'from outside'"), 1);
        WaitFor([&] {
            title = Evaluate(*dialog.GetWebControl(), L"document.title").toString();
            return title == "from outside";
        });
        dialog.EndDialog(SDlgWke::kClosedByButton);
    });
    stest::FireEvent(*dlg, QStringLiteral("btn_sign"));
    EXPECT_EQ(title, QStringLiteral("from outside"));
}

// What the personal centre shows per sign-in kind; the WeChat avatar page is
// polled until ready, or given up on after 21 looks.
TEST_F(AccountPagesTest, PersonalCentrePerSignInKind) {
    const std::wstring readyAvatar =
        webtest::WritePage("avatar.html", "<body style='background:#3a7'></body>");
    // The engine is started once; cases that need it are skipped when it fails to start, while the
    // others still run.
    const bool engine = webtest::StartEngine();
    const struct {
        int kind;
        std::wstring avatar;
        const char* icon;
        bool avatarShown;
        bool needsEngine;
    } cases[] = {
        {3, L"", "_skin.icon_phone", false, false},
        {4, L"", "_skin.icon_email", false, false},
        {2, L"", "_skin.icon_default_wechat", false, false},  // the layout's icon
        {1, readyAvatar, "_skin.taoxiang_yuan", true, true},
        // Nothing listens on port 9 of the loopback: the page never arrives.
        {1, L"http://127.0.0.1:9/avatar", "_skin.icon_wechat", false, true},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.needsEngine && !engine) continue;
        // Each case builds its own dialog from kind, nickname, id and avatar address.
        SDlgUserInfo dialog(UserFacts{c.kind, L"Nick", L"u-1", c.avatar});
        SWkeWebkit* avatar = nullptr;
        stest::SetModalResponder([&](SHostDialog& d) {
            // If the dialog is still open after 60 seconds, it is ended with -1, which fails the
            // kClosed check below.
            EndLater(d, 60000, -1);
            auto& info = static_cast<SDlgUserInfo&>(d);
            avatar = d.FindChildByName2<SWkeWebkit>(QStringLiteral("wke_head"));
            EXPECT_EQ(d.FindChildByName(QStringLiteral("nickname_txt"))->GetWindowText(),
                      QStringLiteral("昵称：Nick"));
            EXPECT_EQ(d.FindChildByName(QStringLiteral("id_txt"))->GetWindowText(),
                      QStringLiteral("ID：u-1"));
            if (c.kind == 1) {
                // For kind 1 the avatar poll must stop within 60 seconds, whether the page became
                // ready or the poll gave up.
                EXPECT_TRUE(WaitFor([&] { return !info.IsPolling(); }, 60000));
                if (c.avatarShown) {
                    // A page that is ready stops the poll before the 21-look limit.
                    EXPECT_LT(info.TicksCounted(), 21);
                } else {
                    // About 4.4 seconds: the 22nd tick stops the poll, with
                    // 21 counted, and no tick comes after it.
                    EXPECT_EQ(info.TicksCounted(), 21);
                }
            } else {
                EXPECT_FALSE(info.IsPolling());
                // Kinds other than 1 never start the poll, and the avatar control never creates a
                // view.
                EXPECT_EQ(avatar->GetWebView(), nullptr) << "no avatar page is loaded";
            }
            EXPECT_EQ(d.FindChildByName(QStringLiteral("img_head"))->GetSkin(), Skin(c.icon));
            // The avatar view is visible only when the avatar page became ready; otherwise
            // img_head shows the icon that the case expects.
            EXPECT_EQ(avatar->IsVisible(), c.avatarShown);
            stest::FireEvent(d, QStringLiteral("btn_close"));
        });
        EXPECT_EQ(dialog.DoModal(dlg.get()), SDlgUserInfo::kClosed);
    }
}

TEST_F(AccountPagesTest, SigningOutFromThePersonalCentreAnswers2AndTheWindowForgetsTheUser) {
    // A sign-in with an empty user id is refused; the signed-in user comes only from the second
    // call.
    EXPECT_FALSE(service.SignIn({L"", L"Nobody", 4, L""}));
    ASSERT_TRUE(service.SignIn({L"u-9", L"Signed", 4, L""}));
    Open();
    EXPECT_EQ(SignText(), QStringLiteral("Signed"));
    // Closed from the system: not a sign-out.
    stest::SetModalResponder([](SHostDialog& d) { d.SendMessage(swm::SysCommand, swm::ScClose); });
    SDlgUserInfo closed(UserFacts{4, L"Signed", L"u-9", L""});
    // Ending the dialog by a system close must return kClosed without calling the sign-out
    // handler, and the user stays signed in.
    closed.SetSignOutHandler([] { ADD_FAILURE() << "closing is not signing out"; });
    EXPECT_EQ(closed.DoModal(dlg.get()), SDlgUserInfo::kClosed);
    EXPECT_EQ(service.UserInfo()->userId(), L"u-9");

    // Through the main window's port, as the account menu opens it.
    int shown = 0;
    // btn_cancel is the sign-out button here. Through the port it must open the dialog once, clear
    // the service's user and reset the title bar to "登录".
    stest::SetModalResponder([&](SHostDialog& d) {
        ++shown;
        stest::FireEvent(d, QStringLiteral("btn_cancel"));
    });
    port.ShowPersonalCentre(*dlg);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(service.UserInfo()->userId(), L"");
    EXPECT_EQ(SignText(), QStringLiteral("登录"));

    SDlgUserInfo again(UserFacts{4, L"Signed", L"u-9", L""});
    int signOuts = 0;
    // A dialog opened directly returns kSignedOut for btn_cancel and calls its own handler exactly
    // once.
    again.SetSignOutHandler([&] { ++signOuts; });
    stest::SetModalResponder(
        [](SHostDialog& d) { stest::FireEvent(d, QStringLiteral("btn_cancel")); });
    EXPECT_EQ(again.DoModal(dlg.get()), SDlgUserInfo::kSignedOut);
    EXPECT_EQ(signOuts, 1);
}
