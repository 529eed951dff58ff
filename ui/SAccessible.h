#pragma once
// What assistive tools (screen readers, AT-SPI clients) see of the window
// layer: every control is a Qt widget, and a Qt accessibility factory gives
// each one an interface with a role from its class (button, check box, list
// and list items, slider, editable text, combo box, page tabs, menu and menu
// items...), a name taken from its current text at query time (else its
// tooltip, else a label beside it, else for interactive controls its layout
// name), its state (focused, focusable, disabled, checked, selected,
// invisible), its screen rectangle and its actions (press, toggle, show
// menu). The tree mirrors the control tree; hidden controls are left out.
//
// Window thread only. Interfaces belong to Qt's accessibility cache (never
// delete one that Qt handed out).

#include <QAccessible>
#include <functional>

class QWidget;
class SWindow;

namespace saccess {

// Installs the factory once; later calls do nothing. Needs the application
// object.
void Install();

// The role a control shows (for tests and for the notifications below).
QAccessible::Role RoleOf(const SWindow* control);

// Tells assistive tools that a control's checked or selected state changed
// (a list row's selection is its checked state).
void NotifyChecked(SWindow* control);
// Its text (and with it its name) changed.
void NotifyTextChanged(SWindow* control);
// Its value (slider, progress, combo box item) changed.
void NotifyValueChanged(SWindow* control);
// Every event the layer raises is also handed to observer first (tests:
// Qt passes events on only while a tool listens). Null removes it.
void SetEventObserver(std::function<void(QAccessibleEvent*)> observer);

// Item `index` of a popup list (menu or combo box list) became the current
// item by keyboard: tools follow it as the focus.
void NotifyPopupItemFocus(QWidget* popup, int index);

}  // namespace saccess
