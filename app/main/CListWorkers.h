#pragma once
// The list's workers as the main window uses them: the size estimator, the
// event queue with its load, run and settings workers (IImgEvtQueue), and
// the list operations over the window's list, rows and settings record
// (IListOps), built and wired together in this one place. Created when the
// window initialises and kept for its life.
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

class CImgItemList;
class IListWindow;
class IMessageTarget;
struct ImgSettings;

class CListWorkers {
public:
    // window: the handle the workers send to. closeWindow: closes the main
    // window for good (the exit job ends with it).
    CListWorkers(CImgItemList& list, IListWindow& listWindow, ImgSettings& settings,
                 std::shared_ptr<IMessageTarget> window, std::function<void()> closeWindow);
    ~CListWorkers();
    CListWorkers(const CListWorkers&) = delete;
    CListWorkers& operator=(const CListWorkers&) = delete;

    CPreZipManager& Estimator() { return m_estimator; }
    CImgEvtManager& Events() { return m_events; }
    CImgListOps& Ops() { return m_ops; }

private:
    CPreZipManager m_estimator;
    CImgEvtManager m_events;
    CImgListOps m_ops;
};
