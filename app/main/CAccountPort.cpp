/*
 * Runs the account dialogs against the service module. ShowSignIn opens a modal web dialog and,
 * for modules that implement ISignInSink, binds the page function to OnPageSignIn. m_signIn points
 * at that stack dialog only while DoModal runs, and the other methods check it. OnPageSignIn
 * checks the origin, builds a SignedInUser and, on success, sends the result and schedules the
 * close. OnAccountMessage ties the main window's messages back to SignOut and the crash identity.
 */
#include "app/main/CAccountPort.h"

#include <QTimer>

#include "app/main/MainWndPorts.h"
#include "app/service/ISignInSink.h"
#include "base/CDebugStr.h"
#include "base/IMessageTarget.h"
#include "base/Tr.h"
#include "net/ServiceFacts.h"
#include "net/web/SDlgUserInfo.h"
#include "net/web/SDlgWke.h"
#include "net/web/SWkeWebkit.h"
#include "platform/IServiceExport.h"

namespace {

// Scheme, host and port agree.
bool SameOrigin(const QUrl& a, const QUrl& b) {
    // QUrl gives -1 for an absent port, so an explicit default port does not match an omitted one.
    return a.isValid() && b.isValid() && a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port() == b.port();
}

// A sign-in kind given as decimal text; 0 when it is not one.
int ParseKind(const std::wstring& text) {
    bool ok = false;
    const int kind = QString::fromStdWString(text).trimmed().toInt(&ok, 10);
    // Example: " 7" gives 7, while "0", "-2" or "x" give 0.
    return ok && kind > 0 ? kind : 0;
}

}  // namespace

void CAccountPort::ShowSignIn(SHostWnd& owner) {
    const IOnlineInfo* online = m_service.OnlineInfo();
    // A set m_signIn means a dialog is already open, so a second call returns at once.
    if (!online || !online->signInOffered() || m_signIn) return;
    SDlgWke dialog(online->signInUrl());
    dialog.setSizeMode(1);
    dialog.setTitle(TrText("window", "登录"));
    std::shared_ptr<IMessageTarget> target = owner.GetMessageTarget();
    if (dynamic_cast<ISignInSink*>(&m_service)) {
        dialog.BindFunction(kSignInFunction, [this, target](const std::vector<std::wstring>& args) {
            if (target) OnPageSignIn(args, *target);
        });
    }
    m_signIn = &dialog;
    dialog.DoModal(&owner);
    m_signIn = nullptr;
}

void CAccountPort::OnPageSignIn(const std::vector<std::wstring>& args, IMessageTarget& owner) {
    auto* sink = dynamic_cast<ISignInSink*>(&m_service);
    const IOnlineInfo* online = m_service.OnlineInfo();
    IWebView* view = m_signIn ? m_signIn->GetWebView() : nullptr;
    if (!sink || !online || !view) return;
    // Only the sign-in page may sign a user in, not a page it led to.
    if (!SameOrigin(view->Url(), SWkeWebkit::ToUrl(online->signInUrl()))) {
        CDebugStr::DebugPrint(
            L"account: a sign-in from another page than the sign-in page is ignored");
        return;
    }
    // Missing arguments become empty strings, so a short call still reaches SignIn with blank
    // fields.
    const auto arg = [&args](size_t i) { return i < args.size() ? args[i] : std::wstring(); };
    SignedInUser user;
    user.signInKind = ParseKind(arg(0));
    user.userId = arg(1);
    user.nickname = arg(2);
    user.avatarUrl = arg(3);
    if (!sink->SignIn(user)) return;
    owner.SendMessage(accountmsg::SignInResult, 0, 0);
    // Closed once the page's call has returned: the view goes with the dialog.
    SDlgWke* dialog = m_signIn;
    // With the dialog as context, Qt drops the call if the dialog is destroyed first.
    // IsModalRunning covers a dialog that has already closed.
    QTimer::singleShot(0, dialog, [dialog] {
        if (dialog->IsModalRunning()) dialog->EndDialog(SDlgWke::kClosedBySystem);
    });
}

void CAccountPort::ShowPersonalCentre(SHostWnd& owner) {
    const IUserInfo* user = m_service.UserInfo();
    if (!user || user->userId().empty()) return;
    SDlgUserInfo dialog(
        UserFacts{user->signInKind(), user->nickname(), user->userId(), user->avatarUrl()});
    std::shared_ptr<IMessageTarget> target = owner.GetMessageTarget();
    dialog.SetSignOutHandler([target] {
        if (target) target->SendMessage(accountmsg::SignOutResult, 0, 0);
    });
    dialog.DoModal(&owner);
}

void CAccountPort::SignOut() {
    if (IUserInfo* user = m_service.UserInfo()) user->SignOut();
    // This runs even without user information, so the crash identity follows the module's current
    // state.
    SetCrashIdentityFrom(m_service);
}

void CAccountPort::OnAccountMessage(unsigned msg, std::uintptr_t, std::intptr_t) {
    if (msg == accountmsg::SignOutResult) {
        SignOut();
        return;
    }
    if (msg == accountmsg::SignInResult) SetCrashIdentityFrom(m_service);
}

bool CAccountPort::RunScriptInSignIn(const std::wstring& script) {
    if (!m_signIn || !m_signIn->isVisible() || !m_signIn->GetWebControl()) return false;
    return m_signIn->GetWebControl()->RunScript(script);
}
