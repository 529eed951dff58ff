/*
 * Lays the list view out as a grid of equal tiles. InitFromXml takes the tile size from the
 * <template> child. Columns then feeds the overrides of SListView's geometry and key hooks:
 * ItemRect, ContentHeight, VisibleRange and KeyTarget. All of them share the same pitch of tile
 * size plus margin.
 */
#include "ui/STileView.h"

#include <algorithm>

#include "ui/SAttrParse.h"

const SWindowClass& STileView::Class() {
    static const SWindowClass cls(
        "tileview", &SListView::Class(), [] { return new STileView; },
        {
            {"marginsize", SAttrEffect::Relayout, SAttrInt(&STileView::m_marginSize, 0, 0)},
        });
    return cls;
}

STileView::STileView(QWidget* parent) : SListView(parent) {}

bool STileView::InitFromXml(const SXmlNode& node) {
    if (SXmlNodePtr tmpl = node.Child("template")) {
        // Both sizes default to 100 and are clamped to at least 1, so the divisions in Columns and
        // the row pitch never see zero.
        m_itemWidth = std::max(1, sattr::ParseInt(tmpl->Attr("itemWidth", "100"), 100));
        m_tileHeight = std::max(1, sattr::ParseInt(tmpl->Attr("itemHeight", "100"), 100));
    }
    const bool ok = SListView::InitFromXml(node);
    // The row height is set after the base class has read the node, so the tile height wins over
    // whatever the base class set.
    m_itemHeight = m_tileHeight;  // fixed cells
    return ok;
}

int STileView::Columns() const {
    // Example: viewport width 330, itemWidth 100, marginSize 10 gives 330/110 = 3 columns. A
    // viewport narrower than one tile still gives 1.
    return std::max(1, ViewportWidth() / (m_itemWidth + m_marginSize));
}

// In a grid Left/Right step one tile and Up/Down one line of tiles; a page
// is the lines in view.
int STileView::KeyTarget(int key) const {
    const int count = GetCount(), sel = CurrentSel(), cols = Columns();
    const int lines = std::max(1, ViewportHeight() / std::max(1, m_tileHeight + m_marginSize));
    switch (key) {
        case Qt::Key_Left:
            return std::max(0, sel - 1);
        case Qt::Key_Right:
            return std::min(count - 1, sel + 1);
        case Qt::Key_Up:
            // With no selection, Up and Down go to item 0. A move that would leave the grid keeps
            // the current item, e.g. Down from item 7 of 9 in 3 columns stays on 7.
            return sel < 0 ? 0 : sel - cols >= 0 ? sel - cols : sel;
        case Qt::Key_Down:
            return sel < 0 ? 0 : sel + cols < count ? sel + cols : sel;
        case Qt::Key_PageUp:
            return std::max(0, sel - cols * lines);
        case Qt::Key_PageDown:
            // With no selection, paging starts from item 0. With an empty list, Right and PageDown
            // give -1.
            return std::min(count - 1, std::max(0, sel) + cols * lines);
        default:
            return SListView::KeyTarget(key);
    }
}

QRect STileView::ItemRect(int position) const {
    const int cols = Columns();
    // Example with 3 columns, margin 10 and 100×100 tiles: position 4 is row 1, column 1, so it
    // gets QRect(120, 120, 100, 100).
    const int row = position / cols, col = position % cols;
    return QRect(m_marginSize + col * (m_itemWidth + m_marginSize),
                 m_marginSize + row * (m_tileHeight + m_marginSize), m_itemWidth, m_tileHeight);
}

int STileView::ContentHeight() const {
    const int count = GetCount();
    if (count <= 0) return 0;
    // Rows round up, e.g. 7 items in 3 columns give 3 rows and 10 + 3·110 = 340.
    const int rows = (count + Columns() - 1) / Columns();
    return m_marginSize + rows * (m_tileHeight + m_marginSize);
}

std::pair<int, int> STileView::VisibleRange() const {
    const int count = GetCount();
    // The empty range {0, -1} means nothing is visible.
    if (count <= 0 || ViewportHeight() <= 0) return {0, -1};
    const int pitch = m_tileHeight + m_marginSize;
    const int top = GetScrollPos();
    // Example: scroll 115, viewport height 200, margin 10, pitch 110. The first row is 105/110 = 0
    // and the last row is 304/110 = 2, so with 3 columns items 0..8 are returned, clipped to
    // count-1.
    const int firstRow = std::max(0, (top - m_marginSize) / pitch);
    const int lastRow = std::max(0, (top + ViewportHeight() - 1 - m_marginSize) / pitch);
    const int cols = Columns();
    return {std::min(count - 1, firstRow * cols), std::min(count - 1, (lastRow + 1) * cols - 1)};
}
