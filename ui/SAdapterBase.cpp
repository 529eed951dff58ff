/*
 * Keeps the observers that views register and passes each notify call on to all of them, in
 * registration order, on the window thread only.
 */
#include "ui/SAdapterBase.h"

#include <algorithm>

#include "ui/SThreadCheck.h"

// The default keeps the size the view proposes, so the row gets the view's default height.
QSize SAdapterBase::getViewDesiredSize(int, SWindow*, int width, int height) {
    return QSize(width, height);
}

void SAdapterBase::notifyDataSetChanged() {
    S_ASSERT_WINDOW_THREAD_TYPE(typeid(*this));
    // Iterating over a copy means an observer that registers or unregisters during its callback
    // cannot break the loop; one removed during the loop still gets this call.
    const auto observers = m_observers;
    for (IDataSetObserver* o : observers) o->onChanged();
}

void SAdapterBase::notifyDataSetInvalidated() {
    S_ASSERT_WINDOW_THREAD_TYPE(typeid(*this));
    const auto observers = m_observers;
    for (IDataSetObserver* o : observers) o->onInvalidated();
}

void SAdapterBase::notifyItemDataChanged(int position) {
    S_ASSERT_WINDOW_THREAD_TYPE(typeid(*this));
    const auto observers = m_observers;
    for (IDataSetObserver* o : observers) o->onItemChanged(position);
}

void SAdapterBase::registerDataSetObserver(IDataSetObserver* observer) {
    S_ASSERT_WINDOW_THREAD_TYPE(typeid(*this));
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void SAdapterBase::unregisterDataSetObserver(IDataSetObserver* observer) {
    S_ASSERT_WINDOW_THREAD_TYPE(typeid(*this));
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}
