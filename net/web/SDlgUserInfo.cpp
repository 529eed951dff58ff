/*
 * Shows the signed-in user's nickname, id and sign-in kind icon, and ends with one of two results.
 * OnInitDialog runs on the init-dialog message. It fills the texts and icon, and for WeChat users
 * loads the avatar page and starts the poll timer. OnTimer counts ticks until the avatar page is
 * ready or the limit is reached, then stops the timer. The close button and a system close while
 * modal end the dialog with kClosed. The cancel button calls the sign-out handler and then ends it
 * with kSignedOut.
 */
#include "net/web/SDlgUserInfo.h"

#include "base/Tr.h"
#include "net/web/SWkeWebkit.h"

namespace {
// The sign-in kinds of UserFacts.signInKind.
constexpr int kSignInWeChat = 1;
constexpr int kSignInPhone = 3;
constexpr int kSignInMail = 4;
}  // namespace

SDlgUserInfo::SDlgUserInfo(UserFacts user)
    : SHostDialog(QStringLiteral("LAYOUT:XML_USERINFO")), m_user(std::move(user)) {
    EventMap().OnCommand("btn_close", [this] { EndDialog(kClosed); });
    EventMap().OnCommand("btn_cancel", [this] {
        // The handler is optional. It runs before the dialog ends.
        if (m_signOut) m_signOut();
        EndDialog(kSignedOut);
    });
}

void SDlgUserInfo::OnInitDialog() {
    m_avatar = FindChildByName2<SWkeWebkit>(QStringLiteral("wke_head"));
    m_icon = FindChildByName(QStringLiteral("img_head"));
    if (m_icon) {
        switch (m_user.signInKind) {
            case kSignInWeChat:
                m_icon->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.icon_wechat"));
                break;
            case kSignInPhone:
                m_icon->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.icon_phone"));
                break;
            case kSignInMail:
                m_icon->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.icon_email"));
                break;
            default:
                // Kinds other than 1, 3 and 4 also keep the layout's icon.
                break;  // the layout's icon
        }
    }
    // Only WeChat users with an avatar view are polled. The page address is set first, then ticks
    // are counted from zero.
    if (m_user.signInKind == kSignInWeChat && m_avatar) {
        m_avatar->SetAttribute(L"url", m_user.avatarUrl);
        m_ticks = 0;
        m_polling = true;
        SetTimer(kAvatarTimer, kAvatarTickMs);
    }
    if (SWindow* nickname = FindChildByName(QStringLiteral("nickname_txt")))
        nickname->SetWindowText(TrText("window", "昵称：") + m_user.nickname);
    if (SWindow* id = FindChildByName(QStringLiteral("id_txt")))
        id->SetWindowText(L"ID：" + m_user.userId);
}

void SDlgUserInfo::StopPolling() {
    KillTimer(kAvatarTimer);
    m_polling = false;
}

void SDlgUserInfo::OnTimer(int id) {
    // Timers of the base dialog are passed on untouched.
    if (id != kAvatarTimer) {
        SHostDialog::OnTimer(id);
        return;
    }
    // Calls 1 to 21 raise m_ticks from 0 to 21 and look at the page. Call 22 sees 21 >= 21 and
    // stops, so the avatar stays hidden.
    if (m_ticks >= kAvatarTicks) {
        StopPolling();  // the icon stays
        return;
    }
    ++m_ticks;
    // A page that is not ready yet keeps the timer running.
    if (!m_avatar || !m_avatar->IsDocumentReady()) return;
    // The round frame drawn over the avatar.
    if (m_icon) m_icon->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.taoxiang_yuan"));
    m_avatar->SetVisible(true);
    StopPolling();
}

std::intptr_t SDlgUserInfo::ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                                 std::intptr_t lParam, bool& handled) {
    if (msg == swm::InitDialog) {
        OnInitDialog();
        handled = true;
        return 0;
    }
    // A close while no modal run is active goes to the base dialog.
    if (msg == swm::Close && IsModalRunning()) {
        // Only the sign-out button answers 2.
        EndDialog(kClosed);
        handled = true;
        return 0;
    }
    return SHostDialog::ProcessWindowMessage(msg, wParam, lParam, handled);
}
