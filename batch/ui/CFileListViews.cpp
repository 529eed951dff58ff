/*
 * Connects the file list's two views to their adapters and keeps them in step. Attach looks up the
 * controls by name once and gives the details list and the grid their adapters. After that, every
 * method works only through those cached pointers and skips any control that was not found.
 * Changes, selection and deletion go to both adapters, so both views redraw; the grid reads the
 * shared CImgItemList and the details list reads its own rows. Detach must run before the window's
 * controls are destroyed, and the destructor calls it as well.
 */
#include "batch/ui/CFileListViews.h"

#include <QCoreApplication>

#include "batch/ui/CAdapterFileList.h"
#include "batch/ui/CAdapterThumGrid.h"
#include "batch/ui/IListItemClickListener.h"
#include "model/CImgItemList.h"
#include "ui/SHostWnd.h"
#include "ui/SListView.h"
#include "ui/STabCtrl.h"
#include "ui/STileView.h"

namespace {
// Pages of the style tab: the grid is page 0 and the details list is page 1.
constexpr int kGridPage = 0;
constexpr int kListPage = 1;
}  // namespace

CFileListViews::~CFileListViews() { Detach(); }

// Every lookup runs even when an earlier one fails, so adapters are attached to whichever views
// exist. The result is true only when all seven controls were found.
bool CFileListViews::Attach(SHostWnd& host, const CImgItemList& list,
                            IListItemClickListener* listener) {
    m_model = &list;
    m_listener = listener;
    m_list = host.FindChildByName2<SListView>(QStringLiteral("lv_test1"));
    m_grid = host.FindChildByName2<STileView>(QStringLiteral("tv_thumb"));
    m_styleTab = host.FindChildByName2<STabCtrl>(QStringLiteral("tab_listStyle"));
    m_styleButton = host.FindChildByName(QStringLiteral("btn_listStyleChange"));
    m_header = host.FindChildByName(QStringLiteral("header_lv"));
    m_count = host.FindChildByName(QStringLiteral("text_filenum1"));
    m_total = host.FindChildByName(QStringLiteral("text_batchTotal"));
    m_files.SetListener(listener);
    m_thumbs.SetModel(&list);
    m_thumbs.SetListener(listener);
    // The adapters are attached only after both have their listener and the grid has its model.
    if (m_list) m_list->SetAdapter(&m_files);
    if (m_grid) m_grid->SetAdapter(&m_thumbs);
    return m_list && m_grid && m_styleTab && m_styleButton && m_header && m_count && m_total;
}

void CFileListViews::Detach() {
    // Each view drops its adapter before its pointer is cleared, so it stops calling into m_files
    // or m_thumbs. A second Detach finds null pointers and does nothing.
    if (m_list) m_list->SetAdapter(nullptr);
    if (m_grid) m_grid->SetAdapter(nullptr);
    m_list = nullptr;
    m_grid = nullptr;
}

void CFileListViews::UpdateHeader() {
    if (m_count && m_model)
        m_count->SetWindowText(
            QCoreApplication::translate("window", "源图片文件（%1个）").arg(m_model->Count()));
    // Aligning the header needs both the header and the details list; the count text above does
    // not.
    if (!m_header || !m_list) return;
    // The range's upper end is what the content exceeds the view by.
    const bool scrolling = m_list->GetScrollRange().second > 0;
    m_header->SetAttribute(QStringLiteral("pos"), scrolling ? QStringLiteral("0,[0,-15,[40")
                                                            : QStringLiteral("0,[0,-0,[40"));
    m_header->SetAttribute(QStringLiteral("padding"),
                           scrolling ? QStringLiteral("0,0,-1,0") : QStringLiteral("0,0,-2,0"));
}

// An empty total text, when there is nothing to sum, clears the tooltip and hides the label.
void CFileListViews::UpdateTotal() {
    if (!m_total) return;
    const QString text = QString::fromStdWString(m_files.Total().Text());
    // Most calls (one per estimate) change nothing: no relayout for those.
    if (text == m_total->GetWindowText()) return;
    m_total->SetWindowText(text);
    m_total->SetToolTipText(
        text.isEmpty()
            ? QString()
            : QCoreApplication::translate("window", "整个列表在当前效果级别下的原大小与预计大小"));
    m_total->SetVisible(!text.isEmpty());
}

void CFileListViews::SyncSelection(int index) {
    // The views count the rows first: a row added since they last looked can
    // be selected.
    m_files.notifyDataSetChanged();
    m_thumbs.notifyDataSetChanged();
    if (m_list) m_list->SetSel(index);
    if (m_grid) m_grid->SetSel(index);
}

// With 5 rows, index 4 is the last row: its load changes every row's button state, so both views
// redraw all rows. Index 2 redraws only row 2 in each view. The last index is taken from the
// details list's row count for both views.
void CFileListViews::RowChanged(int index) {
    if (index == m_files.getCount() - 1) {
        m_files.notifyDataSetChanged();
        m_thumbs.notifyDataSetChanged();
        return;
    }
    m_files.notifyItemDataChanged(index);
    m_thumbs.notifyItemDataChanged(index);
}

void CFileListViews::ToggleStyle() {
    if (!m_styleTab) return;
    // Any page other than the list page, including the grid, switches to the list. The button's
    // skin is set to show the style a further click would switch to. Only the adapter of the page
    // now shown is refreshed.
    if (m_styleTab->GetCurSel() == kListPage) {
        m_styleTab->SetCurSel(kGridPage);
        if (m_styleButton)
            m_styleButton->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.btn.list"));
        m_thumbs.notifyDataSetChanged();
        return;
    }
    m_styleTab->SetCurSel(kListPage);
    if (m_styleButton)
        m_styleButton->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.btn.thumbnail"));
    m_files.notifyDataSetChanged();
}

bool CFileListViews::OnKey(int key) {
    // Only Delete is consumed. Delete returns true even when nothing is removed: no listener, no
    // selection, a row out of range, or the last entry not yet loaded.
    if (key != Qt::Key_Delete) return false;
    const int row = SelectedRow();
    const int count = m_model ? m_model->Count() : 0;
    // A null model gives count 0, so the row check returns first and m_model is never
    // dereferenced.
    if (!m_listener || row < 0 || row >= count || !m_model->At(count - 1).loaded) return true;
    // The row comes from the details list's selection, even while the grid is the page shown.
    if (m_listener->OnItemRemove(row)) m_thumbs.notifyDataSetChanged();
    return true;
}

int CFileListViews::SelectedRow() const { return m_list ? m_list->GetSel() : -1; }
