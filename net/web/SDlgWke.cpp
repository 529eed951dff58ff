/*
 * Shows a web page in a dialog of its own, with a notice that takes the view's place when there is
 * nothing to show. Functions bound before the dialog is initialised are stored and applied once
 * OnInitDialog finds the view, and BindFunction also binds them at once when the view already
 * exists. OnInitDialog sets the title, installs a load handler that shows or clears the failure
 * notice, and then gives the view its address. The dialog ends with kClosedByButton from its
 * button, or kClosedBySystem when it is closed while modal.
 */
#include "net/web/SDlgWke.h"

#include <QtGlobal>

#include "base/Tr.h"
#include "net/web/SWkeWebkit.h"

SDlgWke::SDlgWke(std::wstring url)
    : SHostDialog(QStringLiteral("LAYOUT:XML_WKEDLG")), m_url(std::move(url)) {
    EventMap().OnCommand("btn_close", [this] { EndDialog(kClosedByButton); });
}

void SDlgWke::BindFunction(const std::wstring& name, WebFunction function) {
    // Binding the same name again replaces the stored function, so a later OnInitDialog replays
    // only the last one.
    m_functions[name] = function;
    if (m_web) m_web->BindFunction(name, std::move(function));
}

IWebView* SDlgWke::GetWebView() const { return m_web ? m_web->GetWebView() : nullptr; }

void SDlgWke::OnInitDialog() {
    m_web = FindChildByName2<SWkeWebkit>(QStringLiteral("wke_test"));
    m_notice = FindChildByName(QStringLiteral("txt_notice"));
    if (SWindow* title = FindChildByName(QStringLiteral("title_name")))
        title->SetWindowText(m_title);
    setWindowTitle(QString::fromStdWString(m_title));
    if (m_web) {
        for (const auto& [name, function] : m_functions) m_web->BindFunction(name, function);
        // The view belongs to this dialog: the handler never outlives it.
        m_web->SetLoadFinished(
            [this](bool ok) { ShowNotice(ok ? std::wstring() : std::wstring(kPageLoadFailed)); });
        // The address is given last, once the functions and the load handler are in place for the
        // page it loads.
        m_web->SetAttribute(L"url", m_url);
    }
    // No address, or no engine to show it with.
    if (!GetWebView()) ShowNotice(kPageUnavailable);
    m_initialised = true;
}

// The notices' source texts (SDlgWke.h), for the translation tools.
[[maybe_unused]] const char* const kNoticeTexts[] = {
    QT_TRANSLATE_NOOP("window", "页面暂时无法显示。"),
    QT_TRANSLATE_NOOP("window", "页面加载失败，请检查网络连接后重试。")};

// An empty source gives an empty text, which shows the view and hides the notice. Any other text
// hides the view and shows the notice.
void SDlgWke::ShowNotice(const std::wstring& source) {
    if (!m_notice) return;
    const std::wstring text = TrTextOf("window", source);
    const bool notice = !text.empty();
    const auto place = [](SWindow* window, bool shown) {
        if (!window) return;
        // Both the layout's display attribute and the widget's visibility are set, so that the two
        // agree.
        window->SetAttribute(QStringLiteral("display"),
                             shown ? QStringLiteral("1") : QStringLiteral("0"));
        window->SetVisible(shown);
    };
    m_notice->SetWindowText(text);
    place(m_web, !notice);
    place(m_notice, notice);
}

std::wstring SDlgWke::Notice() const {
    // A hidden notice counts as none, even if it still holds old text.
    return m_notice && m_notice->IsVisible() ? m_notice->GetWindowTextW() : std::wstring();
}

std::intptr_t SDlgWke::ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                            std::intptr_t lParam, bool& handled) {
    switch (msg) {
        case swm::Create:
            // Size mode 2 gives 800×600. Any other mode gives 454×469.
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
                // Ends the modal run with its own result instead of letting the base dialog handle
                // the close.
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
