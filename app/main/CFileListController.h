#pragma once
// The main window's side of the file list: the handlers of the workers'
// messages (entry loaded, event done, image done, preview ready, size known,
// error text), the settings snapshot refresh, removing entries, clearing the
// list, the selection and effect-level changes, and the clear and close
// gestures with the loading overlay. The list's jobs go through the event
// queue and the estimator's task list (interfaces their classes implement);
// without a queue, clearing and closing happen at once.
//
// Window thread only. Everything passed in outlives this object.

#include <cstdint>
#include <string>

#include "batch/IImgEvtQueue.h"

class CAdapterFileList;
class CFileListViews;
class CImgItemList;
class CLoadingOverlay;
class CPreviewPanel;
class IListWorkflow;
class IPreZipTasks;
class SHostWnd;
struct ImgSettings;

class CFileListController : public IListClearTarget {
public:
    struct Parts {
        SHostWnd& host;
        CImgItemList& list;
        CAdapterFileList& files;
        CFileListViews& views;
        CPreviewPanel& preview;
        CLoadingOverlay& loading;
        ImgSettings& settings;  // the window's settings record
    };
    explicit CFileListController(const Parts& parts) : m(parts) {}

    void SetQueue(IImgEvtQueue* queue) { m_queue = queue; }
    void SetEstimator(IPreZipTasks* estimator) { m_estimator = estimator; }
    void SetWorkflow(IListWorkflow* workflow) { m_workflow = workflow; }
    IImgEvtQueue* Queue() const { return m_queue; }

    // ---- messages from the workers
    void OnItemLoaded(const std::wstring& path, bool loaded);  // 1030
    void OnEventDone(int result, int kind);                    // 1031
    void OnImageDone(int index);                               // 1032
    void OnPreviewReady();                                     // 1033
    void OnSizeKnown(int index, std::int64_t size);            // 1034
    void OnErrorText(const std::wstring& text);                // 1036

    // ---- operations
    void RefreshSettings();
    void RefreshPreview();
    void ClearList() override;
    // Removes the row, estimator task and selection of an entry whose load
    // failed (the entry itself is already gone from the list).
    void RemoveFailedItem(const std::wstring& path);
    void RemoveItem(int index);
    // The remove button: asks first; true when the entry was removed.
    bool AskRemoveItem(int index);
    void OnSelectionChanged(int index);
    void OnEffectLevelChanged(int level);

    // ---- gestures
    void ClearGesture();
    // The close button and the window's close request: with jobs queued the
    // overlay shows and the exit job is queued (the window stays); otherwise
    // the window goes, the list is cleared and the image library's temporary
    // files are deleted.
    void CloseGesture();

private:
    void ShowMainPage(int page);
    void SelectAndTakeSettings(int row);

    Parts m;
    IImgEvtQueue* m_queue = nullptr;
    IPreZipTasks* m_estimator = nullptr;
    IListWorkflow* m_workflow = nullptr;
};
