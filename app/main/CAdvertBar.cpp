/*
 * Connects the advertising UI object to the main window's ad web view. Setup runs once the view
 * exists. It wires the view, the host's message target and this object as click listener into
 * m_ui, then either loads the configured page or hides the view. On each click, onAdClicked gives
 * the module's manager the current user id, or an empty one.
 */
#include "app/main/CAdvertBar.h"

#include "net/web/SWkeWebkit.h"
#include "platform/IServiceExport.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"
#include "ui/SHostWnd.h"

CAdvertBar::CAdvertBar(IServiceExport& service, CBLLAdvertiseUI::FatalHandler onFatal)
    : CAdvertBar(service, ProductSetting(settingkey::kAdvertModule), std::move(onFatal)) {}

CAdvertBar::CAdvertBar(IServiceExport& service, const std::wstring& moduleName,
                       CBLLAdvertiseUI::FatalHandler onFatal)
    : m_service(service), m_ui(moduleName, std::move(onFatal)) {}

void CAdvertBar::Setup(SWindow* adView) {
    m_view = dynamic_cast<SWkeWebkit*>(adView);
    // Any window other than an SWkeWebkit leaves the bar unconnected, and RunScript then does
    // nothing.
    if (!m_view) return;
    m_ui.SetAdView(m_view);
    if (SHostWnd* host = m_view->GetContainer()) m_ui.SetMainWnd(host->GetMessageTarget());
    m_ui.SetClickListener(this);
    m_ui.bindAdClick();

    const IOnlineInfo* online = m_service.OnlineInfo();
    const std::wstring page = ProductSetting(settingkey::kAdvertPage);
    // The page must convert to a non-empty URL; otherwise the view is hidden even while
    // advertising is on.
    if (online && online->advertisingShown() && !SWkeWebkit::ToUrl(page).isEmpty()) {
        m_view->SetAttribute(L"url", page);
        return;
    }
    m_view->SetVisible(false);  // collapsed: nothing to show, nothing requested
}

void CAdvertBar::RunScript(const std::wstring& script) {
    if (m_view) m_view->RunScript(script);
}

void CAdvertBar::onAdClicked(IBLLAdvertiseUI*) {
    IBLLAdvertiseMgrInterface* manager = m_ui.Manager();
    const IUserInfo* user = m_service.UserInfo();
    if (manager) manager->setUserId(user ? user->userId().c_str() : L"");
}
