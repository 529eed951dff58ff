#pragma once
// The two views of the file list on the operation page (details list and
// thumbnail grid, one of them shown): their adapters attached, the header
// text and alignment, the selection kept in step across both views, and the
// style toggle. Window thread only. The host, the adapters and the list must
// outlive this object; Attach looks the controls up once.

#include <string>

class CAdapterFileList;
class CAdapterThumGrid;
class CImgItemList;
class IListItemClickListener;
class SHostWnd;
class SListView;
class STileView;
class STabCtrl;
class SWindow;

class CFileListViews {
public:
    CFileListViews(CAdapterFileList& files, CAdapterThumGrid& thumbs)
        : m_files(files), m_thumbs(thumbs) {}
    ~CFileListViews();

    // Finds the views and attaches the adapters (the grid reads `list`);
    // false when a control is missing from the layout.
    bool Attach(SHostWnd& host, const CImgItemList& list, IListItemClickListener* listener);
    // Detaches the adapters (before the window's controls go).
    void Detach();

    // "源图片文件（%d个）" and the header moved in line with the rows (a shown
    // scroll bar narrows them).
    void UpdateHeader();
    // The whole list's estimated total beside the count (CBatchTotal's text
    // over the details list's rows); hidden while there is nothing to sum.
    void UpdateTotal();
    // Both views take the adapters' rows as they are now and select `index`,
    // without raising their selection events.
    void SyncSelection(int index);
    // Row `index` changed: both views redraw it (every row when it is the
    // last one: the rows' buttons wait for the last row to load).
    void RowChanged(int index);
    // Switches between the details list and the grid.
    void ToggleStyle();
    // A key the focused view did not use: Delete asks to remove the selected
    // row, as the row's remove button would (and only when that button could
    // be pressed: every row loaded). True when the key was Delete.
    bool OnKey(int key);
    // The details list's selected row; -1 for none.
    int SelectedRow() const;

    SListView* ListView() const { return m_list; }
    STileView* TileView() const { return m_grid; }

private:
    CAdapterFileList& m_files;
    CAdapterThumGrid& m_thumbs;
    const CImgItemList* m_model = nullptr;
    IListItemClickListener* m_listener = nullptr;
    SListView* m_list = nullptr;
    STileView* m_grid = nullptr;
    STabCtrl* m_styleTab = nullptr;
    SWindow* m_styleButton = nullptr;
    SWindow* m_header = nullptr;
    SWindow* m_count = nullptr;
    SWindow* m_total = nullptr;
};
