/*
 * Shows one page at a time out of its page children, draws a strip of tabs and switches pages on
 * tab clicks or calls. Pages are found fresh on each call by filtering the child windows, in child
 * order. "cursel" set while loading is kept raw; OnInitFinished corrects it and shows only the
 * selected page. SetCurSel fires a cancelable changing event, then switches visibility, places the
 * pages, repaints and fires the changed event. PlacePages puts the visible page in the content box
 * minus the tab strip.
 */
#include "ui/STabCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/SAttrParse.h"
#include "ui/SSkinPool.h"

struct STabCtrlAttrs {
    // Unparsable text is stored as whatever ParseInt returns, and the attribute always reports
    // success.
    static bool Int(int& slot, const QString& v) {
        slot = sattr::ParseInt(v);
        return true;
    }
};

const SWindowClass& STabCtrl::Class() {
    static const SWindowClass cls(
        "tabctrl", &SWindow::Class(), [] { return new STabCtrl; },
        {
            {"cursel", SAttrEffect::Repaint,
             SAttr<STabCtrl>([](STabCtrl& t, const QString& v, bool loading) {
                 const int index = sattr::ParseInt(v);
                 // Pages do not exist yet while loading, so the index is stored without range
                 // checks or events.
                 if (loading) {
                     t.m_curSel = index;
                     return true;
                 }
                 return t.SetCurSel(index);
             })},
            {"tabheight", SAttrEffect::Relayout,
             SAttr<STabCtrl>([](STabCtrl& t, const QString& v, bool) {
                 return STabCtrlAttrs::Int(t.m_tabHeight, v);
             })},
            {"tabwidth", SAttrEffect::Relayout,
             SAttr<STabCtrl>([](STabCtrl& t, const QString& v, bool) {
                 return STabCtrlAttrs::Int(t.m_tabWidth, v);
             })},
            {"tabalign", SAttrEffect::Relayout,
             SAttr<STabCtrl>([](STabCtrl& t, const QString& v, bool) {
                 const QString a = v.trimmed().toLower();
                 // Any other text, including "top", means 0 (top).
                 t.m_tabAlign = a == "left" ? 1 : a == "bottom" ? 2 : a == "right" ? 3 : 0;
                 return true;
             })},
            {"tabskin", SAttrEffect::Relayout, SAttrSkin(&STabCtrl::m_tabSkin)},
            {"animatesteps", SAttrEffect::Repaint, SAttrIgnored()},
        });
    return cls;
}

STabCtrl::STabCtrl(QWidget* parent) : SWindow(parent) { SetClickable(false); }

std::vector<STabPage*> STabCtrl::Pages() const {
    std::vector<STabPage*> pages;
    for (SWindow* child : Children())
        if (auto* page = dynamic_cast<STabPage*>(child)) pages.push_back(page);
    return pages;
}

int STabCtrl::GetItemCount() const { return static_cast<int>(Pages().size()); }

STabPage* STabCtrl::GetPage(int index) const {
    const auto pages = Pages();
    // Out-of-range indexes give null instead of failing.
    return index >= 0 && index < static_cast<int>(pages.size()) ? pages[index] : nullptr;
}

void STabCtrl::OnInitFinished() {
    const auto pages = Pages();
    // An out-of-range selection falls back to the first page, or to -1 when there are no pages;
    // for example, cursel 5 with 3 pages becomes 0.
    if (m_curSel < 0 || m_curSel >= static_cast<int>(pages.size()))
        m_curSel = pages.empty() ? -1 : 0;
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->SetVisible(static_cast<int>(i) == m_curSel, false);
    m_initialised = true;
}

