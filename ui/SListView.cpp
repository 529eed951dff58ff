/*
 * Shows a virtual list over an adapter, keeping row windows only for positions in view. onChanged
 * recounts the adapter, resets measured heights and resizes the scroll bar, then Refresh recycles
 * rows that left the view. Refresh then takes rows for newly visible positions from a
 * per-view-type pool, binds them through getView and places them in viewport coordinates shifted
 * by the scroll position. In variable-height mode, heights are measured as rows are bound and
 * stored in m_heights, which RowTop and VisibleRange read. Changes arriving while the view is
 * hidden only set m_pendingChange and are applied on show or paint. Selection goes through
 * ChangeSel, which raises a cancelable changing event and then a changed event.
 */
#include "ui/SListView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/SAttrParse.h"
#include "ui/SScrollBar.h"
#include "ui/SSkinPool.h"
#include "ui/SSkinScrollbar.h"

// The class object is built once, on first use. "sbskin" has its own setter because only scrollbar
// skins fit the bar. "wanttab" is accepted and ignored.
const SWindowClass& SListView::Class() {
    static const SWindowClass cls(
        "listview", &SWindow::Class(), [] { return new SListView; },
        {
            {"dividersize", SAttrEffect::Relayout, SAttrInt(&SListView::m_dividerSize, 0, 0)},
            {"dividerskin", SAttrEffect::Repaint,
             SAttrSkin(&SListView::m_dividerSkin, SSkinRule::MayBeMissing)},
            {"itemheight", SAttrEffect::Relayout, SAttrInt(&SListView::m_itemHeight, -1)},
            {"defheight", SAttrEffect::Relayout, SAttrInt(&SListView::m_defHeight, 30, 1)},
            {"sbwid", SAttrEffect::Relayout, SAttrInt(&SListView::m_sbWidth, 10, 0)},
            {"sbskin", SAttrEffect::Repaint,
             SAttr<SListView>([](SListView& l, const QString& v, bool) {
                 // The cast yields null both for a missing skin and for a skin of another type.
                 // The null is still handed to the bar, and the setter then returns false.
                 auto skin =
                     std::dynamic_pointer_cast<SSkinScrollbar>(SSkinPool::GetSkin(v.trimmed()));
                 l.m_scrollBar->SetSkin(skin);
                 return skin != nullptr;
             })},
            {"wanttab", SAttrEffect::Repaint, SAttrIgnored()},
        });
    return cls;
}

// The list itself is not clickable. Rows are children of m_viewport, and the bar sits beside it. A
// scroll change calls Refresh(false), which moves existing rows without rebinding them.
SListView::SListView(QWidget* parent) : SWindow(parent) {
    SetClickable(false);
    setFocusPolicy(Qt::StrongFocus);
    m_viewport = new QWidget(this);
    m_viewport->setAttribute(Qt::WA_NoSystemBackground);
    m_scrollBar = new SScrollBar(this);
    m_scrollBar->hide();
    connect(m_scrollBar, &SScrollBar::valueChanged, this, [this] { Refresh(false); });
}

SListView::~SListView() {
    // Detaches from the adapter so it no longer calls back into this view.
    if (m_adapter) m_adapter->unregisterDataSetObserver(this);
}

bool SListView::InitFromXml(const SXmlNode& node) {
    // The template's itemHeight and defHeight replace the current values only when positive.
    // Missing or invalid ones parse to -1 or 0 and are skipped.
    m_template = node.Child("template");
    if (m_template) {
        const int h = sattr::ParseInt(m_template->Attr("itemHeight", "-1"), -1);
        if (h > 0) m_itemHeight = h;
        const int d = sattr::ParseInt(m_template->Attr("defHeight", "0"), 0);
        if (d > 0) m_defHeight = d;
    }
    return SWindow::InitFromXml(node);
}

