/*
 * Builds a notice or question dialog from up to three text lines, an optional picture skin and two
 * button labels. The constructor counts the non-empty lines and binds the three buttons to their
 * end codes. At init, OnInitDialog fills the controls, collapses whatever is empty, grows the
 * dialog from the layout's own size and centres it again. ShowTip is the usual entry, with the
 * program's default title and buttons and no picture.
 */
#include "batch/ui/SDlgTip.h"

#include <QFontMetrics>
#include <algorithm>

#include "base/Tr.h"

namespace {
QString Q(const std::wstring& text) { return QString::fromStdWString(text); }
}  // namespace

SDlgTip::SDlgTip(std::wstring title, std::wstring tip, std::wstring describe, std::wstring content,
                 std::wstring imageSkin, std::wstring okText, std::wstring cancelText)
    : SHostDialog(QStringLiteral("LAYOUT:XML_TIP")),
      m_title(std::move(title)),
      m_tip(std::move(tip)),
      m_describe(std::move(describe)),
      m_content(std::move(content)),
      m_imageSkin(std::move(imageSkin)),
      m_okText(std::move(okText)),
      m_cancelText(std::move(cancelText)) {
    // The count decides both the text alignment and how much taller the dialog grows.
    for (const std::wstring* line : {&m_tip, &m_describe, &m_content})
        if (!line->empty()) ++m_lineCount;
    EventMap().OnCommand("btn_ok", [this] { EndDialog(swm::IdOk); });
    EventMap().OnCommand("btn_no", [this] { EndDialog(swm::IdCancel); });
    EventMap().OnCommand("btn_close", [this] { EndDialog(swm::IdClose); });
}

std::intptr_t SDlgTip::ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                            std::intptr_t lParam, bool& handled) {
    if (msg == swm::InitDialog) OnInitDialog();
    return SHostDialog::ProcessWindowMessage(msg, wParam, lParam, handled);
}

void SDlgTip::OnInitDialog() {
    // Captured before MoveWindow, so all growth is measured from the layout's own size.
    m_initialRect = geometry();
    if (SWindow* title = FindChildByName(QStringLiteral("title_name")))
        title->SetWindowText(Q(m_title));
    SetLine("txt_tip", m_tip);
    SetLine("txt_describe", m_describe);
    SetLine("txt_content", m_content);
    if (SWindow* text = FindChildByName(QStringLiteral("win_txt")))
        text->SetAttribute("gravity", m_lineCount > 1 ? "left" : "center");

    // Without a picture, its area and the padding collapse and the first two lines get a 14-point
    // font.
    if (m_imageSkin.empty()) {
        for (const char* name : {"win_padding", "img_tip"})
            if (SWindow* w = FindChildByName(QString::fromLatin1(name)))
                w->SetAttribute("size", "0,0");
        for (const char* name : {"txt_tip", "txt_describe"})
            if (SWindow* w = FindChildByName(QString::fromLatin1(name)))
                w->SetAttribute("font", "size:14");
    } else if (SWindow* image = FindChildByName(QStringLiteral("img_tip"))) {
        image->SetAttribute("skin", Q(m_imageSkin));
    }

    int width = m_initialRect.width();
    // An initial height of 200 with three lines gives 200 + 24 × 2 = 248.
    const int height = m_initialRect.height() + kLineHeight * std::max(0, m_lineCount - 1);
    const int widest = std::max(TextWidth("txt_tip", m_tip), TextWidth("txt_describe", m_describe));
    // Only the tip and describe lines are measured. On a 400-wide dialog, text 350 wide exceeds
    // 400 − 80 = 320, so the width becomes 440.
    if (widest > width - kTextRoom) width = widest + kWideTextRoom;
    MoveWindow(m_initialRect.x(), m_initialRect.y(), width, height);
    CenterWindow();

    SetButton("btn_ok", m_okText);
    SetButton("btn_no", m_cancelText);
    // One button sits at the right; two sit OK left, cancel right.
    const bool single = m_cancelText.empty();
    if (SWindow* left = FindChildByName(QStringLiteral("win_borderLeft")))
        left->SetAttribute("weight", single ? "1" : "0");
    if (SWindow* right = FindChildByName(QStringLiteral("win_borderRight")))
        right->SetAttribute("weight", single ? "0" : "1");
    UpdateLayout();
}

void SDlgTip::SetLine(const char* name, const std::wstring& text) {
    SWindow* line = FindChildByName(QString::fromLatin1(name));
    if (!line) return;
    line->SetWindowText(Q(text));
    line->SetToolTipText(Q(text));
    // An empty line is sized 0,0 so that it takes no room.
    line->SetAttribute("size", text.empty() ? "0,0" : "-1,-1");
}

void SDlgTip::SetButton(const char* name, const std::wstring& text) {
    SWindow* button = FindChildByName(QString::fromLatin1(name));
    if (!button) return;
    if (text.empty()) {
        button->SetAttribute("size", "0,0");
        return;
    }
    button->SetWindowText(Q(text));
    button->SetToolTipText(Q(text));
    const QFontMetrics metrics(button->GetFont());
    // The button fits its text: an advance of 28 and a font height of 16 give "64,24".
    button->SetAttribute("size", QString::asprintf("%d,%d", metrics.horizontalAdvance(Q(text)) + 36,
                                                   metrics.height() + 8));
}

int SDlgTip::TextWidth(const char* name, const std::wstring& text) const {
    const SWindow* line = FindChildByName(QString::fromLatin1(name));
    // A missing control or an empty text measures 0, so it never widens the dialog.
    if (!line || text.empty()) return 0;
    return QFontMetrics(line->GetFont()).horizontalAdvance(Q(text));
}

int ShowTip(SHostWnd* owner, const std::wstring& tip, const std::wstring& describe,
            const std::wstring& content) {
    // The empty picture skin selects the compact look without a picture.
    SDlgTip dlg(TrText("window", "提示"), tip, describe, content, {}, TrText("window", "确定"),
                TrText("window", "取消"));
    return dlg.DoModal(owner);
}
