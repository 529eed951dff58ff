#pragma once
// The workers' way to the window: passes messages on to the window's handle
// until it is closed, then drops them (answer 0). Closing comes first in
// every shutdown, so a worker that finishes its image afterwards sends
// nothing more.
//
// Threads: any thread. The handle must answer 0 once its window is gone and
// release senders that are still waiting then (the window layer's handle
// does); this link keeps it alive as long as a worker may use it.

#include <atomic>
#include <memory>

#include "base/IMessageTarget.h"

class CWindowLink : public IMessageTarget {
public:
    explicit CWindowLink(std::shared_ptr<IMessageTarget> window) : m_window(std::move(window)) {}

    std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (m_closed.load() || !m_window) return 0;
        return m_window->SendMessage(msg, wParam, lParam);
    }

    void Close() { m_closed.store(true); }
    bool IsClosed() const { return m_closed.load(); }

private:
    const std::shared_ptr<IMessageTarget> m_window;
    std::atomic<bool> m_closed{false};
};
