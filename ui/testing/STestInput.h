#pragma once
// Input as a user's hand gives it, for tests and the gallery: Qt's own mouse
// and key events are injected into the top-level window that shows a control,
// at a point of the control's on-screen rectangle. Qt then does what it does
// for a real pointer or keyboard: it hit-tests the point, skips disabled and
// hidden controls, honours z-order and the mouse grab, sends enter and leave,
// moves the focus. A control's event fired directly skips all of that, which
// is where faults of gestures live.
//
// Window thread only. Each call returns once Qt has delivered the events
// (a click that opens a modal dialog returns when that dialog has ended, as a
// real click would). The window must be shown.

#include <QPoint>
#include <QString>
#include <Qt>
#include <functional>

class QWidget;
class SHostWnd;
class SWindow;

namespace stest {

// Where input aimed at a control lands: the window-local point and whether
// the control (or one of its descendants) is what Qt finds there.
struct Aim {
    QWidget* window = nullptr;  // the top-level widget receiving the input
    QPoint point;               // in that window's coordinates
    bool onTarget = false;      // false when hidden, outside the window or covered
};
// at: a point in the control's own coordinates; null means its centre.
Aim AimAt(QWidget* control, QPoint at = {});

// The pointer moves onto the control, then presses and releases the button.
// True when the point lands on the control (the input is sent either way: a
// covered or hidden control simply does not get it).
bool Click(QWidget* control, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {});
bool Click(SHostWnd& host, const QString& name);
bool DoubleClick(QWidget* control, QPoint at = {});
// Moves the pointer over the control (enter, hover).
bool Hover(QWidget* control, QPoint at = {});
// Moves the pointer to a point given in control's coordinates; a point off
// the control's window is the pointer leaving that window.
void MoveTo(QWidget* control, QPoint at);
// Presses at from, moves in steps to to, releases there (both in the
// control's coordinates).
bool Drag(QWidget* control, QPoint from, QPoint to);
// A key press and release for whatever control has the keyboard focus in
// window's top-level window (activated first, as a user's click would).
void KeyClick(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// The press and the release of KeyClick on their own, for a key held down
// meanwhile (KeyDown activates the window first; KeyUp goes where it went).
void KeyDown(QWidget* window, Qt::Key key);
void KeyUp(QWidget* window, Qt::Key key);

// The popup list shown now (a combo box's open list or a menu): clicks its
// item `index` as a user would. False when no such popup or item shows.
bool ClickPopupItem(int index);
// Calls then() once a popup list shows (a menu runs its own loop until an
// item is chosen, so the click must come from inside that loop). One shot.
void WhenPopupShows(std::function<void()> then);

}  // namespace stest
