#pragma once
// Opens the compare window for a list row (a double-click on the row or on
// the preview): the row's entry with the window's current settings. One
// compare window at a time; a closed one is replaced by a new one on the
// next open.
//
// Window thread only. The main window outlives this object; the compare
// window it owns is closed (its worker stopped) when this object goes.

#include <memory>

class CCompareDlg;
class IMainWindowParts;

class CCompareOpener {
public:
    explicit CCompareOpener(IMainWindowParts& window);
    ~CCompareOpener();
    CCompareOpener(const CCompareOpener&) = delete;
    CCompareOpener& operator=(const CCompareOpener&) = delete;

    // False when `row` holds no loaded entry (nothing to compare yet).
    bool Open(int row);
    // The compare window shown now; null when none.
    CCompareDlg* Window() const;

private:
    IMainWindowParts& m_window;
    std::unique_ptr<CCompareDlg> m_dialog;
};
