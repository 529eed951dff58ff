#pragma once
// "button": a text button with a background skin chosen by state (a built-in
// look when it has none); Space/Enter click it when focused.
#include "ui/SWindow.h"

class SButton : public SWindow {
    Q_OBJECT
public:
    explicit SButton(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

protected:
    void OnPaint(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;
};
