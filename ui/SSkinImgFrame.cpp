/*
 * Draws one state cell of an image strip as a nine-part frame, reading the margins from attributes
 * and passing every other attribute to the plain image list. Draw splits both the source cell and
 * the target rectangle at the same four margin lines. It then copies each of the nine pieces. When
 * a doubled-size picture is in use, the source lines are scaled to match it.
 */
#include "ui/SSkinImgFrame.h"

#include "ui/SAttrParse.h"

// Either tag is accepted, so a frame can stand wherever an image list is asked for.
bool SSkinImgFrame::IsClass(const QString& name) const {
    return name.compare("imgframe", Qt::CaseInsensitive) == 0 ||
           name.compare("imglist", Qt::CaseInsensitive) == 0;
}

// A bad "margin" value returns false and leaves the old margins. The single-side names change one
// side and keep the other three.
bool SSkinImgFrame::SetAttribute(const QString& name, const QString& value) {
    if (name == "margin") {
        auto m = sattr::ParseMargins(value);
        if (!m) return false;
        m_margin = *m;
        return true;
    }
    // Parsed before the name is known; the value is simply unused when the name falls through to
    // the base class.
    const int n = sattr::ParseInt(value);
    if (name == "left")
        m_margin.setLeft(n);
    else if (name == "top")
        m_margin.setTop(n);
    else if (name == "right")
        m_margin.setRight(n);
    else if (name == "bottom")
        m_margin.setBottom(n);
    else if (name == "margin-x")
        m_margin = QMargins(n, m_margin.top(), n, m_margin.bottom());
    else if (name == "margin-y")
        m_margin = QMargins(m_margin.left(), n, m_margin.right(), n);
    else
        return SSkinImgList::SetAttribute(name, value);
    return true;
}

// The frame corners keep their logical size. If the target is narrower or shorter than the two
// margins together, the middle pieces get a negative size and are skipped.
void SSkinImgFrame::Draw(QPainter& painter, const QRect& rect, int state, int alpha) {
    if (m_image.isNull() || rect.isEmpty()) return;
    const QRect src = CellRect(state);
    // Source and destination boundaries are computed below, in logical pixels of the normal
    // picture.
    const QMargins m = m_margin;
    int scale = 1;
    // scale is 2 only when the doubled picture is returned; the logical boundaries below are
    // multiplied by it.
    const QImage& image = SourceFor(painter, scale);
    painter.save();
    // The three opacities multiply; for example, 128 from the call and the default 255 skin alpha
    // halve the current opacity.
    painter.setOpacity(painter.opacity() * (alpha / 255.0) * (m_alpha / 255.0));
    // Nine parts: corners unscaled, edges stretched along their long axis, centre stretched.
    const int sx[4] = {src.left(), src.left() + m.left(), src.left() + src.width() - m.right(),
                       src.left() + src.width()};
    const int sy[4] = {src.top(), src.top() + m.top(), src.top() + src.height() - m.bottom(),
                       src.top() + src.height()};
    const int dx[4] = {rect.left(), rect.left() + m.left(), rect.left() + rect.width() - m.right(),
                       rect.left() + rect.width()};
    const int dy[4] = {rect.top(), rect.top() + m.top(), rect.top() + rect.height() - m.bottom(),
                       rect.top() + rect.height()};
    // row and col index the gaps between the boundary arrays, so pieces run from boundary i to
    // boundary i+1.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // QRect's bottom-right corner is inclusive, hence the minus one. With sx {0,5,25,30}
            // and scale 2, column 0 becomes 0..9, which is 10 pixels wide, matching 5 logical
            // pixels.
            const QRect s(QPoint(sx[col], sy[row]) * scale,
                          QPoint(sx[col + 1], sy[row + 1]) * scale - QPoint(1, 1));
            const QRect d(QPoint(dx[col], dy[row]), QPoint(dx[col + 1] - 1, dy[row + 1] - 1));
            // Pieces with zero or negative size are dropped, for example corners when a margin is
            // 0.
            if (s.width() <= 0 || s.height() <= 0 || d.width() <= 0 || d.height() <= 0) continue;
            // Only the centre tiles; the edge pieces are still stretched.
            if (m_tile && row == 1 && col == 1) {
                QImage tile = image.copy(s);
                // Setting the device pixel ratio makes the brush repeat the piece at its logical
                // size instead of its doubled pixel size.
                tile.setDevicePixelRatio(scale);
                painter.fillRect(d, QBrush(tile));
            } else {
                painter.drawImage(d, image, s);
            }
        }
    }
    painter.restore();
}
