#pragma once
// The one dialog for every notice and question: a title, up to three text
// lines and an OK and a cancel button. Empty lines and buttons are hidden; the
// dialog grows for every extra line and for text wider than it is, measured
// with the text control's own font.
//
// DoModal answers 1 for the OK button, 2 for the cancel button and 8 for the
// close button. A question goes ahead only on 1. Window thread only.

#include <string>

#include "ui/SHostDialog.h"

class SDlgTip : public SHostDialog {
public:
    SDlgTip(std::wstring title, std::wstring tip, std::wstring describe, std::wstring content,
            std::wstring imageSkin, std::wstring okText, std::wstring cancelText);

    // How many of tip, describe and content are not empty.
    int lineCount() const { return m_lineCount; }

    // Growth per text line beyond the first, and the room the text keeps
    // inside the dialog before the dialog widens (the widened dialog keeps 90).
    static constexpr int kLineHeight = 24;
    static constexpr int kTextRoom = 80;
    static constexpr int kWideTextRoom = 90;

protected:
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) override;

private:
    void OnInitDialog();
    void SetLine(const char* name, const std::wstring& text);
    void SetButton(const char* name, const std::wstring& text);
    int TextWidth(const char* name, const std::wstring& text) const;

    std::wstring m_title;
    std::wstring m_tip;
    std::wstring m_describe;
    std::wstring m_content;
    std::wstring m_imageSkin;
    std::wstring m_okText;
    std::wstring m_cancelText;
    int m_lineCount = 0;
    QRect m_initialRect;
};

// The program's usual question or notice: title "提示", buttons "确定" and
// "取消", no picture. Answers the dialog's result (1 OK, 2 cancel, 8 close).
int ShowTip(SHostWnd* owner, const std::wstring& tip, const std::wstring& describe = {},
            const std::wstring& content = {});
