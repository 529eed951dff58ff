/*
 * Shows the tip dialog modally from the XML_TIP layout and returns the result of the button that
 * ended it. The dialog keeps the two texts and writes them into its named lines when it is
 * initialised. Any line left without text is given no room.
 */
#include "app/main/CTipPrompt.h"

#include "ui/SHostDialog.h"

namespace {

// FIXME: a stand-in until the tip dialog class with its sizing rules is
// available here; it shows the same layout with the same texts and results.
class CTipStandIn : public SHostDialog {
public:
    CTipStandIn(std::wstring tip, std::wstring describe)
        : SHostDialog(QStringLiteral("LAYOUT:XML_TIP")),
          m_tip(std::move(tip)),
          m_describe(std::move(describe)) {
        // Each button ends the dialog with its own result, which DoModal hands back to AskTip's
        // caller.
        EventMap().OnCommand("btn_ok", [this] { EndDialog(swm::IdOk); });
        EventMap().OnCommand("btn_no", [this] { EndDialog(swm::IdCancel); });
        EventMap().OnCommand("btn_close", [this] { EndDialog(swm::IdClose); });
    }

protected:
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) override {
        if (msg == swm::InitDialog) {
            // txt_content always gets an empty text, so it is always collapsed.
            for (const auto& [name, text] : {std::pair{"txt_tip", m_tip},
                                             {"txt_describe", m_describe},
                                             {"txt_content", std::wstring()}}) {
                SWindow* line = FindChildByName(QString::fromLatin1(name));
                // A line missing from the layout is skipped.
                if (!line) continue;
                line->SetWindowText(text);
                line->SetToolTipText(text);
                // An empty line gets size 0,0 so it takes no room; a line with text gets -1,-1.
                line->SetAttribute(QStringLiteral("size"),
                                   text.empty() ? QStringLiteral("0,0") : QStringLiteral("-1,-1"));
            }
        }
        // The base class still handles every message, InitDialog included, after the lines are
        // filled.
        return SHostDialog::ProcessWindowMessage(msg, wParam, lParam, handled);
    }

private:
    std::wstring m_tip;
    std::wstring m_describe;
};

}  // namespace

int AskTip(SHostWnd* owner, const std::wstring& tip, const std::wstring& describe) {
    CTipStandIn dialog(tip, describe);
    return dialog.DoModal(owner);
}
