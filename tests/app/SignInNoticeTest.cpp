// The sign-in dialog when its page cannot be shown: no address, no web
// engine, or a load that fails. It says so in the page's place instead of
// showing an empty white box; a page that loads is shown as it is.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include "app/main/CAccountPort.h"
#include "app/service/CBuiltinService.h"
#include "net/web/SDlgWke.h"
#include "tests/app/MainWndTestSupport.h"
#include "tests/net/web/WebTestSupport.h"
#include "ui/STestHooks.h"

using namespace mainwndtest;
using webtest::WaitFor;

namespace {

class SignInNoticeTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(StartApp());
        setenv("KESTRUNE_SETTING_SERVICE_SIGNIN", "1", 1);
    }
    void TearDown() override {
        stest::SetModalResponder(nullptr);
        dlg.reset();
        unsetenv("KESTRUNE_SETTING_SERVICE_SIGNIN");
        unsetenv("KESTRUNE_SETTING_WEB_SIGNIN");
    }

    void Open() {
        dlg = std::make_unique<CMainDlg>(service);
        dlg->UseListWorkers(&queue, &ops);
        dlg->SetWorkflow(&workflow);
        dlg->SetAccountPort(&port);
        ASSERT_TRUE(dlg->Create());
        dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
    }

    struct Seen {
        std::wstring notice;
        bool pageShown = false;
    };
    // Opens the sign-in dialog from the title bar, waits until shown()
    // holds for it (a generous while), and reports what it showed.
    Seen SignIn(const std::string& address, const std::function<bool(SDlgWke&)>& shown) {
        setenv("KESTRUNE_SETTING_WEB_SIGNIN", address.c_str(), 1);
        Seen seen;
        stest::SetModalResponder([&](SHostDialog& d) {
            auto& dialog = static_cast<SDlgWke&>(d);
            EXPECT_TRUE(WaitFor([&] { return shown(dialog); }, 60000));
            seen.notice = dialog.Notice();
            SWindow* page = dialog.GetWebControl();
            seen.pageShown = page && page->IsVisible();
            if (!seen.notice.empty()) {
                // The notice takes the page's place: it has the room.
                SWindow* notice = dialog.FindChildByName(QStringLiteral("txt_notice"));
                EXPECT_GT(notice->GetWindowRect().height(), 100);
            }
            dialog.EndDialog(SDlgWke::kClosedByButton);
        });
        stest::FireEvent(*dlg, QStringLiteral("btn_sign"));
        return seen;
    }
    static bool Noticed(SDlgWke& dialog) { return !dialog.Notice().empty(); }

    CBuiltinService service;
    CAccountPort port{service};
    StubQueue queue;
    StubListOps ops;
    StubWorkflow workflow;
    std::unique_ptr<CMainDlg> dlg;
};

TEST_F(SignInNoticeTest, WithoutAnAddressOrAnEngineTheDialogSaysThePageIsUnavailable) {
    Open();
    Seen seen = SignIn("", Noticed);
    EXPECT_EQ(seen.notice, SDlgWke::kPageUnavailable);
    EXPECT_FALSE(seen.pageShown);

    // An address, but the engine's plug-in cannot be loaded.
    CWebEngine::Shutdown();
    CWebEngine::StartOnDemand(L"/nonexistent/libkestrune-webengine.so", webtest::ProfileFolder());
    seen = SignIn("http://127.0.0.1:9/signin", Noticed);
    EXPECT_EQ(seen.notice, SDlgWke::kPageUnavailable);
    EXPECT_FALSE(seen.pageShown);
    CWebEngine::Shutdown();
}

TEST_F(SignInNoticeTest, APageThatFailsToLoadIsNoticedAndOneThatLoadsIsShown) {
    REQUIRE_WEB_ENGINE();
    Open();
    // Nothing listens on port 9 of the loopback.
    Seen seen = SignIn("http://127.0.0.1:9/signin", Noticed);
    EXPECT_EQ(seen.notice, SDlgWke::kPageLoadFailed);
    EXPECT_FALSE(seen.pageShown);

    const std::wstring page = webtest::WritePage("signin.html", "<title>sign in</title>");
    seen = SignIn(QString::fromStdWString(page).toStdString(),
                  [](SDlgWke& dialog) { return dialog.GetWebControl()->IsDocumentReady(); });
    EXPECT_EQ(seen.notice, L"");
    EXPECT_TRUE(seen.pageShown);
}

}  // namespace
