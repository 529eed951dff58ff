/*
 * A vertical scroll bar widget: geometry is derived on demand from range, page size and skin,
 * PartAt turns a point into arrow, thumb or track, and the mouse handlers change the value through
 * setValue, which clamps and emits valueChanged only on a change. m_pressedPart is set on press
 * and cleared on release; it decides the pressed look and whether moves drag the thumb.
 */
#include "ui/SScrollBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/SFallbackLook.h"
#include "ui/SSkinScrollbar.h"

SScrollBar::SScrollBar(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void SScrollBar::setRange(int min, int max) {
    m_min = min;
    m_max = std::max(min, max);
    // Re-clamps the current value, emitting valueChanged if the new range moved it.
    setValue(m_value);
}

void SScrollBar::setValue(int value) {
    value = std::clamp(value, m_min, m_max);
    if (value == m_value) return;
    m_value = value;
    update();
    emit valueChanged(value);
}

void SScrollBar::SetSkin(std::shared_ptr<SSkinScrollbar> skin) {
    m_skin = std::move(skin);
    update();
}

// Without a skin there are no arrows and the track is the whole height; with one, arrows are
// square up to a third of the height.
int SScrollBar::ArrowSize() const { return m_skin ? std::min(width(), height() / 3) : 0; }

QRect SScrollBar::TrackRect() const {
    const int arrow = ArrowSize();
    return QRect(0, arrow, width(), std::max(0, height() - 2 * arrow));
}

QRect SScrollBar::ThumbRect() const {
    const QRect track = TrackRect();
    const int range = m_max - m_min;
    // Length is the track times page over range plus page, at least 20 pixels or the whole track
    // if shorter; track 200, range 300, page 100 give 200*100/400 = 50.
    const int length = std::max(std::min(20, track.height()),
                                track.height() * m_page / std::max(1, range + m_page));
    // Top is linear in the value: with that track, value 150 of 0–300 gives (200 - 50) * 150 / 300
    // = 75 below the track top.
    const int top = range > 0 ? track.top() + (track.height() - length) * (m_value - m_min) / range
                              : track.top();
    return QRect(track.left(), top, track.width(), length);
}

int SScrollBar::PartAt(const QPoint& p) const {
    if (!rect().contains(p)) return -1;
    const int arrow = ArrowSize();
    // With no skin the arrow size is 0, so parts 0 and 1 are never returned.
    if (p.y() < arrow) return 0;
    if (p.y() >= height() - arrow) return 1;
    if (ThumbRect().contains(p)) return 2;
    return 3;
}

void SScrollBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    auto state = [this](int part) {
        if (!isEnabled()) return 3;
        if (m_pressedPart == part) return 2;
        return m_hoverPart == part ? 1 : 0;
    };
    if (!m_skin) {
        painter.fillRect(rect(), sfallback::kTrack);
        // Without a skin any non-zero thumb state, hover, pressed or disabled, uses the active
        // colour.
        const QColor thumb = state(2) == 0 ? sfallback::kThumb : sfallback::kThumbActive;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(thumb);
        painter.drawRoundedRect(ThumbRect().adjusted(2, 0, -2, 0), 3, 3);
        return;
    }
    const int arrow = ArrowSize();
    m_skin->DrawPart(painter, TrackRect(), SSkinScrollbar::VTrack, isEnabled() ? 0 : 3);
    m_skin->DrawPart(painter, QRect(0, 0, width(), arrow), SSkinScrollbar::UpArrow, state(0));
    m_skin->DrawPart(painter, QRect(0, height() - arrow, width(), arrow), SSkinScrollbar::DownArrow,
                     state(1));
    m_skin->DrawPart(painter, ThumbRect(), SSkinScrollbar::VThumb, state(2));
}

void SScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    m_pressedPart = PartAt(p);
    switch (m_pressedPart) {
        case 0:
            setValue(m_value - m_single);
            break;
        case 1:
            setValue(m_value + m_single);
            break;
        case 2:
            // Keeps the grab point inside the thumb so dragging holds that point under the mouse.
            m_dragOffset = p.y() - ThumbRect().top();
            break;
        case 3:
            // A track press pages toward the click: one page back above the thumb, one forward
            // below it.
            setValue(m_value + (p.y() < ThumbRect().top() ? -m_page : m_page));
            break;
        default:
            break;
    }
    update();
}

void SScrollBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (m_pressedPart == 2) {
        const QRect track = TrackRect();
        const int travel = track.height() - ThumbRect().height();
        // Maps the thumb top across the travel, track height minus thumb; travel 150, range 300
        // and a top 75 into the track give value 150. Hover is not updated while dragging.
        if (travel > 0)
            setValue(m_min + (p.y() - m_dragOffset - track.top()) * (m_max - m_min) / travel);
        return;
    }
    const int part = PartAt(p);
    if (part != m_hoverPart) {
        m_hoverPart = part;
        update();
    }
}

void SScrollBar::mouseReleaseEvent(QMouseEvent*) {
    m_pressedPart = -1;
    update();
}

void SScrollBar::leaveEvent(QEvent*) {
    m_hoverPart = -1;
    update();
}
