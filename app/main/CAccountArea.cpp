/*
 * Places the title bar's sign-in controls by setting pos, skin and text attributes on children the
 * host finds by name. The state is one of three, chosen from the online and user information, so
 * Layout must run again whenever those facts change. Once the button and text are found, each run
 * first hides the avatar and shows it again only for the kSignInWeChat kind.
 */
#include "app/main/CAccountArea.h"

#include <QCoreApplication>

#include "app/controls/SImageWndEx.h"
#include "platform/IServiceExport.h"
#include "ui/SHostWnd.h"

namespace {

// Sign-in kinds the user information reports.
constexpr int kSignInWeChat = 1;
constexpr int kSignInPhone = 3;
constexpr int kSignInMail = 4;

}  // namespace

bool CAccountArea::IsSignedIn() const {
    const IUserInfo* user = m_service.UserInfo();
    return user && !user->userId().empty();
}

void CAccountArea::Layout() {
    SWindow* button = m_host.FindChildByName(QStringLiteral("btn_sign"));
    SWindow* text = m_host.FindChildByName(QStringLiteral("text_sign"));
    auto* avatar = m_host.FindChildByName2<SImageWndEx>(QStringLiteral("img_head"));
    // Without the button or its text nothing changes, not even the avatar.
    if (!button || !text) return;
    if (avatar) avatar->SetVisible(false);

    const IOnlineInfo* online = m_service.OnlineInfo();
    if (!online || !online->signInOffered()) {
        // A zero-size pos collapses the button while sign-in is not offered.
        button->SetAttribute(QStringLiteral("pos"), QStringLiteral("0,0,0,0"));
        text->SetWindowText(QString());
        return;
    }
    if (!IsSignedIn()) {
        button->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.btn.sign"));
        button->SetAttribute(QStringLiteral("pos"), QStringLiteral("-289,8"));
        text->SetAttribute(QStringLiteral("pos"), QStringLiteral("0,0"));
        text->SetWindowText(QCoreApplication::translate("window", "登录"));
        return;
    }

    // user is non-null here because IsSignedIn just checked it.
    IUserInfo* user = m_service.UserInfo();
    button->SetAttribute(QStringLiteral("pos"), QStringLiteral("-269,8"));
    text->SetAttribute(QStringLiteral("pos"), QStringLiteral("25,0"));
    text->SetWindowText(user->nickname());
    if (avatar) avatar->SetAttribute(QStringLiteral("pos"), QStringLiteral("-267, 10"));
    switch (user->signInKind()) {
        case kSignInWeChat:
            if (avatar) {
                avatar->SetVisible(true);
                // A match with kDefaultAvatarPath shows the bundled default skin instead of
                // starting a download.
                if (user->avatarUrl() == kDefaultAvatarPath)
                    avatar->SetAttribute(QStringLiteral("skin"),
                                         QStringLiteral("_skin.icon_default_wechat"));
                else
                    avatar->SetImageUrl(user->avatarUrl());
            }
            button->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.btn.wechat_normal"));
            break;
        case kSignInPhone:
            button->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.btn.phone_normal"));
            break;
        case kSignInMail:
            button->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.btn.mail_normal"));
            break;
        // Other kinds keep whatever skin the button already has.
        default:
            break;
    }
}
