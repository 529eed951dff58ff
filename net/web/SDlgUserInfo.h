#pragma once
// The personal centre (layout "LAYOUT:XML_USERINFO"): the signed-in user's
// sign-in kind icon (or, for WeChat users, the avatar page once it is
// ready), nickname and id, and signing out. The close button ends it with 0
// (closing it any other way too); signing out first asks the owner to sign
// out (the handler) and then ends it with 2.
//
// The avatar page is polled every 200 ms: the 21st tick is the last that
// looks; on the next the timer stops and the icon stays. Window thread only;
// one modal run per object.

#include <functional>
#include <string>

#include "ui/SHostDialog.h"

class SWkeWebkit;

struct UserFacts {
    int signInKind = 0;  // 1 WeChat, 3 mobile phone, 4 e-mail
    std::wstring nickname;
    std::wstring userId;
    std::wstring avatarUrl;
};

class SDlgUserInfo : public SHostDialog {
    Q_OBJECT
public:
    static constexpr int kClosed = 0;
    static constexpr int kSignedOut = 2;
    // The avatar poll.
    static constexpr int kAvatarTimer = 1;
    static constexpr int kAvatarTickMs = 200;
    static constexpr int kAvatarTicks = 21;

    explicit SDlgUserInfo(UserFacts user);

    void SetSignOutHandler(std::function<void()> handler) { m_signOut = std::move(handler); }

    int TicksCounted() const { return m_ticks; }
    bool IsPolling() const { return m_polling; }

    void OnTimer(int id) override;

protected:
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) override;

private:
    void OnInitDialog();
    void StopPolling();

    UserFacts m_user;
    std::function<void()> m_signOut;
    SWkeWebkit* m_avatar = nullptr;
    SWindow* m_icon = nullptr;
    int m_ticks = 0;
    bool m_polling = false;
};
