#pragma once
// Hooks for tests: raise a control's event by name, answer modal dialogs
// without a person, capture a window to a picture. Window thread only.

#include <QImage>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class SHostWnd;
class SHostDialog;

namespace stest {
// Raises event eventId (default: click) from the control named name in host.
// False when no such control exists.
bool FireEvent(SHostWnd& host, const QString& name, int eventId = 10000);

// Every DoModal from now on calls responder once the dialog is shown and its
// loop is running; the responder typically looks at the dialog and calls
// EndDialog (directly or by firing a button). A responder that does not end
// the dialog leaves it running. Pass nullptr to remove the hook.
void SetModalResponder(std::function<void(SHostDialog&)> responder);
// Shorthand: every dialog ends with code at once.
void AnswerModalWith(int code);

// The window as drawn now.
QImage Capture(SHostWnd& host);
bool SavePng(SHostWnd& host, const QString& path);
}  // namespace stest

namespace stest {
// Every TrackPopupMenu from now on asks responder for the chosen id instead
// of showing the menu (0 = dismissed). nullptr removes the hook.
void SetMenuResponder(
    std::function<int(const std::vector<std::pair<int, QString>>& items)> responder);
}  // namespace stest
