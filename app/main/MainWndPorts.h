#pragma once
// What the main window asks of the network side: the update check, the
// account pages and the advertising bar. Each is optional: without one, the
// controls that need it do nothing. Window thread only; not owned by the
// window, and each must outlive it.

#include <cstdint>
#include <string>

#include "ui/SMessages.h"

class SHostWnd;
class SWindow;

// Account messages to the main window: sign-in and sign-out results of the
// web sign-in.
namespace accountmsg {
constexpr unsigned SignInResult = 31024;
constexpr unsigned SignOutResult = swm::User;
}  // namespace accountmsg

class IUpdatePort {
public:
    virtual ~IUpdatePort() = default;
    // Runs the update check with the main window as owner; true when the
    // updater program was started (the program then closes).
    virtual bool CheckForUpdate(SHostWnd& owner, bool userAsked) = 0;
};

class IAccountPort {
public:
    virtual ~IAccountPort() = default;
    virtual void ShowSignIn(SHostWnd& owner) = 0;
    virtual void ShowPersonalCentre(SHostWnd& owner) = 0;
    virtual void SignOut() = 0;
    // Sign-in and sign-out results (messages 31024 and 1024).
    virtual void OnAccountMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    // Runs script in the sign-in dialog's web view; false when it is not shown.
    virtual bool RunScriptInSignIn(const std::wstring& script) = 0;
};

class IAdvertPort {
public:
    virtual ~IAdvertPort() = default;
    // Sets the bar up on its web view control (ui_ad).
    virtual void Setup(SWindow* adView) = 0;
    virtual void RunScript(const std::wstring& script) = 0;
};
