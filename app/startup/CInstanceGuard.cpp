/*
 * A reader thread waits with poll on the single-instance listening socket and on a private wake
 * pipe, takes each request with a deadline, and posts each finished request to the guard's own
 * thread as a queued call. There OnRequest answers the sender, raises the main window and
 * schedules the handed-over paths. The destructor writes a byte into the pipe so the thread leaves
 * its wait, then joins it.
 */
#include "app/startup/CInstanceGuard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QTimer>
#include <cerrno>
#include <memory>

#include "base/CDebugStr.h"
#include "ui/SHostWnd.h"

void BringToFront(SHostWnd& window) {
    // Clearing only the minimised bit keeps the maximised flag, so the window comes back
    // maximised.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.ShowWindow(swm::SwShow);
    window.raise();
    window.activateWindow();
}

CInstanceGuard::CInstanceGuard(CSingleInstance& instance, std::function<SHostWnd*()> window,
                               OpenPaths open)
    : m_instance(instance), m_window(std::move(window)), m_open(std::move(open)) {
    // Without a listening socket or a pipe, no thread starts; the destructor then finds nothing
    // joinable and returns at once.
    if (instance.listenFd() < 0) return;
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) return;
    m_wakeRead = UniqueFd(wake[0]);
    m_wakeWrite = UniqueFd(wake[1]);
    m_reader = std::thread([this] { ReadRequests(); });
}

CInstanceGuard::~CInstanceGuard() {
    if (!m_reader.joinable()) return;
    const char stop = 1;
    // Retried only when a signal interrupts the write.
    while (write(m_wakeWrite.get(), &stop, 1) < 0 && errno == EINTR) {
    }
    m_reader.join();
    // Requests still queued for the window thread go with this object.
}

void CInstanceGuard::ReadRequests() {
    for (;;) {
        pollfd wait[2] = {{m_instance.listenFd(), POLLIN, 0}, {m_wakeRead.get(), POLLIN, 0}};
        // The timeout is infinite: only the socket or the wake pipe wakes the thread.
        if (poll(wait, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A readable wake pipe, or an error or invalid state on the socket, ends the thread.
        if (wait[1].revents != 0 || (wait[0].revents & (POLLERR | POLLNVAL))) return;
        if (!(wait[0].revents & POLLIN)) continue;
        std::optional<CSingleInstance::Request> request =
            m_instance.TakeRequest(CSingleInstance::kRequestDeadline, m_wakeRead.get());
        if (!request) continue;
        // The request is moved into shared storage, which the queued call holds until it runs on
        // the guard's thread.
        auto finished = std::make_shared<CSingleInstance::Request>(std::move(*request));
        QMetaObject::invokeMethod(
            this, [this, finished] { OnRequest(*finished); }, Qt::QueuedConnection);
    }
}

void CInstanceGuard::OnRequest(CSingleInstance::Request& request) {
    // Answered once the window thread has taken it: the later copy then
    // knows this copy is alive.
    CSingleInstance::Answer(request);
    // With no window, or a closed one, the sender has already been answered, but nothing is raised
    // or opened.
    SHostWnd* window = m_window ? m_window() : nullptr;
    if (!window || !window->IsWindow()) return;
    const bool wasMinimized = window->isMinimized();
    BringToFront(*window);
    CDebugStr::DebugPrint(L"instance: another copy asked; main window brought to the front%ls",
                          wasMinimized ? L" (restored)" : L"");
    if (request.paths.empty() || !m_open) return;
    CDebugStr::DebugPrint(L"instance: %d path(s) handed over",
                          static_cast<int>(request.paths.size()));
    // Added once this handler has returned: the report may be a modal dialog.
    QTimer::singleShot(0, window,
                       [window, paths = request.paths, open = m_open] { open(*window, paths); });
}