// Every row, visible and pooled, is deleted because its view type and content belong to the old
// adapter. The selection is reset without an event.
void SListView::SetAdapter(SAdapterBase* adapter) {
    if (m_adapter) m_adapter->unregisterDataSetObserver(this);
    for (auto& [pos, row] : m_visible) delete row;
    m_visible.clear();
    for (auto& [type, rows] : m_pool)
        for (SItemPanel* row : rows) delete row;
    m_pool.clear();
    m_createdRows = 0;
    m_adapter = adapter;
    m_sel = -1;
    if (m_adapter) {
        m_adapter->registerDataSetObserver(this);
        if (m_template) m_adapter->InitByTemplate(*m_template);
    }
    // Cleared so that onChanged decides afresh. If the view is hidden, onChanged sets it again.
    m_pendingChange = false;
    onChanged();
}

int SListView::ViewportWidth() const { return m_viewport->width(); }
int SListView::ViewportHeight() const { return m_viewport->height(); }

// In fixed mode every row has the same height. In variable mode a position outside m_heights falls
// back to defHeight.
int SListView::RowHeight(int position) const {
    if (m_itemHeight > 0) return m_itemHeight;
    return position >= 0 && position < static_cast<int>(m_heights.size()) ? m_heights[position]
                                                                          : m_defHeight;
}

int SListView::RowTop(int position) const {
    // With itemHeight 30 and divider 2, row 3 starts at 3 × 32 = 96.
    if (m_itemHeight > 0) return position * (m_itemHeight + m_dividerSize);
    int top = 0;
    // Adds each earlier row plus its divider, so the cost grows with position.
    for (int i = 0; i < position && i < static_cast<int>(m_heights.size()); ++i)
        top += m_heights[i] + m_dividerSize;
    return top;
}

QRect SListView::ItemRect(int position) const {
    return QRect(0, RowTop(position), ViewportWidth(), RowHeight(position));
}

// Dividers lie only between rows, so one is taken off. Three rows of 30 with divider 2 give 94.
int SListView::ContentHeight() const {
    if (m_count <= 0) return 0;
    if (m_itemHeight > 0) return m_count * (m_itemHeight + m_dividerSize) - m_dividerSize;
    int total = 0;
    for (int i = 0; i < m_count; ++i) total += RowHeight(i) + m_dividerSize;
    return total - m_dividerSize;
}

// Returns the rows that overlap the pixel range [scroll, scroll + viewport height). With pitch 32,
// scroll 40 and height 100, first = 40/32 = 1 and last = 139/32 = 4. Both are capped at the last
// row.
std::pair<int, int> SListView::VisibleRange() const {
    if (m_count <= 0 || ViewportHeight() <= 0) return {0, -1};
    const int top = GetScrollPos();
    const int bottom = top + ViewportHeight();
    if (m_itemHeight > 0) {
        const int pitch = m_itemHeight + m_dividerSize;
        const int first = std::min(m_count - 1, top / pitch);
        const int last = std::min(m_count - 1, (bottom - 1) / pitch);
        return {first, last};
    }
    // The variable-height scan stops at the first row that starts at or below the bottom edge.
    int first = -1, last = -1, y = 0;
    for (int i = 0; i < m_count; ++i) {
        const int h = RowHeight(i);
        if (y + h > top && first < 0) first = i;
        if (y < bottom)
            last = i;
        else
            break;
        y += h + m_dividerSize;
    }
    // No row reaches past the scroll position, so the range is empty.
    if (first < 0) return {0, -1};
    return {first, last};
}

int SListView::GetScrollPos() const { return m_scrollBar->value(); }

void SListView::SetScrollPos(int pos) { m_scrollBar->setValue(pos); }

std::pair<int, int> SListView::GetScrollRange() const {
    return {m_scrollBar->minimum(), m_scrollBar->maximum()};
}

