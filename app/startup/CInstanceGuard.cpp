#include "app/startup/CInstanceGuard.h"

#include <QSocketNotifier>
#include <QTimer>

#include "base/CDebugStr.h"
#include "platform/CSingleInstance.h"
#include "ui/SHostWnd.h"

void BringToFront(SHostWnd& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.ShowWindow(swm::SwShow);
    window.raise();
    window.activateWindow();
}

CInstanceGuard::CInstanceGuard(CSingleInstance& instance, std::function<SHostWnd*()> window,
                               OpenPaths open)
    : m_instance(instance), m_window(std::move(window)), m_open(std::move(open)) {
    if (instance.listenFd() < 0) return;
    m_notifier = new QSocketNotifier(instance.listenFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

void CInstanceGuard::OnReadable() {
    for (std::vector<std::wstring> paths; m_instance.AcceptRequest(&paths); paths.clear()) {
        SHostWnd* window = m_window ? m_window() : nullptr;
        if (!window || !window->IsWindow()) continue;
        const bool wasMinimized = window->isMinimized();
        BringToFront(*window);
        CDebugStr::DebugPrint(L"instance: another copy asked; main window brought to the front%ls",
                              wasMinimized ? L" (restored)" : L"");
        if (paths.empty() || !m_open) continue;
        CDebugStr::DebugPrint(L"instance: %d path(s) handed over", static_cast<int>(paths.size()));
        // Added once this handler has returned: the report may be a modal dialog.
        QTimer::singleShot(0, window, [window, paths, open = m_open] { open(*window, paths); });
    }
}
