#include "app/startup/CInstanceGuard.h"

#include <QSocketNotifier>

#include "base/CDebugStr.h"
#include "platform/CSingleInstance.h"
#include "ui/SHostWnd.h"

void BringToFront(SHostWnd& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.ShowWindow(swm::SwShow);
    window.raise();
    window.activateWindow();
}

CInstanceGuard::CInstanceGuard(CSingleInstance& instance, std::function<SHostWnd*()> window)
    : m_instance(instance), m_window(std::move(window)) {
    if (instance.listenFd() < 0) return;
    m_notifier = new QSocketNotifier(instance.listenFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

void CInstanceGuard::OnReadable() {
    while (m_instance.AcceptRequest()) {
        SHostWnd* window = m_window ? m_window() : nullptr;
        if (!window || !window->IsWindow()) continue;
        const bool wasMinimized = window->isMinimized();
        BringToFront(*window);
        CDebugStr::DebugPrint(L"instance: another copy asked; main window brought to the front%ls",
                              wasMinimized ? L" (restored)" : L"");
    }
}