// The bar appears only when the content is taller than the content box, and the viewport then
// narrows by m_sbWidth. Signals are blocked because setRange may clamp the value, which would
// otherwise trigger Refresh in the middle of the update. Callers refresh afterwards.
void SListView::UpdateScrollBar() {
    const QRect content = ContentRect();
    const int total = ContentHeight();
    const bool need = total > content.height();
    const int sb = need ? m_sbWidth : 0;
    m_viewport->setGeometry(content.left(), content.top(), std::max(0, content.width() - sb),
                            content.height());
    // Without a bar, sb is 0 and the bar gets a zero-width rectangle at the right edge.
    m_scrollBar->setGeometry(content.right() - sb + 1, content.top(), sb, content.height());
    m_scrollBar->blockSignals(true);
    m_scrollBar->setRange(0, std::max(0, total - content.height()));
    m_scrollBar->setPageStep(std::max(1, content.height()));
    m_scrollBar->setSingleStep(m_itemHeight > 0 ? m_itemHeight : m_defHeight);
    m_scrollBar->blockSignals(false);
    m_scrollBar->setVisible(need);
}

// Reuses the most recently pooled row of that type when there is one. Otherwise it creates a row
// under the viewport. m_createdRows is reset only by SetAdapter.
SItemPanel* SListView::TakeRow(int viewType) {
    auto& pool = m_pool[viewType];
    if (!pool.empty()) {
        SItemPanel* row = pool.back();
        pool.pop_back();
        return row;
    }
    auto* row = new SItemPanel(this, m_viewport);
    row->SetViewType(viewType);
    ++m_createdRows;
    return row;
}

// The row is hidden and its index cleared so it no longer claims a position. It is then kept in
// its type's pool rather than deleted.
void SListView::RecycleRow(int position) {
    auto it = m_visible.find(position);
    if (it == m_visible.end()) return;
    SItemPanel* row = it->second;
    row->hide();
    row->SetItemIndex(-1);
    m_pool[row->ViewType()].push_back(row);
    m_visible.erase(it);
}

// The index and check state are set before getView runs. Heights are measured only in variable
// mode, with a floor of 1 so each row advances RowTop and VisibleRange.
void SListView::Bind(SItemPanel* row, int position) {
    row->SetItemIndex(position);
    row->SetCheck(position == m_sel);
    if (m_adapter) {
        static const SXmlNode emptyTemplate;
        m_adapter->getView(position, row, m_template ? *m_template : emptyTemplate);
        if (m_itemHeight <= 0 && position < static_cast<int>(m_heights.size())) {
            const QSize desired =
                m_adapter->getViewDesiredSize(position, row, ViewportWidth(), m_defHeight);
            m_heights[position] = std::max(1, desired.height());
        }
    }
}

// Without an adapter every row is recycled. The post-increment moves the iterator on before
// RecycleRow erases its entry.
void SListView::Refresh(bool rebindAll) {
    if (!m_adapter) {
        for (auto it = m_visible.begin(); it != m_visible.end();) RecycleRow((it++)->first);
        return;
    }
    const auto [first, last] = VisibleRange();
    // Positions are collected first because RecycleRow erases from m_visible, which must not
    // happen while iterating it.
    std::vector<int> leaving;
    for (const auto& [pos, row] : m_visible)
        if (pos < first || pos > last) leaving.push_back(pos);
    for (int pos : leaving) RecycleRow(pos);

    const int scroll = GetScrollPos();
    for (int pos = first; pos <= last; ++pos) {
        // The selected row is asked for its type with state 2. If the adapter gives it a different
        // type, the old row is recycled and a row of the new type is taken and bound.
        const int state = (pos == m_sel ? 2 : 0);
        const int type = m_adapter->getItemViewType(pos, state);
        SItemPanel* row = nullptr;
        if (auto it = m_visible.find(pos); it != m_visible.end()) {
            row = it->second;
            if (row->ViewType() != type) {
                RecycleRow(pos);
                row = nullptr;
            }
        }
        if (!row) {
            row = TakeRow(type);
            Bind(row, pos);
            m_visible[pos] = row;
        } else if (rebindAll) {
            Bind(row, pos);
        }
        // ItemRect is in content coordinates. Subtracting the scroll position gives viewport
        // coordinates.
        row->Move(ItemRect(pos).translated(0, -scroll));
        row->show();
    }
    update();
}

