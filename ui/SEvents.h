#pragma once
// Event numbers and the argument record every control event carries.
// Events are raised and handled on the window thread only.

#include <QString>
#include <cstdint>

class SWindow;

namespace sevt {
constexpr int Init = 8000;
constexpr int Exit = 8001;
constexpr int SetFocus = 8100;
constexpr int KillFocus = 8101;
constexpr int KeyDown = 8102;  // value: the Qt key, extra: the modifiers
constexpr int Size = 8104;
constexpr int MouseHover = 9000;
constexpr int MouseLeave = 9001;
constexpr int Command = 10000;
constexpr int ContextMenu = 10001;
// A left double-click on a control that asks for it (dblClick="1") or inside it.
constexpr int DoubleClick = 10002;
constexpr int OfPanel = 10006;  // an event raised inside a list row, wrapped
constexpr int TabSelChanging = 11000;
constexpr int TabSelChanged = 11001;
constexpr int LbSelChanging = 12000;
constexpr int LbSelChanged = 12001;
constexpr int LvSelChanging = 15100;
constexpr int LvSelChanged = 15101;
constexpr int LvItemClick = 15102;
constexpr int LvItemDblClick = 15103;  // a left double-click in a row: newSel = the row
constexpr int RichEditNotify = 16000;
constexpr int SliderPos = 17000;
constexpr int CbSelChange = 19000;
constexpr int CbDropDown = 19001;
}  // namespace sevt

// One record for every event: the generic fields below cover all of ours.
struct EventArgs {
    int id = 0;
    SWindow* sender = nullptr;
    int idFrom = 0;    // sender's id
    QString nameFrom;  // sender's name
    bool handled = false;
    bool cancel = false;         // for the "changing" events
    int oldSel = -1;             // tab, list, combobox: previous index
    int newSel = -1;             // tab, list, combobox: new index; slider: new value
    int value = 0;               // slider position, edit notification code
    EventArgs* inner = nullptr;  // OfPanel: the event raised inside the row
    intptr_t extra = 0;
};
