#pragma once
// The running copy's side of the single-instance rule: watches the local
// socket of platform/CSingleInstance and brings the main window to the front
// when a later copy asks, handing over the files and folders that copy was
// started with. Window thread only.

#include <QObject>
#include <functional>
#include <string>
#include <vector>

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
    using OpenPaths = std::function<void(SHostWnd& window, const std::vector<std::wstring>& paths)>;
    // open: adds a later copy's paths to the window (unset: they are dropped).
    CInstanceGuard(CSingleInstance& instance, std::function<SHostWnd*()> window,
                   OpenPaths open = {});

private:
    void OnReadable();

    CSingleInstance& m_instance;
    std::function<SHostWnd*()> m_window;
    OpenPaths m_open;
    QSocketNotifier* m_notifier = nullptr;
};
