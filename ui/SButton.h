#pragma once
// "button": a text button with a background skin chosen by state (a built-in
// look when it has none); Space/Enter click it when focused. "imgbtn" is the
// same without focus rectangle, sized to its skin cell.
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
    bool m_animate = false;
};

class SImageButton : public SButton {
    Q_OBJECT
public:
    explicit SImageButton(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }
    QSize GetDesiredSize(int availWidth, int availHeight) override;
};