SItemPanel* SListView::GetItemPanel(int position) const {
    auto it = m_visible.find(position);
    return it == m_visible.end() ? nullptr : it->second;
}

std::vector<SItemPanel*> SListView::VisibleRows() const {
    std::vector<SItemPanel*> rows;
    for (const auto& [pos, row] : m_visible) rows.push_back(row);
    return rows;
}

// Work is deferred while the view is not visible relative to its top-level window, unless it is
// that window. showEvent or OnPaint later runs onChanged.
void SListView::onChanged() {
    if (!isVisibleTo(window()) && window() != this) {
        m_pendingChange = true;
        return;
    }
    m_pendingChange = false;
    m_count = m_adapter ? std::max(0, m_adapter->getCount()) : 0;
    if (m_sel >= m_count) m_sel = -1;  // silently
    // Heights restart at defHeight for the new count and are re-measured as rows are bound.
    if (m_itemHeight <= 0) m_heights.assign(m_count, m_defHeight);
    UpdateScrollBar();
    Refresh(true);
}

// Only marks the data stale and asks for a repaint. OnPaint reloads if the view is visible.
void SListView::onInvalidated() {
    m_pendingChange = true;
    update();
}

// Only a row in view is rebound. Other positions pick up the new data when next bound. The row is
// moved because its measured height may have changed.
void SListView::onItemChanged(int position) {
    SItemPanel* row = GetItemPanel(position);
    if (!row) return;
    Bind(row, position);
    row->Move(ItemRect(position).translated(0, -GetScrollPos()));
}

// -1 clears the selection. Picking the current index succeeds without events. A handler may set
// cancel on the changing event to veto the change. Only visible rows are re-checked here, and
// others get their check state in Bind.
bool SListView::ChangeSel(int index, bool notify) {
    if (index < -1 || index >= m_count) return false;
    if (index == m_sel) return true;
    if (notify) {
        EventArgs changing;
        changing.id = sevt::LvSelChanging;
        changing.oldSel = m_sel;
        changing.newSel = index;
        FireEvent(changing);
        if (changing.cancel) return false;
    }
    const int old = m_sel;
    m_sel = index;
    if (SItemPanel* row = GetItemPanel(old)) row->SetCheck(false);
    if (SItemPanel* row = GetItemPanel(index)) row->SetCheck(true);
    if (notify) {
        EventArgs changed;
        changed.id = sevt::LvSelChanged;
        changed.oldSel = old;
        changed.newSel = index;
        FireEvent(changed);
    }
    return true;
}

// ChangeSel's result is not passed on, so a refused index or a cancelled change goes unreported.
void SListView::SetSel(int index, bool notify) {
    // A hidden view defers its recount until shown; the selection is still
    // kept in step with the adapter's current rows.
    if (m_pendingChange && m_adapter) m_count = std::max(0, m_adapter->getCount());
    ChangeSel(index, notify);
}

// Scrolls the least amount needed. A row above the view is aligned to the top and a row below to
// the bottom. A row spanning 300-329 with scroll 0 and height 200 gives scroll 130.
void SListView::EnsureVisible(int position) {
    if (position < 0 || position >= m_count) return;
    const QRect r = ItemRect(position);
    const int top = GetScrollPos();
    if (r.top() < top)
        SetScrollPos(r.top());
    else if (r.bottom() >= top + ViewportHeight())
        SetScrollPos(r.bottom() - ViewportHeight() + 1);
}

