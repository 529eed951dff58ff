#pragma once
// The list's workers as the main window uses them: the size estimator, the
// event queue with its load, run and settings workers, and the list
// operations over the window's list, rows and settings record. Created when
// the window initialises and kept for its life.
//
// Window thread only. The list, the list window and the settings record
// outlive this object. Destruction stops the workers and waits for them: it
// must come after the window stopped serving their sends (once destroyed,
// its handle answers 0).

#include <functional>
#include <memory>
#include <string>

#include "batch/CImgEvtManager.h"
#include "batch/CImgListOps.h"
#include "batch/CPreZipManager.h"
#include "batch/IImgEvtQueue.h"

class CImgItemList;
class IListWindow;
class IMessageTarget;
struct ImgSettings;

class CListWorkers : public IImgEvtQueue, public IListOps {
public:
    // window: the handle the workers send to. closeWindow: closes the main
    // window for good (the exit job ends with it).
    CListWorkers(CImgItemList& list, IListWindow& listWindow, ImgSettings& settings,
                 std::shared_ptr<IMessageTarget> window, std::function<void()> closeWindow);
    ~CListWorkers() override;

    // IImgEvtQueue
    int PendingCount() const override { return m_events.PendingCount(); }
    bool IsBusy() const override { return m_events.IsBusy(); }
    void PushFront(EventKind kind) override { m_events.PushFront(ImgEvent{kind, {}, 0}); }
    void ProcessNext() override { m_events.ProcessNext(); }
    void OnEventDone(EventKind kind) override { m_events.OnEventDone(kind); }

    // IListOps
    void RemoveItem(int index) override { m_ops.RemoveItem(index); }
    void ClearList() override { m_ops.ClearList(); }
    void RefreshSettings() override { m_ops.RefreshSettings(); }
    void OnItemLoaded(const std::wstring& path, bool loaded) override {
        m_ops.OnItemLoaded(path, loaded);
    }

    CPreZipManager& Estimator() { return m_estimator; }
    CImgEvtManager& Events() { return m_events; }
    CImgListOps& Ops() { return m_ops; }

private:
    CPreZipManager m_estimator;
    CImgEvtManager m_events;
    CImgListOps m_ops;
};
