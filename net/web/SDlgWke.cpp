#include "net/web/SDlgWke.h"

#include "net/web/SWkeWebkit.h"

SDlgWke::SDlgWke(std::wstring url)
    : SHostDialog(QStringLiteral("LAYOUT:XML_WKEDLG")), m_url(std::move(url)) {
    EventMap().OnCommand("btn_close", [this] { EndDialog(kClosedByButton); });
}

void SDlgWke::BindFunction(const std::wstring& name, WebFunction function) {
    m_functions[name] = function;
    if (m_web) m_web->BindFunction(name, std::move(function));
}

IWebView* SDlgWke::GetWebView() const { return m_web ? m_web->GetWebView() : nullptr; }

void SDlgWke::OnInitDialog() {
    m_web = FindChildByName2<SWkeWebkit>(QStringLiteral("wke_test"));
    if (SWindow* title = FindChildByName(QStringLiteral("title_name")))
        title->SetWindowText(m_title);
    setWindowTitle(QString::fromStdWString(m_title));
    if (m_web) {
        for (const auto& [name, function] : m_functions) m_web->BindFunction(name, function);
        m_web->SetAttribute(L"url", m_url);
    }
    m_initialised = true;
}

std::intptr_t SDlgWke::ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                            std::intptr_t lParam, bool& handled) {
    switch (msg) {
        case swm::Create:
            if (m_sizeMode == 2)
                resize(800, 600);
            else
                resize(454, 469);
            break;
        case swm::InitDialog:
            OnInitDialog();
            handled = true;
            return 0;
        case swm::Close:
            if (IsModalRunning()) {
                EndDialog(kClosedBySystem);
                handled = true;
                return 0;
            }
            break;
        default:
            break;
    }
    return SHostDialog::ProcessWindowMessage(msg, wParam, lParam, handled);
}
