/*
 * Shows the result of an export: a title, a detail line and an optional total, with a success or
 * failure look. The constructor only stores the texts and binds the three buttons to their dialog
 * results. Everything visible is set when the init-dialog message arrives, so m_total is read only
 * at that point.
 */
#include "batch/ui/SDlgOutPut.h"

#include <QCoreApplication>

SDlgOutPut::SDlgOutPut(std::wstring title, std::wstring detail, bool batch, bool success)
    : SHostDialog(QStringLiteral("LAYOUT:XML_OUTPUT")),
      m_title(std::move(title)),
      m_detail(std::move(detail)),
      m_batch(batch),
      m_success(success) {
    // The caller tells the results apart. On success, OK reads as going to the export location; on
    // failure, it reads as contacting customer service.
    EventMap().OnCommand("btn_dir_ok", [this] { EndDialog(swm::IdOk); });
    EventMap().OnCommand("btn_dir_cancel", [this] { EndDialog(swm::IdCancel); });
    EventMap().OnCommand("btn_close", [this] { EndDialog(swm::IdClose); });
}

std::intptr_t SDlgOutPut::ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                               std::intptr_t lParam, bool& handled) {
    if (msg == swm::InitDialog) OnInitDialog();
    return SHostDialog::ProcessWindowMessage(msg, wParam, lParam, handled);
}

void SDlgOutPut::OnInitDialog() {
    const QRect at = geometry();
    // The position is kept and the size changes: 330 by 260 when batch is set, 360 by 237
    // otherwise. The dialog is then centred.
    MoveWindow(at.x(), at.y(), m_batch ? 330 : 360, m_batch ? 260 : 237);
    CenterWindow();
    if (SWindow* title = FindChildByName(QStringLiteral("flush_str1")))
        title->SetWindowText(QString::fromStdWString(m_title));
    if (SWindow* detail = FindChildByName(QStringLiteral("flush_str2"))) {
        detail->SetWindowText(QString::fromStdWString(m_detail));
        // An empty detail (one image) gives its line to the sizes below: the
        // smaller dialog has no room for both.
        detail->SetAttribute("size", m_detail.empty() ? "0,0" : "-1,-1");
    }
    if (SWindow* total = FindChildByName(QStringLiteral("flush_str3"))) {
        total->SetWindowText(QString::fromStdWString(m_total));
        // An empty total is hidden instead of leaving a blank line.
        total->SetVisible(!m_total.empty());
    }

    SWindow* ok = FindChildByName(QStringLiteral("btn_dir_ok"));
    SWindow* cancel = FindChildByName(QStringLiteral("btn_dir_cancel"));
    SWindow* icon = FindChildByName(QStringLiteral("img_skin"));
    // Success hides cancel and widens OK to 120. Failure shows cancel and narrows OK to 80. Each
    // case sets its own offset and icon skin, so the dialog can be reused either way.
    if (m_success) {
        if (cancel) cancel->SetVisible(false);
        if (ok) {
            ok->SetAttribute("size", "120,25");
            ok->SetWindowText(QCoreApplication::translate("window", "前往导出文件位置"));
            // The offset follows m_batch because the two dialog widths differ.
            ok->SetAttribute("extend_left", m_batch ? "180" : "210");
        }
        if (icon) icon->SetAttribute("skin", "_skin.icon.success");
    } else {
        if (cancel) cancel->SetVisible(true);
        if (ok) {
            ok->SetAttribute("size", "80,25");
            ok->SetWindowText(QCoreApplication::translate("window", "联系客服"));
            ok->SetAttribute("extend_left", "30");
        }
        if (icon) icon->SetAttribute("skin", "_skin.icon.fail");
    }
    // The layout is run once, after every size, text and skin above has been set.
    UpdateLayout();
}
