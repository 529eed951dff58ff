#pragma once
// The main window's side of the file list. It shows what the list operations
// do (rows, pages, selection, preview, header with the list's estimated
// total: IListWindow), handles the workers' messages about the window's side
// (job done, image done, preview ready, size known, error text, failed entry;
// an entry's load goes to the list operations themselves), follows the
// selection and the effect level, and runs
// the clear and close gestures with the loading overlay. The list's jobs and
// operations come from the event queue and the list operations (interfaces
// their classes implement); without them clearing and closing happen at once
// and the row buttons do nothing.
//
// Window thread only. Everything passed in outlives this object.

#include <cstdint>
#include <string>

#include "batch/IImgEvtQueue.h"
#include "batch/IListWindow.h"

class CAdapterFileList;
class CFileListViews;
class CImgItemList;
class CLoadingOverlay;
class CPreviewPanel;
class IListWorkflow;
class SHostWnd;
struct ImgSettings;

class CFileListController : public IListWindow {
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
    void SetListOps(IListOps* ops) { m_ops = ops; }
    void SetWorkflow(IListWorkflow* workflow) { m_workflow = workflow; }

    // ---- IListWindow
    void ShowPage(MainPage page) override;
    void AddRow(const std::wstring& key, const ImgItem& item) override;
    void FillRow(int index, const ImgItem& entry) override;
    void RemoveRow(int index) override;
    void RemoveAllRows() override;
    int SelectedRow() const override;
    void SelectRow(int index) override;
    void RefreshPreview() override;
    void UpdateHeader() override;

    // ---- messages from the workers
    void OnEventDone(int result, int kind);          // kmsg::EventDone
    void OnImageDone(int index);                     // kmsg::ImageDone
    void OnPreviewReady();                           // kmsg::PreviewReady
    void OnSizeKnown(int index, std::int64_t size);  // kmsg::SizeKnown
    void OnErrorText(const std::wstring& text);      // kmsg::ErrorText
    void OnItemFailed(int index);                    // kmsg::ItemFailed

    // ---- controls
    // The remove button: asks first; true when the entry was removed.
    bool AskRemoveItem(int index);
    void OnSelectionChanged(int index);
    void OnEffectLevelChanged(int level);
    void ClearGesture();
    // The close button and the window's close request: with jobs queued the
    // overlay shows and the exit job is queued (the window stays); otherwise
    // the window goes, the list is cleared and the image library's temporary
    // files are deleted.
    void CloseGesture();

private:
    Parts m;
    IImgEvtQueue* m_queue = nullptr;
    IListOps* m_ops = nullptr;
    IListWorkflow* m_workflow = nullptr;
};
