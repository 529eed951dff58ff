#pragma once
// "check": a button that keeps a checked state and toggles it on click.
// Skin cells: unchecked normal/hover/pushed/disabled, then the same checked.
#include "ui/SWindow.h"

class SCheckBox : public SWindow {
    Q_OBJECT
public:
    explicit SCheckBox(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

protected:
    void OnClick() override;
    // Space toggles it (Enter stays the dialog's).
    void keyPressEvent(QKeyEvent* event) override;
    void OnPaint(QPainter& painter) override;
    int DefaultAlign() const override;
};
