#pragma once
// What the main window's controls and message handlers need of the list's
// workers: the event queue (its clear and exit jobs, the end of a job) and
// the list operations that keep entries, estimator tasks and rows together.
// The window's set of list workers implements them over the event manager
// and the list operations; tests use stubs. Window thread only.

#include <string>

#include "model/ImgEvt.h"

class IImgEvtQueue {
public:
    virtual ~IImgEvtQueue() = default;
    // Jobs waiting or being processed (the head stays queued while it runs).
    virtual int PendingCount() const = 0;
    // A job is being processed.
    virtual bool IsBusy() const = 0;
    // Puts a clear, exit or run job at the head; it runs after the job in
    // progress.
    virtual void PushFront(EventKind kind) = 0;
    // Starts the head job unless the queue is empty or busy.
    virtual void ProcessNext() = 0;
    // Message 1031, after the window's own part: the finished job leaves the
    // queue and the next one starts.
    virtual void OnEventDone(EventKind kind) = 0;
};

class IListOps {
public:
    virtual ~IListOps() = default;
    // After the user confirmed: the entry, its estimator task and its row go.
    virtual void RemoveItem(int index) = 0;
    // Entries, tasks and rows go; the empty page shows.
    virtual void ClearList() = 0;
    // The settings snapshot follows the selected row (estimate, preview).
    virtual void RefreshSettings() = 0;
    // Message 1030: `path` is the entry's source after loading; a failed
    // load removes entry, task and row.
    virtual void OnItemLoaded(const std::wstring& path, bool loaded) = 0;
};
