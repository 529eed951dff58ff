#pragma once
// What the list operations (CImgListOps) need the main window to do with its
// rows, pages and selection. Row i of the file list always shows list entry i
// and estimator task i: rows are added, removed and cleared only through these
// calls, together with the entries and tasks.
//
// Threads: window thread only, like everything that calls it.

#include <string>

struct ImgItem;

// The texts of a row that is not ready yet.
inline constexpr wchar_t kRowLoadingText[] = L"加载中...";     // dimensions and size, until loaded
inline constexpr wchar_t kRowEstimatingText[] = L"计算中...";  // estimate, until its size arrives

// The main tab's pages: the empty page inviting to add files, the list page.
enum class MainPage { Empty = 0, Operation = 1 };

class IListWindow {
public:
    virtual ~IListWindow() = default;

    virtual void ShowPage(MainPage page) = 0;
    // Appends a row for a new, not yet loaded entry: key `key`, name
    // item.fileName, dimension and size texts kRowLoadingText, estimate
    // kRowEstimatingText, state "not loaded". The views may wait for the
    // next SelectRow to show it.
    virtual void AddRow(const std::wstring& key, const ImgItem& item) = 0;
    // Row `index` now shows the loaded entry: its name, dimensions
    // (FormatDimensions), size text, estimate kRowEstimatingText, state
    // "loaded"; the key becomes the entry's srcPath. Both views redraw that
    // row; the selection stays.
    virtual void FillRow(int index, const ImgItem& entry) = 0;
    virtual void RemoveRow(int index) = 0;
    virtual void RemoveAllRows() = 0;
    // -1 when nothing is selected.
    virtual int SelectedRow() const = 0;
    // Selects `index` (-1 none) in both views, which take every row added
    // so far.
    virtual void SelectRow(int index) = 0;
    virtual void RefreshPreview() = 0;
    // The list header's count text.
    virtual void UpdateHeader() = 0;
};
