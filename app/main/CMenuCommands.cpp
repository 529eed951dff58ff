/*
 * Builds the main and account popup menus from a menu template plus appended items. Their
 * WM_COMMAND ids go either to the Actions callbacks or to the link openers. Each link address is
 * resolved on demand: the service module's online value first, then a product setting. The menu
 * items and bottom-bar buttons therefore reflect what is available when they are shown. Feedback
 * goes through MakeFeedbackRequest, whose login record decides whether the app server is used.
 */
#include "app/main/CMenuCommands.h"

#include <QPoint>

#include "base/Tr.h"
#include "net/FeedbackLink.h"
#include "platform/DesktopOpen.h"
#include "platform/IServiceExport.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"
#include "ui/SHostWnd.h"
#include "ui/SMenu.h"

namespace {

std::wstring OnlineValue(IServiceExport& service, const std::wstring& key) {
    const IOnlineInfo* online = service.OnlineInfo();
    // Without online info the value is empty, letting callers fall back to product settings.
    return online ? online->value(key) : std::wstring();
}

// The look of the template, then the given items.
void ShowMenu(SHostWnd& owner, const wchar_t* type,
              const std::vector<std::pair<int, std::wstring>>& items, const QPoint& at) {
    SMenu menu;
    menu.LoadMenuW(L"menu", type);
    for (const auto& [id, text] : items) menu.AppendMenuW(SMenu::MfString, id, text);
    menu.TrackPopupMenu(0, at, &owner);
}

// A bottom-bar button shown, or hidden with its slot given up so that the
// buttons after it close ranks.
void ShowLink(SHostWnd& host, const char* name, bool shown) {
    // A button absent from the layout is ignored.
    SWindow* button = host.FindChildByName(QString::fromLatin1(name));
    if (!button) return;
    button->SetAttribute(QStringLiteral("display"),
                         shown ? QStringLiteral("1") : QStringLiteral("0"));
    button->SetVisible(shown);
}

}  // namespace

void OpenLink(const std::wstring& address) {
    if (address.empty()) return;
    OpenInDesktop(address);
}

std::vector<std::pair<int, std::wstring>> CMenuCommands::MainMenuItems() const {
    std::vector<std::pair<int, std::wstring>> items;
    // Check update and About are always listed, while Tutorial and Feedback need a non-empty
    // address, so the menu has two to four items.
    if (!TutorialAddress().empty())
        items.emplace_back(menuid::Tutorial, TrText("window", "软件教程"));
    items.emplace_back(menuid::CheckUpdate, TrText("window", "检查更新"));
    if (!FeedbackPage().empty()) items.emplace_back(menuid::Feedback, TrText("window", "问题反馈"));
    items.emplace_back(menuid::About, TrText("window", "关于我们"));
    return items;
}

void CMenuCommands::ShowMainMenu(const QPoint& at) {
    // The main menu loads the SMENU template type and the account menu SMenu; both pop up at the
    // given point over the host.
    ShowMenu(m_host, L"SMENU", MainMenuItems(), at);
}

void CMenuCommands::ShowConfiguredLinks() {
    ShowLink(m_host, "img_web", !WebsiteAddress().empty());
    ShowLink(m_host, "btn_server", !CustomerServiceAddress().empty());
}

void CMenuCommands::ShowAccountMenu(const QPoint& at) {
    ShowMenu(m_host, L"SMenu",
             {{menuid::PersonalCentre, TrText("window", "个人中心")},
              {menuid::SignOut, TrText("window", "退出登录")}},
             at);
}

void CMenuCommands::OnCommand(std::uintptr_t wParam) {
    // Only the low word carries the id. For example, wParam 0x00000004 runs Tutorial, while
    // 0x00010004 has a high word of 1 and is ignored.
    if (((wParam >> 16) & 0xFFFF) != 0) return;
    const auto run = [](const std::function<void()>& action) {
        // An unset callback turns its menu item into a no-op.
        if (action) action();
    };
    switch (static_cast<int>(wParam & 0xFFFF)) {
        case menuid::SignOut:
            run(m_actions.signOut);
            break;
        case menuid::PersonalCentre:
            run(m_actions.personalCentre);
            break;
        case menuid::Tutorial:
            OpenTutorial();
            break;
        case menuid::CheckUpdate:
            run(m_actions.checkUpdate);
            break;
        case menuid::Feedback:
            OpenFeedback();
            break;
        case menuid::About:
            run(m_actions.about);
            break;
        default:
            break;
    }
}

std::wstring CMenuCommands::WebsiteAddress() const {
    const IOnlineInfo* online = m_service.OnlineInfo();
    std::wstring address = online ? online->websiteUrl() : std::wstring();
    // A non-empty online address wins; otherwise the product setting is used, which may be empty
    // too.
    return address.empty() ? ProductSetting(settingkey::kWebsite) : address;
}

std::wstring CMenuCommands::CustomerServiceAddress() const {
    const IOnlineInfo* online = m_service.OnlineInfo();
    std::wstring address = online ? online->customerServiceUrl() : std::wstring();
    return address.empty() ? ProductSetting(settingkey::kCustomerService) : address;
}

void CMenuCommands::OpenWebsite() { OpenLink(WebsiteAddress()); }

void CMenuCommands::OpenCustomerService() { OpenLink(CustomerServiceAddress()); }

std::wstring CMenuCommands::TutorialAddress() const {
    std::wstring address = OnlineValue(m_service, L"jcurl");
    // The fallback order is the online value, then the tutorial product setting, then a path under
    // the website setting.
    if (address.empty()) address = ProductSetting(settingkey::kTutorial);
    if (address.empty()) {
        // The tutorial lives under the product's web page unless set apart.
        const std::wstring website = ProductSetting(settingkey::kWebsite);
        if (!website.empty()) address = website + L"/jiaocheng";
    }
    return address;
}

std::wstring CMenuCommands::FeedbackPage() const {
    // The request is built as for a user who is not signed in, so only its page is used.
    return MakeFeedbackRequest(OnlineValue(m_service, L"squrl"),
                               ProductSetting(settingkey::kCommunity), false, {})
        .page;
}

void CMenuCommands::OpenTutorial() { OpenLink(TutorialAddress()); }

void CMenuCommands::OpenFeedback() {
    IUserInfo* user = m_service.UserInfo();
    // A null user record counts as not signed in.
    const std::wstring userId = user ? user->userId() : std::wstring();
    const FeedbackRequest request =
        MakeFeedbackRequest(OnlineValue(m_service, L"squrl"),
                            ProductSetting(settingkey::kCommunity), !userId.empty(), userId);
    // Nowhere to send the user: nothing to open, not even through the app server.
    if (request.page.empty()) return;
    // Without a login record, as for a user who is not signed in, the page opens as it is.
    if (request.loginRecord.empty()) {
        OpenLink(request.page);
        return;
    }
    // A signed-in user reaches the page through the app server, signed in there too.
    OpenLink(m_service.BuildUrl(request.loginRecord, kFeedbackLoginPath,
                                ProductSetting(settingkey::kAppServer)));
}
