#pragma once
// What the main window needs of the list's event manager: the one queue of
// list-level jobs (load, run, clear, exit), the settings snapshot the workers
// read, and the settings worker. The event manager implements it; tests use a
// stub. Window thread only, except GetSnapshot/SetSnapshot (any thread).

#include <string>

#include "model/ImgEvt.h"
#include "model/ImgSettings.h"

class IImgEvtQueue {
public:
    virtual ~IImgEvtQueue() = default;

    // Events waiting or being processed (the head stays in the queue while it
    // runs).
    virtual int PendingCount() const = 0;
    // An event is being processed.
    virtual bool IsBusy() const = 0;
    // Appends an event; `path` is empty for run, clear and exit.
    virtual void PushBack(EventKind kind, const std::wstring& path) = 0;
    // Puts an event at the head (it runs after the one in progress).
    virtual void PushFront(EventKind kind) = 0;
    // Starts the head event unless the queue is empty or busy.
    virtual void ProcessNext() = 0;
    // The event in progress has ended (message 1031): not busy any more, the
    // finished event leaves the queue, and the next one starts.
    virtual void FinishCurrent() = 0;

    virtual void SetSnapshot(const ImgSettings& settings) = 0;
    virtual ImgSettings GetSnapshot() const = 0;
    // Starts the settings worker unless one is alive (it then picks the
    // change up itself).
    virtual void StartSettingsWorker(Operation operation, const std::wstring& srcPath) = 0;
    // The batch run stops before its next image.
    virtual void RequestStop() = 0;
};

// What the event manager needs of the window for the jobs it runs on the
// window thread: clearing empties the list and its views.
class IListClearTarget {
public:
    virtual ~IListClearTarget() = default;
    virtual void ClearList() = 0;
};