// Takes focus so that navigation keys reach the list after a click in a row.
void SListView::OnRowPressed(SItemPanel* row) {
    setFocus(Qt::MouseFocusReason);
    ChangeSel(row->GetItemIndex(), true);
}

void SListView::OnRowDoubleClicked(SItemPanel* row) {
    EventArgs args;
    args.id = sevt::LvItemDblClick;
    args.newSel = row->GetItemIndex();
    FireEvent(args);
}

// Wraps the row's event as an OfPanel event pointing at the original. The handled flag from the
// host goes back to the row.
bool SListView::OnRowEvent(SItemPanel*, EventArgs& args) {
    EventArgs wrapped;
    wrapped.id = sevt::OfPanel;
    wrapped.inner = &args;
    wrapped.oldSel = args.oldSel;
    wrapped.newSel = args.newSel;
    FireEvent(wrapped);
    return wrapped.handled;
}

void SListView::OnSize() {
    UpdateScrollBar();
    Refresh(true);
}

// A deferred change is applied before drawing. Each divider goes just below a visible row.
// ItemRect is shifted by the viewport's position and the scroll to reach list coordinates.
void SListView::OnPaint(QPainter& painter) {
    if (m_pendingChange && isVisible()) onChanged();
    DrawBackground(painter);
    if (m_dividerSize <= 0 || !m_dividerSkin) return;
    const int scroll = GetScrollPos();
    for (const auto& [pos, row] : m_visible) {
        const QRect r = ItemRect(pos).translated(m_viewport->pos()).translated(0, -scroll);
        m_dividerSkin->Draw(painter, QRect(r.left(), r.bottom() + 1, r.width(), m_dividerSize), 0);
    }
}

// A notch is 120 units, and integer division drops smaller deltas. One notch up with defHeight 30
// scrolls up 90 pixels.
void SListView::wheelEvent(QWheelEvent* event) {
    const int step = (m_itemHeight > 0 ? m_itemHeight : m_defHeight) * 3;
    SetScrollPos(GetScrollPos() - event->angleDelta().y() / 120 * step);
    event->accept();
}

// page is the number of rows per viewport: height 200 with pitch 32 gives 6. With no selection
// (-1), Up and Down both give 0, and PageDown gives page.
int SListView::KeyTarget(int key) const {
    const int pitch = std::max(1, (m_itemHeight > 0 ? m_itemHeight + m_dividerSize : m_defHeight));
    const int page = std::max(1, ViewportHeight() / pitch);
    switch (key) {
        case Qt::Key_Up:
            return std::max(0, m_sel - 1);
        case Qt::Key_Down:
            return std::min(m_count - 1, m_sel + 1);
        case Qt::Key_PageUp:
            return std::max(0, m_sel - page);
        case Qt::Key_PageDown:
            return std::min(m_count - 1, std::max(0, m_sel) + page);
        case Qt::Key_Home:
            return 0;
        case Qt::Key_End:
            return m_count - 1;
        default:
            return kNotANavigationKey;
    }
}

// In an empty list every key goes to the host. If no handler takes the KeyDown event, the base
// class gets the key. A vetoed selection change leaves the scroll as it is.
void SListView::keyPressEvent(QKeyEvent* event) {
    const int target = m_count > 0 ? KeyTarget(event->key()) : kNotANavigationKey;
    if (target == kNotANavigationKey) {
        // Other keys are the host's to act on (Delete removes the selected row).
        EventArgs key;
        key.id = sevt::KeyDown;
        key.value = event->key();
        key.extra = static_cast<intptr_t>(event->modifiers());
        if (!FireEvent(key)) SWindow::keyPressEvent(event);
        return;
    }
    if (ChangeSel(target, true)) EnsureVisible(target);
}

// Applies a change that arrived while the view was hidden.
void SListView::showEvent(QShowEvent* event) {
    SWindow::showEvent(event);
    if (m_pendingChange) onChanged();
}
