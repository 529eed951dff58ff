/*
 * Extends the progress bar with a thumb that the mouse or keyboard can move. ThumbSize, ThumbRect
 * and ValueFromPoint turn between value and position along the content box, using the thumb skin's
 * size or a 10-pixel default. Every user change goes through SetValueByUser, which clamps the
 * value, stores it with SetValue and fires a slider event only when the value actually changes.
 * Press starts a drag, moves follow it while the left button is held and release ends it. The
 * hover and drag flags select the thumb skin's state when painting.
 */
#include "ui/SSliderBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/SAttrParse.h"
#include "ui/SFallbackLook.h"
#include "ui/SSkinPool.h"

const SWindowClass& SSliderBar::Class() {
    // Inherits the progress bar's attributes and adds the thumb skin and the rail mode, both of
    // which only need a repaint.
    static const SWindowClass cls(
        "sliderbar", &SProgress::Class(), [] { return new SSliderBar; },
        {
            {"thumbskin", SAttrEffect::Repaint, SAttrSkin(&SSliderBar::m_thumbSkin)},
            {"thumbinrail", SAttrEffect::Repaint, SAttrBool(&SSliderBar::m_thumbInRail)},
        });
    return cls;
}

SSliderBar::SSliderBar(QWidget* parent) : SProgress(parent) {
    SetClickable(true);
    // Needed so hover over the thumb is seen without a button held.
    setMouseTracking(true);
    // Tab reaches it; a click leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
}

void SSliderBar::keyPressEvent(QKeyEvent* event) {
    // A tenth of the range, at least 1: 0..100 gives 10, and 0..5 gives 1.
    const int page = std::max(1, (m_max - m_min) / 10);
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            SetValueByUser(m_value - 1);
            return;
        case Qt::Key_Right:
        case Qt::Key_Up:
            SetValueByUser(m_value + 1);
            return;
        case Qt::Key_PageDown:
            SetValueByUser(m_value - page);
            return;
        case Qt::Key_PageUp:
            SetValueByUser(m_value + page);
            return;
        case Qt::Key_Home:
            SetValueByUser(m_min);
            return;
        case Qt::Key_End:
            SetValueByUser(m_max);
            return;
        default:
            // Keys not handled above go on to the progress bar.
            SProgress::keyPressEvent(event);
    }
}

QSize SSliderBar::ThumbSize() const {
    const QRect r = ContentRect();
    // A skinned thumb keeps its natural size whatever the control's size.
    if (m_thumbSkin) return m_thumbSkin->GetSkinSize();
    return m_vertical ? QSize(r.width(), 10) : QSize(10, r.height());
}

QRect SSliderBar::ThumbRect() const {
    const QRect r = ContentRect();
    const QSize t = ThumbSize();
    const int range = m_max - m_min;
    // With an empty or inverted range the thumb stays at the start.
    const double fraction = range > 0 ? double(m_value - m_min) / range : 0.0;
    if (m_vertical) {
        // The thumb travels over the length minus its own size; for example, width 200, thumb 10
        // and value 50 of 0..100 puts its left edge 95 pixels in.
        const int top = r.top() + static_cast<int>((r.height() - t.height()) * fraction);
        return QRect(r.left() + (r.width() - t.width()) / 2, top, t.width(), t.height());
    }
    const int left = r.left() + static_cast<int>((r.width() - t.width()) * fraction);
    return QRect(left, r.top() + (r.height() - t.height()) / 2, t.width(), t.height());
}

int SSliderBar::ValueFromPoint(const QPoint& point) const {
    const QRect r = ContentRect();
    const QSize t = ThumbSize();
    const int length = m_vertical ? r.height() : r.width();
    const int thumb = m_vertical ? t.height() : t.width();
    const int offset = m_vertical ? point.y() - r.top() : point.x() - r.left();
    // A thumb as long as the content or longer leaves no travel, so every press selects the
    // minimum.
    if (length - thumb <= 0) return m_min;
    // Centres the thumb on the pointer. With length 200, thumb 10 and range 0..100, x = 105 gives
    // (105 − 5)·101/190 = 53. Results outside the range are clamped below.
    const int value = m_min + (offset - thumb / 2) * (m_max - m_min + 1) / (length - thumb);
    return std::clamp(value, m_min, m_max);
}

