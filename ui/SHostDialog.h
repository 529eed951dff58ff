#pragma once
// A modal dialog built from a layout. DoModal disables the owner, centres the
// dialog on it, delivers WM_INITDIALOG, shows it and runs a nested loop until
// EndDialog; then it hides the dialog, re-enables the owner and returns the
// code. A command from a control with id IDOK (1) or IDCANCEL (2) ends with
// that code; closing the window ends with IDCANCEL; Esc/Enter click the
// IDCANCEL/IDOK control when one exists. Window thread only. Sends from other
// threads keep being served while the loop runs.

#include <QEventLoop>

#include "ui/SHostWnd.h"

class SHostDialog : public SHostWnd {
    Q_OBJECT
public:
    explicit SHostDialog(const QString& layoutName = QString());
    explicit SHostDialog(const std::wstring& layoutName)
        : SHostDialog(QString::fromStdWString(layoutName)) {}
    ~SHostDialog() override;

    // Runs the dialog; owner may be null. Answers the code given to EndDialog,
    // or 0 when the layout cannot be loaded.
    int DoModal(SHostWnd* owner = nullptr);
    void EndDialog(int code);
    bool IsModalRunning() const { return m_loop != nullptr; }

    bool _HandleEvent(EventArgs& args) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) override;

private:
    QEventLoop* m_loop = nullptr;
    int m_result = 0;
    bool m_ended = false;
};
