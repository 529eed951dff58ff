#pragma once
// The adapter through which a list or tile view sees its data. The view asks
// for the count and, every time a row becomes visible or is refreshed, for
// getView on a recycled row window; the usual getView builds an empty row from
// the template ("if (row->Children().empty()) row->InitFromXml(tmpl);") and then
// sets every dynamic field. Window thread only; the view does not own the
// adapter's data, and the adapter outlives the views it is attached to or is
// detached first (SetAdapter(nullptr)).

#include <QSize>
#include <vector>

#include "ui/SXmlNode.h"

class SWindow;

class IDataSetObserver {
public:
    virtual ~IDataSetObserver() = default;
    virtual void onChanged() = 0;
    virtual void onInvalidated() = 0;
    virtual void onItemChanged(int position) = 0;
};

class SAdapterBase {
public:
    virtual ~SAdapterBase() = default;

    virtual int getCount() = 0;
    virtual void getView(int position, SWindow* item, const SXmlNode& xmlTemplate) = 0;
    virtual int getViewTypeCount() { return 1; }
    // state: the row's state flags (hover 1, selected 2).
    virtual int getItemViewType(int position, int state) {
        (void)position;
        (void)state;
        return 0;
    }
    // Height of a variable-height row (the view's default when not overridden).
    virtual QSize getViewDesiredSize(int position, SWindow* item, int width, int height);
    // Called once when the adapter is attached to a view with a template.
    virtual void InitByTemplate(const SXmlNode& xmlTemplate) { (void)xmlTemplate; }

    // Recount, rebind every visible row; a selection now out of range is reset.
    void notifyDataSetChanged();
    // Rebind at the next paint.
    void notifyDataSetInvalidated();
    // Rebind that row when it is visible.
    void notifyItemDataChanged(int position);

    void registerDataSetObserver(IDataSetObserver* observer);
    void unregisterDataSetObserver(IDataSetObserver* observer);

private:
    std::vector<IDataSetObserver*> m_observers;
};
