#pragma once
// The account pages of the main window: the web sign-in dialog, the personal
// centre and signing out, over the service module. The sign-in page tells a
// module that listens (ISignInSink, the built-in one) who signed in by
// calling the page function userSignIn(kind, userId, nickname, avatarUrl);
// only a page from the sign-in address's own origin is heard. After a
// sign-in the main window gets message 31024 and the dialog closes; signing
// out from the personal centre sends it 1024. Window thread only; the
// service module outlives this object, which outlives the main window.

#include <string>
#include <vector>

#include "app/main/MainWndPorts.h"

class IServiceExport;
class IMessageTarget;
class SDlgWke;

class CAccountPort final : public IAccountPort {
public:
    // The function the sign-in page calls.
    static constexpr wchar_t kSignInFunction[] = L"userSignIn";

    explicit CAccountPort(IServiceExport& service) : m_service(service) {}

    void ShowSignIn(SHostWnd& owner) override;
    void ShowPersonalCentre(SHostWnd& owner) override;
    void SignOut() override;
    void OnAccountMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool RunScriptInSignIn(const std::wstring& script) override;

    // The sign-in dialog while it runs (null otherwise).
    SDlgWke* SignInDialog() const { return m_signIn; }

private:
    void OnPageSignIn(const std::vector<std::wstring>& args, IMessageTarget& owner);

    IServiceExport& m_service;
    SDlgWke* m_signIn = nullptr;
};
