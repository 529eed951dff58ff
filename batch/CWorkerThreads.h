#pragma once
// The worker threads of one owner. Workers are started here instead of being
// detached, so that the owner can wait for every one of them before it goes
// (a detached worker could still be running inside a destroyed object).
//
// Threads: Start, ReapFinished and JoinAll may be called from any thread, but
// never from one of this set's own workers (a worker cannot join itself).
// Reaping joins only workers whose function has returned, so it never waits
// for one that is still sending to the window.

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class CWorkerThreads {
public:
    CWorkerThreads() = default;
    ~CWorkerThreads() { JoinAll(); }
    CWorkerThreads(const CWorkerThreads&) = delete;
    CWorkerThreads& operator=(const CWorkerThreads&) = delete;

    // Starts `work` on a thread of its own; joins workers that have finished.
    void Start(std::function<void()> work);
    // Joins the workers that have finished.
    void ReapFinished();
    // True when every worker's function has returned.
    bool AllFinished();
    // Waits for every worker, including any started meanwhile.
    void JoinAll();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex m_mutex;
    std::list<Worker> m_workers;  // Guarded by m_mutex
};
