#pragma once
// "button": a text button with a background skin chosen by state (a built-in
// look when it has none); Space/Enter click it when focused. With
// animate="1" the skin cross-fades between its normal and hover cells as the
// mouse comes and goes.
#include "ui/SWindow.h"

class QVariantAnimation;

class SButton : public SWindow {
    Q_OBJECT
public:
    explicit SButton(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    // 0 shows the normal cell, 1 the hover cell; between while fading.
    qreal HoverLevel() const { return m_hoverLevel; }
    // How long a whole fade takes (200 ms unless set).
    void SetFadeDuration(int milliseconds) { m_fadeMilliseconds = milliseconds; }

protected:
    void OnPaint(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Two clicks of this button, nothing for the controls around it.
    bool OnDoubleClickInside() override { return true; }
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void FadeTo(qreal level);

    bool m_animate = false;
    int m_fadeMilliseconds = 200;
    qreal m_hoverLevel = 0.0;
    QVariantAnimation* m_fade = nullptr;  // child object, made on first use
};
