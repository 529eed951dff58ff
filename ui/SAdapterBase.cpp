#include "ui/SAdapterBase.h"

#include <algorithm>

QSize SAdapterBase::getViewDesiredSize(int, SWindow*, int width, int height) {
    return QSize(width, height);
}

void SAdapterBase::notifyDataSetChanged() {
    const auto observers = m_observers;
    for (IDataSetObserver* o : observers) o->onChanged();
}

void SAdapterBase::notifyDataSetInvalidated() {
    const auto observers = m_observers;
    for (IDataSetObserver* o : observers) o->onInvalidated();
}

void SAdapterBase::notifyItemDataChanged(int position) {
    const auto observers = m_observers;
    for (IDataSetObserver* o : observers) o->onItemChanged(position);
}

void SAdapterBase::registerDataSetObserver(IDataSetObserver* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void SAdapterBase::unregisterDataSetObserver(IDataSetObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}
