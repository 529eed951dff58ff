/*
 * Paints the button, fades between its normal and hover skin cells as the mouse enters and leaves,
 * and clicks on Space or Enter. The enter and leave handlers call FadeTo. FadeTo either sets the
 * hover level at once or runs an animation whose steps update the level and repaint. OnPaint reads
 * that level.
 */
#include "ui/SButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

#include "ui/SAttrParse.h"
#include "ui/SFallbackLook.h"

SButton::SButton(QWidget* parent) : SWindow(parent) { setFocusPolicy(Qt::StrongFocus); }

const SWindowClass& SButton::Class() {
    static const SWindowClass cls(
        "button", &SWindow::Class(), [] { return new SButton; },
        {
            {"animate", SAttrEffect::Repaint, SAttrBool(&SButton::m_animate)},
            {"accel", SAttrEffect::Repaint, SAttrIgnored()},
        });
    return cls;
}

void SButton::OnPaint(QPainter& painter) {
    const int state = GetState();
    // Only states 0 and 1 are blended, and only while the level is strictly between 0 and 1; every
    // other case goes through the usual paint.
    const bool fading =
        GetSkin() && (state == 0 || state == 1) && m_hoverLevel > 0.0 && m_hoverLevel < 1.0;
    if (fading) {
        // The normal cell with the hover cell over it at the fade's strength.
        const QRect client = rect().marginsRemoved(Margin());
        GetSkin()->Draw(painter, client, 0);
        // Example: a level of 0.4 draws the hover cell at alpha 102 over the full normal cell.
        GetSkin()->Draw(painter, client, 1, qRound(m_hoverLevel * 255));
        DrawText(painter, ContentRect(), GetWindowText());
        return;
    }
    if (!GetSkin()) {
        // Built-in look for a button without a skin.
        const QRect r = rect().marginsRemoved(Margin()).adjusted(0, 0, -1, -1);
        painter.setPen(sfallback::kButtonBorder);
        painter.setBrush(sfallback::kButtonFace[GetState()]);
        painter.drawRect(r);
    }
    SWindow::OnPaint(painter);
}

void SButton::enterEvent(QEnterEvent* event) {
    SWindow::enterEvent(event);
    FadeTo(1.0);
}

void SButton::leaveEvent(QEvent* event) {
    SWindow::leaveEvent(event);
    FadeTo(0.0);
}

void SButton::FadeTo(qreal level) {
    if (!m_animate || !GetSkin()) {
        m_hoverLevel = level;
        return;
    }
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_hoverLevel = value.toReal();
            update();
        });
    }
    // Stopping first and starting from the current level lets a fade reverse halfway through. The
    // duration scales with the distance: going from 0.25 to 1.0 at 200 ms takes 150 ms, and never
    // less than 1 ms.
    m_fade->stop();
    m_fade->setStartValue(m_hoverLevel);
    m_fade->setEndValue(level);
    m_fade->setDuration(qMax(1, qRound(std::abs(level - m_hoverLevel) * m_fadeMilliseconds)));
    m_fade->start();
}

void SButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        OnClick();
        return;
    }
    SWindow::keyPressEvent(event);
}