bool STabCtrl::SetCurSel(int index) {
    const auto pages = Pages();
    if (index < 0 || index >= static_cast<int>(pages.size())) return false;
    // Reselecting the current page succeeds without firing either event.
    if (index == m_curSel) return true;
    EventArgs changing;
    changing.id = sevt::TabSelChanging;
    changing.oldSel = m_curSel;
    changing.newSel = index;
    FireEvent(changing);
    // A handler that cancels leaves the selection and the page visibility unchanged.
    if (changing.cancel) return false;
    const int old = m_curSel;
    m_curSel = index;
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->SetVisible(static_cast<int>(i) == index, false);
    // Placing runs after visibility changes because PlacePages moves only visible pages, so the
    // newly shown page gets its area here.
    PlacePages();
    update();
    EventArgs changed;
    changed.id = sevt::TabSelChanged;
    changed.oldSel = old;
    changed.newSel = index;
    FireEvent(changed);
    return true;
}

bool STabCtrl::SetCurSel(const QString& title) {
    const auto pages = Pages();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->GetTitle() == title) return SetCurSel(static_cast<int>(i));
    return false;
}

QRect STabCtrl::TabRect(int index) const {
    const QRect content = ContentRect();
    const bool horizontalStrip = m_tabAlign == 0 || m_tabAlign == 2;
    // Tabs are laid out one m_tabWidth apart along the strip.
    const int strip = m_tabHeight > 0 ? m_tabHeight : 0;
    if (horizontalStrip) {
        // content.bottom() is inclusive, so the bottom strip starts strip − 1 pixels above it.
        const int y = m_tabAlign == 0 ? content.top() : content.bottom() - strip + 1;
        return QRect(content.left() + index * m_tabWidth, y, m_tabWidth, strip);
    }
    const int x = m_tabAlign == 1 ? content.left() : content.right() - m_tabWidth + 1;
    // Side strips stack tabs at least 30 pixels tall, whatever tabHeight is; a tabHeight of 24
    // still gives 30-pixel tabs.
    return QRect(x, content.top() + index * std::max(strip, 30), m_tabWidth, std::max(strip, 30));
}

void STabCtrl::PlacePages() {
    QRect area = ContentRect();
    // tabHeight="0", or neither tabHeight nor tabSkin: invisible tabs.
    const int strip = m_tabHeight > 0 ? m_tabHeight : (m_tabHeight < 0 && m_tabSkin ? 30 : 0);
    if (strip > 0) {
        if (m_tabAlign == 0)
            area.setTop(area.top() + strip);
        else if (m_tabAlign == 2)
            area.setBottom(area.bottom() - strip);
        else if (m_tabAlign == 1)
            area.setLeft(area.left() + m_tabWidth);
        else
            area.setRight(area.right() - m_tabWidth);
    }
    for (STabPage* page : Pages()) {
        if (!page->IsVisible()) continue;
        page->Move(area);
    }
}

void STabCtrl::UpdateChildrenPosition() {
    // The base layout runs first; the page areas set here then replace whatever it gave the pages.
    SWindow::UpdateChildrenPosition();
    PlacePages();
}

void STabCtrl::OnPaint(QPainter& painter) {
    DrawBackground(painter);
    // Only an explicit positive tabHeight paints tabs.
    if (m_tabHeight <= 0) return;
    const auto pages = Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        const QRect r = TabRect(static_cast<int>(i));
        // The selected tab uses skin state 2 and all others state 0; the title is drawn over the
        // skin.
        if (m_tabSkin) m_tabSkin->Draw(painter, r, static_cast<int>(i) == m_curSel ? 2 : 0);
        DrawText(painter, r, pages[i]->GetTitle());
    }
}

void STabCtrl::mousePressEvent(QMouseEvent* event) {
    if (m_tabHeight > 0) {
        const int count = GetItemCount();
        for (int i = 0; i < count; ++i) {
            // Tabs are hit-tested in page order, and the first tab that contains the point is
            // selected.
            if (TabRect(i).contains(event->position().toPoint())) {
                SetCurSel(i);
                return;
            }
        }
    }
    // Presses outside the tabs are ignored so they go on to the parent widget.
    event->ignore();
}
