/*
 * Paints scrollbar parts from one picture laid out as a grid of square cells: the column picks the
 * part and the row the state. DrawPart copies the chosen cell into the target. When a margin is
 * set, it keeps both ends of the cell unscaled along the bar's axis, stretches the middle, and can
 * overlay a gripper cell centred on a thumb. Draw paints the vertical track only.
 */
#include "ui/SSkinScrollbar.h"

#include "ui/SAttrParse.h"
#include "ui/SResProvider.h"

QSize SSkinScrollbar::GetSkinSize() const {
    // The cell side comes from the width alone; for example, a 144-pixel-wide picture gives 16×16
    // cells.
    const int cell = m_image.width() / 9;
    return {cell, cell};
}

QRect SSkinScrollbar::PartRect(int part, int state) const {
    const int cell = m_image.width() / 9;
    // Row = StateIndex(state), so rows are cell-high bands below one another.
    return QRect(part * cell, StateIndex(state) * cell, cell, cell);
}

bool SSkinScrollbar::SetAttribute(const QString& name, const QString& value) {
    if (name == "src") {
        m_image = QImage::fromData(SResProvider::Instance().Load(value.trimmed()))
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Unlike imglist, a failed load replaces the picture with a null one, so nothing is drawn
        // afterwards.
        return !m_image.isNull();
    }
    if (name == "margin") {
        // One margin for both ends of every part.
        m_margin = sattr::ParseInt(value);
        return true;
    }
    if (name == "hasgripper") {
        m_hasGripper = sattr::ParseBool(value);
        return true;
    }
    if (name == "hasinactive") {
        m_hasInactive = sattr::ParseBool(value);
        return true;
    }
    return ISkinObj::SetAttribute(name, value);
}

void SSkinScrollbar::DrawPart(QPainter& painter, const QRect& rect, int part, int state,
                              int alpha) const {
    if (m_image.isNull() || rect.isEmpty()) return;
    const QRect src = PartRect(part, state);
    painter.save();
    // Scales only by the alpha passed in; this class has no alpha attribute of its own.
    painter.setOpacity(painter.opacity() * alpha / 255.0);
    // Columns 0 to 3 are the vertical parts, so their ends are top and bottom; columns 4 to 7 use
    // left and right.
    const bool vertical = part < 4;
    // Capped at half the cell so the two ends never overlap; with 16-pixel cells, a margin of 10
    // becomes 8.
    const int m = std::min(m_margin, (vertical ? src.height() : src.width()) / 2);
    if (m <= 0) {
        painter.drawImage(rect, m_image, src);
    } else if (vertical) {
        // Unstretched ends along the bar axis.
        painter.drawImage(QRect(rect.left(), rect.top(), rect.width(), m), m_image,
                          QRect(src.left(), src.top(), src.width(), m));
        painter.drawImage(QRect(rect.left(), rect.top() + m, rect.width(), rect.height() - 2 * m),
                          m_image,
                          QRect(src.left(), src.top() + m, src.width(), src.height() - 2 * m));
        // rect.bottom() is inclusive, so bottom − m + 1 starts the last m rows; the same holds for
        // the source.
        painter.drawImage(QRect(rect.left(), rect.bottom() - m + 1, rect.width(), m), m_image,
                          QRect(src.left(), src.bottom() - m + 1, src.width(), m));
    } else {
        painter.drawImage(QRect(rect.left(), rect.top(), m, rect.height()), m_image,
                          QRect(src.left(), src.top(), m, src.height()));
        painter.drawImage(QRect(rect.left() + m, rect.top(), rect.width() - 2 * m, rect.height()),
                          m_image,
                          QRect(src.left() + m, src.top(), src.width() - 2 * m, src.height()));
        painter.drawImage(QRect(rect.right() - m + 1, rect.top(), m, rect.height()), m_image,
                          QRect(src.right() - m + 1, src.top(), m, src.height()));
    }
    if (m_hasGripper && (part == VThumb || part == HThumb)) {
        // The gripper is taken from column 8, asking for state 1 for the vertical thumb and state
        // 2 for the horizontal one, whatever the thumb's own state.
        const QRect grip = PartRect(8, part == VThumb ? 1 : 2);
        // The gripper is drawn at its natural cell size, centred on the thumb, over the parts
        // already drawn.
        painter.drawImage(
            QRect(rect.center() - QPoint(grip.width() / 2, grip.height() / 2), grip.size()),
            m_image, grip);
    }
    painter.restore();
}

void SSkinScrollbar::Draw(QPainter& painter, const QRect& rect, int state, int alpha) {
    DrawPart(painter, rect, VTrack, state, alpha);
}
