#pragma once
// The running copy's side of the single-instance rule: takes the requests
// later copies send on the local socket of platform/CSingleInstance, brings
// the main window to the front and hands over the files and folders those
// copies were started with.
//
// A request is read on a thread of the guard's own, with a deadline, so a
// slow or stuck peer never holds the window thread; the window thread
// receives only finished requests, handles them and answers the peer.
// Constructed and destroyed on the window thread; the destructor stops the
// reader (a request in progress is dropped) and waits for it.

#include <QObject>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/CSingleInstance.h"
#include "platform/UniqueFd.h"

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
    ~CInstanceGuard() override;

private:
    void ReadRequests();                                // the reader thread
    void OnRequest(CSingleInstance::Request& request);  // window thread

    CSingleInstance& m_instance;
    std::function<SHostWnd*()> m_window;
    OpenPaths m_open;
    UniqueFd m_wakeRead;  // readable once the guard stops: ends the reader's waits
    UniqueFd m_wakeWrite;
    std::thread m_reader;
};
