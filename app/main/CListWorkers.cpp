#include "app/main/CListWorkers.h"

#include "platform/CAppPath.h"

CListWorkers::CListWorkers(CImgItemList& list, IListWindow& listWindow, ImgSettings& settings,
                           std::shared_ptr<IMessageTarget> window,
                           std::function<void()> closeWindow)
    : m_estimator(&list, window),
      m_events(&list, &m_estimator, window),
      m_ops(list, m_estimator, m_events, listWindow, settings, CAppPath::GetTempDir()) {
    m_events.clearList = [this] { m_ops.ClearList(); };
    m_events.closeWindow = std::move(closeWindow);
}

CListWorkers::~CListWorkers() {
    // The queue's workers first (a load may still want the estimator), then
    // the estimator's.
    m_events.Shutdown();
    m_estimator.Shutdown();
}
