#pragma once
// The list's event queue and its workers. List-level jobs (load one added
// file, run the batch, clear the list, clear and exit) pass through one queue
// and are processed one at a time: a load or a run on a worker thread, a clear
// or an exit at once on the window thread. Clear, exit and run are pushed to
// the head but never interrupt the job in progress. Beside the queue runs the
// settings worker, which restarts the size estimation and asks for the
// preview whenever the settings snapshot changes.
//
// Workers reach the window only through its blocking send (base/IMessageTarget.h):
//   1030 ItemLoaded  wParam const std::wstring* srcPath (after loading), lParam 1/0
//   1031 EventDone   wParam result (run: images done), lParam EventKind
//   1032 ImageDone   wParam image index               (batch run)
//   1033 PreviewReady wParam const std::wstring* srcPath
//   1034 SizeKnown   wParam index, lParam bytes (-1 none) (batch run; estimator)
//   1036 ErrorText   wParam const wchar_t* reason     (loading; also, once, a data
//                    folder that cannot be written, named with the reason)
//   1037 ItemFailed  wParam index, lParam const wchar_t* reason (batch run)
// A failed load is not removed by the worker: the window's handler of ItemLoaded
// (CImgListOps::OnItemLoaded) removes entry, task and row together, so the
// three keep the same indexes even if the user removes a row meanwhile.
//
// Threads: the queue, busy and frontInserted belong to the window thread
// (every call below but Get/SetSnapshot, RequestStop and the read-only
// queries). The snapshot is guarded by its own mutex. Shutdown (and the
// destructor) stops the batch after its current image, starts no further job,
// drops the workers' further messages and waits for them: call it once the
// window no longer serves sends (after it is destroyed; its handle answers 0
// then), or pass `serveMessages`, which the waiting caller runs to keep
// serving the window's sends while the workers finish.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "batch/BatchOutcome.h"
#include "batch/CWindowLink.h"
#include "batch/CWorkerThreads.h"
#include "batch/IImgEvtQueue.h"
#include "engine/CImgProcessor.h"
#include "model/ImgEvt.h"
#include "model/ImgSettings.h"

class CImgItemList;
class CPreZipManager;

struct ImgEvent {
    EventKind type = EventKind::Load;
    std::wstring path;  // the added file for Load; empty otherwise
    uint64_t id = 0;    // given by the queue: which entry is the one that finished
};

class CImgEvtManager : public IImgEvtQueue {
public:
    // `list` and `estimator` are the window's (not owned; either may be null
    // in tests); `window` is the handle the workers send to.
    CImgEvtManager(CImgItemList* list, CPreZipManager* estimator,
                   std::shared_ptr<IMessageTarget> window);
    ~CImgEvtManager() override;
    CImgEvtManager(const CImgEvtManager&) = delete;
    CImgEvtManager& operator=(const CImgEvtManager&) = delete;

    // What clear and exit do on the window thread: clearList empties list,
    // tasks and rows (CImgListOps::ClearList); closeWindow closes the main
    // window for good (its close handler then finds the queue empty).
    std::function<void()> clearList;
    std::function<void()> closeWindow;

    void PushBack(const ImgEvent& event);
    // Also notes (frontInserted) when the event went in front of one being
    // processed.
    void PushFront(const ImgEvent& event);
    void PushFront(EventKind kind) override { PushFront(ImgEvent{kind, {}, 0}); }
    // Starts the head event unless the queue is empty or one is being
    // processed; callers may call it after every push.
    void ProcessNext() override;
    // The handler of EventDone calls this after its own part (result, overlay):
    // drops the finished event and starts the next one.
    void OnEventDone(EventKind kind) override;

    // The batch: the snapshot is set from `settings`, the estimator yields,
    // and a run goes to the head of the queue (it waits there while a load
    // finishes). The window then shows its progress dialog.
    void StartBatch(const ImgSettings& settings);
    // Stops the batch before its next image; the image in progress completes.
    // A run still waiting behind a load then starts stopped (no image).
    void RequestStop() {
        m_stopRequested.store(true);
        m_processor.running.store(false);
    }
    // The last finished run, for the result dialog (read in the EventDone handler).
    BatchOutcome LastOutcome() const;

    void SetSnapshot(const ImgSettings& settings);
    ImgSettings GetSnapshot() const;
    // Starts the settings worker unless one is alive (which then picks the
    // change up). Any thread.
    void StartSettingsWorker(Operation operation, const std::wstring& path);

    int PendingCount() const override { return static_cast<int>(m_queue.size()); }
    bool IsBusy() const override { return m_busy; }
    bool FrontInserted() const { return m_frontInserted; }
    CImgProcessor& Processor() { return m_processor; }

    // How a failed load learns whether the data folder (where the entry's
    // thumbnail and preview go) can be written: 0, or the errno. The default
    // tries it (platform/FileSystem.h); tests replace it before any load.
    using FolderProbe = std::function<int(const std::wstring& folder)>;
    void SetFolderProbe(FolderProbe probe) { m_folderProbe = std::move(probe); }

    void Shutdown(const std::function<void()>& serveMessages = {});

private:
    void LoadWorker(std::wstring path);
    void RunWorker();
    void SettingsWorker();

    CImgItemList* const m_list;
    CPreZipManager* const m_estimator;
    CWindowLink m_window;
    CImgProcessor m_processor;

    // Window thread only.
    std::deque<ImgEvent> m_queue;
    bool m_busy = false;
    bool m_frontInserted = false;
    uint64_t m_nextId = 1;
    uint64_t m_runningId = 0;  // the event being processed

    mutable std::mutex m_snapshotMutex;
    ImgSettings m_snapshot;      // Guarded by m_snapshotMutex
    BatchOutcome m_lastOutcome;  // Guarded by m_snapshotMutex

    FolderProbe m_folderProbe;  // set before the first load, read by load workers
    // Said once while the data folder stays unwritable; a load that succeeds
    // again resets it.
    std::atomic<bool> m_folderTipShown{false};

    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_stopRequested{false};  // until the run it stops has ended
    CWorkerThreads m_jobWorkers;               // load and run workers
    CWorkerThreads m_settingsWorkers;          // the settings worker
};
