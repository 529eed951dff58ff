#pragma once
// A small pool of worker threads that runs named tasks in the order added.
//
// addTask may be called from any thread except from inside a task's run()
// of the same pool during destruction. A name still listed (waiting or
// running) makes addTask ignore the new task. At most maxThreads workers run
// at once; a worker keeps taking waiting tasks until none is left, then ends.
// A task added while the last worker is leaving still gets a worker.
//
// Destruction cancels the tasks that have started (ITask::cancel), drops the
// ones that have not (their run() is never called), and waits for every
// worker to end. Do not destroy the pool from one of its own tasks.

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/ITask.h"

class CTaskPool {
public:
    explicit CTaskPool(int maxThreads);
    ~CTaskPool();
    CTaskPool(const CTaskPool&) = delete;
    CTaskPool& operator=(const CTaskPool&) = delete;

    void addTask(const std::wstring& name, std::shared_ptr<ITask> task);

    int maxThreads() const { return m_counter.maximum; }
    int aliveThreads() const;

private:
    struct CThreadCounter {
        std::mutex lock;
        int alive = 0;    // Guarded by lock
        int running = 0;  // Guarded by lock
        int maximum = 1;  // at least 1, fixed at construction
    };

    void workerLoop();
    void reapFinished();  // REQUIRES: m_threadLock is held

    std::mutex m_taskLock;
    std::list<std::pair<std::wstring, std::shared_ptr<ITask>>> m_tasks;  // Guarded by m_taskLock

    std::mutex m_threadLock;
    std::vector<std::thread> m_threads;   // Guarded by m_threadLock: workers alive
    std::vector<std::thread> m_finished;  // Guarded by m_threadLock: ended, not yet joined

    mutable CThreadCounter m_counter;
};
