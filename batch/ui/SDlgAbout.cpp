#include "batch/ui/SDlgAbout.h"

#include "platform/DesktopOpen.h"
#include "platform/IServiceExport.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

namespace {
void OpenIfAny(const std::wstring& address) {
    if (!address.empty()) OpenInDesktop(address);
}
}  // namespace

SDlgAbout::SDlgAbout(IServiceExport* service) : SHostDialog(QStringLiteral("LAYOUT:XML_ABOUT")) {
    if (IOnlineInfo* online = service ? service->OnlineInfo() : nullptr) {
        m_websiteUrl = online->websiteUrl();
        m_customerServiceUrl = online->customerServiceUrl();
    }
    if (m_websiteUrl.empty()) m_websiteUrl = ProductSetting(settingkey::kWebsite);
    if (m_customerServiceUrl.empty())
        m_customerServiceUrl = ProductSetting(settingkey::kCustomerService);

    EventMap().OnCommand("ui_weburl", [this] { OpenIfAny(m_websiteUrl); });
    EventMap().OnCommand("ui_weburlkf", [this] { OpenIfAny(m_customerServiceUrl); });
    EventMap().OnCommand("btn_dir_ok", [this] { Finish(); });
    EventMap().OnCommand("btn_close", [this] { Finish(); });
}

std::intptr_t SDlgAbout::ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                              std::intptr_t lParam, bool& handled) {
    if (msg == swm::InitDialog) OnInitDialog();
    return SHostDialog::ProcessWindowMessage(msg, wParam, lParam, handled);
}

void SDlgAbout::OnInitDialog() {
    if (SWindow* link = FindChildByName(QStringLiteral("ui_weburl"))) {
        link->SetWindowText(QString::fromStdWString(m_websiteUrl));
        link->SetToolTipText(QString::fromStdWString(m_websiteUrl));
    }
}

void SDlgAbout::Finish() {
    hide();
    EndDialog(swm::IdClose);
}
