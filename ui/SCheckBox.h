#pragma once
// "check" and "radio": buttons that keep a checked state. A check box toggles
// on click; a radio box is checked on click and unchecks its siblings of the
// same class. Skin cells: unchecked normal/hover/pushed/disabled, then checked.
#include "ui/SWindow.h"

class SCheckBox : public SWindow {
    Q_OBJECT
public:
    explicit SCheckBox(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

protected:
    void OnClick() override;
    void OnPaint(QPainter& painter) override;
    int DefaultAlign() const override;
};

class SRadioBox : public SCheckBox {
    Q_OBJECT
public:
    explicit SRadioBox(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

protected:
    void OnClick() override;
};
