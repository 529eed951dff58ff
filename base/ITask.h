#pragma once
// A unit of work for CTaskPool, held by shared_ptr.
//
// run() is called once on a pool worker with no lock held. cancel() may be
// called from the thread destroying the pool while run() is in progress, or
// just before it starts; it must make run() return soon (for example by
// setting an atomic flag that run() checks).

#include <cstdint>
#include <mutex>
#include <thread>

class CTaskPool;

class ITask {
public:
    enum State : int32_t { READY = 1, STARTED = 2, STOP_REQUESTED = 4, STOPPED = 8 };

    virtual ~ITask() = default;
    virtual void run() = 0;
    virtual void cancel() = 0;

    int32_t state() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_state;
    }
    // The worker that runs (or ran) this task; default id before it started.
    std::thread::id worker() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_worker;
    }

private:
    friend class CTaskPool;
    mutable std::mutex m_lock;
    int32_t m_state = READY;   // Guarded by m_lock
    std::thread::id m_worker;  // Guarded by m_lock
};
