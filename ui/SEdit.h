#pragma once
// "edit": a one-line text field (a Qt line edit inside the control's content
// box). readOnly, password, number, maxBuf, cueText; enable="0" disables it.
// With notifyChange="1" every change raises 16000.
#include "ui/SWindow.h"

class QLineEdit;

class SEdit : public SWindow {
    Q_OBJECT
public:
    explicit SEdit(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }
    QLineEdit* LineEdit() const { return m_edit; }
    using SWindow::SetWindowText;
    // Sets the field's text (and the window text with it).
    void SetWindowText(const QString& text) override;
    bool IsReadOnly() const;

protected:
    // The field draws the text; the control draws only its background.
    void OnPaint(QPainter& painter) override;
    void OnSize() override;
    void changeEvent(QEvent* event) override;
    void OnTextChanged();

private:
    friend struct SEditAttrs;
    QLineEdit* m_edit;
    bool m_notifyChange = false;
};