void SSliderBar::SetValueByUser(int value) {
    value = std::clamp(value, m_min, m_max);
    // Leaves without an event when the clamped value is unchanged, so repeated drags or keys at an
    // end stay silent.
    if (value == m_value) return;
    SetValue(value);
    EventArgs args;
    args.id = sevt::SliderPos;
    args.newSel = value;
    // The event is fired after SetValue, so handlers already read the new value.
    args.value = value;
    FireEvent(args);
}

void SSliderBar::OnPaint(QPainter& painter) {
    DrawBackground(painter);
    const QRect r = ContentRect();
    const QRect thumb = ThumbRect();
    const QSize t = ThumbSize();
    // Rail from t/2 to L−t/2 (full length with thumbInRail), filled up to the thumb centre.
    QRect rail = r;
    // By default the rail stops half a thumb short at each end, so it runs between the thumb
    // centre's extreme positions.
    if (!m_thumbInRail) {
        if (m_vertical)
            rail.adjust(0, t.height() / 2, 0, -t.height() / 2);
        else
            rail.adjust(t.width() / 2, 0, -t.width() / 2, 0);
    }
    if (m_bkgndSkin) {
        const QSize natural = m_bkgndSkin->GetSkinSize();
        QRect track = rail;
        // A horizontal background skin shorter than the rail keeps its natural height and is
        // centred across it.
        if (!m_vertical && natural.height() > 0 && natural.height() < rail.height())
            track = QRect(rail.left(), rail.top() + (rail.height() - natural.height()) / 2,
                          rail.width(), natural.height());
        m_bkgndSkin->Draw(painter, track, 0);
        if (m_posSkin) {
            QRect filled = track;
            if (m_vertical)
                filled.setTop(thumb.center().y());
            else
                filled.setRight(thumb.center().x());
            m_posSkin->Draw(painter, filled, 0);
        }
    } else {
        // Without a background skin, a 4-pixel line through the rail centre is drawn, and the
        // accent part runs to the thumb centre.
        painter.fillRect(QRect(rail.left(), rail.center().y() - 2, rail.width(), 4),
                         sfallback::kLine);
        painter.fillRect(
            QRect(rail.left(), rail.center().y() - 2, thumb.center().x() - rail.left(), 4),
            sfallback::kAccent);
    }
    // States by priority: disabled 3, dragging 2, hovered 1, normal 0.
    const int state = !isEnabled() ? 3 : m_dragging ? 2 : m_thumbHover ? 1 : 0;
    if (m_thumbSkin)
        m_thumbSkin->Draw(painter, thumb, state);
    else
        painter.fillRect(thumb, sfallback::kAccent);
}

void SSliderBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    m_dragging = true;
    const QPoint p = event->position().toPoint();
    // A press on the thumb keeps the value and only starts the drag, so the thumb does not jump by
    // its offset.
    if (!ThumbRect().contains(p)) SetValueByUser(ValueFromPoint(p));
    update();
}

void SSliderBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const bool hover = ThumbRect().contains(p);
    if (hover != m_thumbHover) {
        m_thumbHover = hover;
        update();
    }
    // While dragging, every move sets the value from the pointer, including moves outside the
    // control.
    if (m_dragging) SetValueByUser(ValueFromPoint(p));
}

void SSliderBar::mouseReleaseEvent(QMouseEvent* event) {
    // Other buttons leave a running drag active.
    if (event->button() != Qt::LeftButton) return;
    m_dragging = false;
    update();
}
