#include "ui/STileView.h"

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
        m_itemWidth = std::max(1, sattr::ParseInt(tmpl->Attr("itemWidth", "100"), 100));
        m_tileHeight = std::max(1, sattr::ParseInt(tmpl->Attr("itemHeight", "100"), 100));
    }
    const bool ok = SListView::InitFromXml(node);
    m_itemHeight = m_tileHeight;  // fixed cells
    return ok;
}

int STileView::Columns() const {
    return std::max(1, ViewportWidth() / (m_itemWidth + m_marginSize));
}

QRect STileView::ItemRect(int position) const {
    const int cols = Columns();
    const int row = position / cols, col = position % cols;
    return QRect(m_marginSize + col * (m_itemWidth + m_marginSize),
                 m_marginSize + row * (m_tileHeight + m_marginSize), m_itemWidth, m_tileHeight);
}

int STileView::ContentHeight() const {
    const int count = GetCount();
    if (count <= 0) return 0;
    const int rows = (count + Columns() - 1) / Columns();
    return m_marginSize + rows * (m_tileHeight + m_marginSize);
}

std::pair<int, int> STileView::VisibleRange() const {
    const int count = GetCount();
    if (count <= 0 || ViewportHeight() <= 0) return {0, -1};
    const int pitch = m_tileHeight + m_marginSize;
    const int top = GetScrollPos();
    const int firstRow = std::max(0, (top - m_marginSize) / pitch);
    const int lastRow = std::max(0, (top + ViewportHeight() - 1 - m_marginSize) / pitch);
    const int cols = Columns();
    return {std::min(count - 1, firstRow * cols), std::min(count - 1, (lastRow + 1) * cols - 1)};
}
