#pragma once
// The running copy's side of the single-instance rule: watches the local
// socket of platform/CSingleInstance and brings the main window to the front
// when a later copy asks. Window thread only.

#include <QObject>
#include <functional>

class CSingleInstance;
class QSocketNotifier;
class SHostWnd;

// Restores the window when minimised (keeping it maximised when it was),
// shows it, raises it and makes it the active window.
void BringToFront(SHostWnd& window);

class CInstanceGuard : public QObject {
public:
    // instance must hold the lock and outlive the guard. window() answers the
    // window to raise (null while there is none: the request is dropped).
    CInstanceGuard(CSingleInstance& instance, std::function<SHostWnd*()> window);

private:
    void OnReadable();

    CSingleInstance& m_instance;
    std::function<SHostWnd*()> m_window;
    QSocketNotifier* m_notifier = nullptr;
};
