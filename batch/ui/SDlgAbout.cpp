/*
 * Shows the about dialog's two addresses and opens one when its link is clicked. The constructor
 * fills both addresses and binds the four commands. The init-dialog message then writes the
 * website into its link and hides each label-and-link pair whose address is empty. OK and close
 * both hide the dialog and end it with the close result.
 */
#include "batch/ui/SDlgAbout.h"

#include "platform/DesktopOpen.h"
#include "platform/IServiceExport.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"
#include "ui/SWindow.h"

namespace {
// A click on a link that has no address opens nothing.
void OpenIfAny(const std::wstring& address) {
    if (!address.empty()) OpenInDesktop(address);
}
}  // namespace

SDlgAbout::SDlgAbout(IServiceExport* service) : SHostDialog(QStringLiteral("LAYOUT:XML_ABOUT")) {
    // A null service, or a service with no online info, leaves both addresses empty for the
    // settings below.
    if (IOnlineInfo* online = service ? service->OnlineInfo() : nullptr) {
        m_websiteUrl = online->websiteUrl();
        m_customerServiceUrl = online->customerServiceUrl();
    }
    // Each address falls back on its own. A module that gives only a website still takes the
    // customer-service address from the settings.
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
    // The links are filled before the base class handles the init message.
    if (msg == swm::InitDialog) OnInitDialog();
    return SHostDialog::ProcessWindowMessage(msg, wParam, lParam, handled);
}

void SDlgAbout::OnInitDialog() {
    if (SWindow* link = FindChildByName(QStringLiteral("ui_weburl"))) {
        link->SetWindowText(QString::fromStdWString(m_websiteUrl));
        link->SetToolTipText(QString::fromStdWString(m_websiteUrl));
    }
    // A link that leads nowhere is not offered: it goes with its label, and
    // the rows below move up.
    const auto offer = [this](const char* label, const char* link, bool shown) {
        for (const char* name : {label, link}) {
            SWindow* window = FindChildByName(QString::fromLatin1(name));
            if (!window) continue;
            window->SetAttribute(QStringLiteral("display"),
                                 shown ? QStringLiteral("1") : QStringLiteral("0"));
            window->SetVisible(shown);
        }
    };
    offer("lbl_weburl", "ui_weburl", !m_websiteUrl.empty());
    offer("lbl_weburlkf", "ui_weburlkf", !m_customerServiceUrl.empty());
}

void SDlgAbout::Finish() {
    hide();
    EndDialog(swm::IdClose);
}
