#pragma once
// The main window's list operations, without the window: adding files and
// folders (with the report texts of an add gesture), removing entries, the
// failed-load removal, clearing, and refreshing the settings snapshot. Each
// keeps the list entry, its estimator task and its row at the same index.
//
// Threads: window thread only. The window owns this object beside the list,
// the estimator and the event manager, which must outlive it.
//
// The main window's part (window thread):
//  - members in this order: the list, the estimator and the event manager
//    (both given the window's message handle), this object (given the window
//    as IListWindow and its own ImgSettings, whose operation is
//    Operation::Zip); events.clearList runs ClearList, events.closeWindow
//    closes the window for good.
//  - handlers: ItemLoaded -> OnItemLoaded; EventDone -> its own part (overlay, progress
//    dialog, MakeResultView(events.LastOutcome()) for a run), then
//    events.OnEventDone; ImageDone progress; PreviewReady preview; SizeKnown
//    the row's estimate (FormatSize, empty for -1); ErrorText the tip;
//    ItemFailed the row marked failed.
//  - gestures: the pickers and the drop call AddPickedFiles, AddPickedFolders
//    or AddDropped and show the text returned; selection and level changes
//    call RefreshSettings; a confirmed removal calls RemoveItem.
//  - teardown: the window is destroyed first (its handle then answers 0),
//    then this object, the event manager and the estimator, never inside a
//    message handler (a worker waiting for that handler would be waited for).

#include <string>
#include <unordered_set>
#include <vector>

#include "batch/IImgEvtQueue.h"
#include "model/ImgSettings.h"

class CImgEvtManager;
class CImgItemList;
class CPreZipManager;
class IListWindow;
struct ImgItem;

class CImgListOps : public IListOps {
public:
    // `settings` is the window's own record, which its controls edit.
    CImgListOps(CImgItemList& list, CPreZipManager& estimator, CImgEvtManager& events,
                IListWindow& window, ImgSettings& settings, std::wstring tempDir);

    // True when `path` is listed afterwards: added (row, task and load queued)
    // or already there (selected; a camera-raw file whose entry now names its
    // converted PNG counts too). False for an unsupported extension, which is
    // counted in unsupportedCount. Within an add gesture (or a folder scan)
    // the selection, preview, settings and header follow when it ends.
    // `subFolder`: the file's folder below a folder being added
    // (ImgItem::subFolder).
    bool AddFile(const std::wstring& path, const std::wstring& subFolder = {});
    // Walks `folder` and its sub-folders, each folder's names in byte order
    // (sub-folders where their names fall), passes every plain file (also through a link) to
    // AddFile and returns how many it met. Special files (FIFOs, sockets, devices) and dangling
    // links are skipped; a folder reached twice (a link back to an ancestor) is walked once; an
    // unreadable folder counts 0.
    int ScanFolder(const std::wstring& folder);

    // The add gestures. Each resets unsupportedCount, adds, and returns the
    // text to show in the tip dialog (empty: none).
    std::wstring AddPickedFiles(const std::vector<std::wstring>& paths);
    std::wstring AddPickedFolders(const std::vector<std::wstring>& folders);
    // Files and folders mixed, in drop order.
    std::wstring AddDropped(const std::vector<std::wstring>& paths);

    // After the user confirmed: entry, task and row `index` go.
    void RemoveItem(int index) override;
    // The load of `path` failed: its entry (still listed under that path),
    // task and row go.
    void RemoveFailedItem(const std::wstring& path);
    // Entries (and the temp and zip folders' files), tasks and rows go; the
    // empty page shows. The event manager's clear and exit run it.
    void ClearList() override;
    // The settings snapshot follows the selected row; the settings worker
    // picks the change up (estimation at the current level, preview).
    void RefreshSettings() override;

    // The handler of ItemLoaded: `path` is the entry's srcPath after loading.
    void OnItemLoaded(const std::wstring& path, bool loaded) override;

    int unsupportedCount = 0;  // files refused during the current add gesture

private:
    class Gesture;

    void AfterRemoval(int selected);
    void FinishGesture();
    // The index of the entry added from `path` (IndexOfAdded), -1 when none.
    int FindAdded(const std::wstring& path);
    void NoteListed(const ImgItem& entry);

    CImgItemList& m_list;
    CPreZipManager& m_estimator;
    CImgEvtManager& m_events;
    IListWindow& m_window;
    ImgSettings& m_settings;
    const std::wstring m_tempDir;

    int m_gestureDepth = 0;
    int m_selectAtEnd = -1;      // the row the gesture selects when it ends
    bool m_loadsQueued = false;  // the gesture queued loads: start them when it ends
    // Every path an entry was listed under (added, source, converted PNG),
    // and how many entries that was made from.
    std::unordered_set<std::wstring> m_listedPaths;
    int m_listedCount = 0;
    int m_nextLoadHint = 0;  // the entry likely to finish loading next
};
