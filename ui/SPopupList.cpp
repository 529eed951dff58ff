/*
 * Paints and drives a frameless Qt popup list whose entries may be separators. Layout is computed
 * on demand: EntryHeight gives each row's height, ItemRect sums the rows above and shifts by
 * m_scroll, and ContentHeight adds a one-pixel border at top and bottom; painting, hit testing and
 * keyboard scrolling all go through ItemRect. Mouse moves and arrow keys set m_hover, the wheel
 * and MoveHover clamp m_scroll to the overflow, and a release or Enter goes through Choose, which
 * closes the popup before calling the subclass's OnChosen.
 */
#include "ui/SPopupList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "ui/SAccessible.h"

SPopupList::SPopupList(std::vector<Entry> entries, int selected, Look look)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint),
      m_entries(std::move(entries)),
      m_selected(selected),
      m_look(std::move(look)) {
    setMouseTracking(true);
}

int SPopupList::EntryHeight(int index) const {
    return m_entries[static_cast<size_t>(index)].separator ? kSeparatorHeight : m_look.itemHeight;
}

// Starts at 2 for the border; three items of 30 and one separator give 2 + 90 + 7 = 99.
int SPopupList::ContentHeight() const {
    int height = 2;
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) height += EntryHeight(i);
    return height;
}

QRect SPopupList::ItemRect(int index) const {
    // Top starts at 1, inside the border, minus the scroll; with rows of 30 and m_scroll 10, item
    // 2 has top 1 - 10 + 60 = 51.
    int top = 1 - m_scroll;
    for (int i = 0; i < index; ++i) top += EntryHeight(i);
    return QRect(1, top, width() - 2, EntryHeight(index));
}

// Separators are skipped, so a point over one gives -1 and neither hovers nor chooses anything.
int SPopupList::ItemAt(const QPoint& point) const {
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i)
        if (!m_entries[static_cast<size_t>(i)].separator && ItemRect(i).contains(point)) return i;
    return -1;
}

void SPopupList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_look.background);
    painter.setFont(m_look.font);
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
        const QRect r = ItemRect(i);
        // Rows wholly outside the popup are not drawn; partly visible ones are clipped by the
        // widget.
        if (r.bottom() < 0 || r.top() > height()) continue;
        const Entry& entry = m_entries[static_cast<size_t>(i)];
        if (entry.separator) {
            painter.fillRect(QRect(r.left() + 4, r.center().y(), r.width() - 8, 1),
                             sfallback::kLine);
            continue;
        }
        // Selected (2) wins over hover (1), matching the skin cells normal, hover and selected.
        const int state = i == m_selected ? 2 : i == m_hover ? 1 : 0;
        if (m_look.itemSkin)
            m_look.itemSkin->Draw(painter, r, state);
        else if (state != 0)
            painter.fillRect(r, state == 2 ? m_look.selectedFill : m_look.hoverFill);
        // The hot text colour follows hover only, even when the hovered item is also the selected
        // one.
        const bool hot = i == m_hover && m_look.textHot.isValid();
        painter.setPen(hot ? m_look.textHot : m_look.text);
        const QRect textRect = r.adjusted(m_look.textMargin, 0, -4, 0);
        painter.drawText(
            textRect, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(entry.text, Qt::ElideRight, textRect.width()));
    }
    painter.setPen(sfallback::kLine);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SPopupList::mouseMoveEvent(QMouseEvent* event) {
    const int hover = ItemAt(event->position().toPoint());
    if (hover == m_hover) return;
    m_hover = hover;
    update();
}

void SPopupList::mouseReleaseEvent(QMouseEvent* event) {
    const int index = ItemAt(event->position().toPoint());
    if (index < 0) return;
    Choose(index);
}

void SPopupList::Choose(int index) {
    if (index < 0 || index >= Count() || EntryAt(index).separator) return;
    // Closing first means OnChosen always runs on a popup that has already been asked to close.
    close();
    OnChosen(index);
}

void SPopupList::MoveHover(int from, int step) {
    const int n = Count();
    // Walks from `from` in the direction of `step` to the first non-separator; if only separators
    // remain or `from` is out of range, nothing changes.
    for (int i = from; i >= 0 && i < n; i += step) {
        if (EntryAt(i).separator) continue;
        m_hover = i;
        // Keep the item in view in a list taller than the popup.
        const QRect r = ItemRect(i);
        const int overflow = std::max(0, ContentHeight() - height());
        // Scrolls just enough: up by how far the top is above 0, or down so the bottom lands at
        // height - 2 inside the border, never past 0 or the overflow.
        if (r.top() < 0)
            m_scroll = std::clamp(m_scroll + r.top(), 0, overflow);
        else if (r.bottom() >= height())
            m_scroll = std::clamp(m_scroll + r.bottom() - height() + 2, 0, overflow);
        update();
        saccess::NotifyPopupItemFocus(this, i);
        return;
    }
}

void SPopupList::keyPressEvent(QKeyEvent* event) {
    // With nothing hovered the keys start from the selected entry; with neither, Down starts at 0
    // and Up at the last entry.
    const int current = m_hover >= 0 ? m_hover : m_selected;
    switch (event->key()) {
        case Qt::Key_Down:
            MoveHover(current + 1, 1);
            return;
        case Qt::Key_Up:
            MoveHover(current < 0 ? Count() - 1 : current - 1, -1);
            return;
        case Qt::Key_Home:
            MoveHover(0, 1);
            return;
        case Qt::Key_End:
            MoveHover(Count() - 1, -1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Choose ignores -1 and separators, so Enter with nothing current does nothing.
            Choose(current);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void SPopupList::wheelEvent(QWheelEvent* event) {
    const int overflow = std::max(0, ContentHeight() - height());
    // One standard wheel notch of 120 moves the list by 30 pixels, kept between 0 and the
    // overflow.
    m_scroll = std::clamp(m_scroll - event->angleDelta().y() / 4, 0, overflow);
    update();
}
