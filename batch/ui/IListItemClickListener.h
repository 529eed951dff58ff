#pragma once
// What the list views' row buttons ask of the window that owns the list.
// Called on the window thread from a button click inside a row; `index` is
// the row's position when it was last bound.

class IListItemClickListener {
public:
    virtual ~IListItemClickListener() = default;
    // A click on the row itself; answers true.
    virtual bool OnItemClick(int index) = 0;
    // The remove button: true when the entry was removed (the view then
    // refreshes), false when the user kept it.
    virtual bool OnItemRemove(int index) = 0;
    // The export button: true when an export of that entry was started.
    virtual bool OnItemExport(int index) = 0;
};
