#include "base/CTaskPool.h"

#include <algorithm>

// Lock order, never reversed: m_taskLock, then a task's own lock or
// m_counter.lock, then m_threadLock.

CTaskPool::CTaskPool(int maxThreads) { m_counter.maximum = maxThreads < 1 ? 1 : maxThreads; }

CTaskPool::~CTaskPool() {
    // 1. Drop what never started and cancel what did. Unstarted tasks go
    // under the task-list lock, so no worker can claim one afterwards.
    std::vector<std::shared_ptr<ITask>> started;
    {
        std::lock_guard<std::mutex> lock(m_taskLock);
        for (auto it = m_tasks.begin(); it != m_tasks.end();) {
            ITask& task = *it->second;
            std::lock_guard<std::mutex> taskLock(task.m_lock);
            if (task.m_state & ITask::STARTED) {
                task.m_state |= ITask::STOP_REQUESTED;
                task.m_state = (task.m_state & ~ITask::STOP_REQUESTED) | ITask::STOPPED;
                started.push_back(it->second);
                ++it;
            } else {
                it = m_tasks.erase(it);
            }
        }
    }
    for (auto& task : started) task->cancel();

    // 2. Wait for every worker, including those that already ended.
    while (true) {
        std::thread worker;
        {
            std::lock_guard<std::mutex> lock(m_threadLock);
            if (!m_finished.empty()) {
                worker = std::move(m_finished.back());
                m_finished.pop_back();
            } else if (!m_threads.empty()) {
                worker = std::move(m_threads.front());
                m_threads.erase(m_threads.begin());
            } else {
                break;
            }
        }
        if (worker.joinable()) worker.join();
    }
}

int CTaskPool::aliveThreads() const {
    std::lock_guard<std::mutex> lock(m_counter.lock);
    return m_counter.alive;
}

void CTaskPool::addTask(const std::wstring& name, std::shared_ptr<ITask> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(m_taskLock);
    const bool listed = std::any_of(m_tasks.begin(), m_tasks.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    if (listed) return;
    m_tasks.emplace_back(name, std::move(task));
    {
        std::lock_guard<std::mutex> counterLock(m_counter.lock);
        if (m_counter.running >= m_counter.maximum) return;
        ++m_counter.alive;
        ++m_counter.running;
    }
    std::lock_guard<std::mutex> threadLock(m_threadLock);
    reapFinished();
    // The new worker needs m_taskLock before it can do anything, so it finds
    // its own entry in m_threads when it leaves.
    m_threads.emplace_back(&CTaskPool::workerLoop, this);
}

void CTaskPool::reapFinished() {
    // These threads have counted themselves out and are at most returning.
    for (auto& worker : m_finished)
        if (worker.joinable()) worker.join();
    m_finished.clear();
}

void CTaskPool::workerLoop() {
    while (true) {
        std::shared_ptr<ITask> task;
        {
            std::lock_guard<std::mutex> lock(m_taskLock);
            bool tooMany;
            {
                std::lock_guard<std::mutex> counterLock(m_counter.lock);
                tooMany = m_counter.running > m_counter.maximum;
            }
            if (!tooMany) {
                for (auto& entry : m_tasks) {
                    std::lock_guard<std::mutex> taskLock(entry.second->m_lock);
                    if (!(entry.second->m_state & ITask::READY)) continue;
                    entry.second->m_state =
                        (entry.second->m_state & ~ITask::READY) | ITask::STARTED;
                    entry.second->m_worker = std::this_thread::get_id();
                    task = entry.second;
                    break;
                }
            }
            if (!task) {
                // Counting out under the task-list lock: an addTask waiting
                // for that lock then sees this worker gone and starts another.
                {
                    std::lock_guard<std::mutex> counterLock(m_counter.lock);
                    --m_counter.alive;
                    --m_counter.running;
                }
                std::lock_guard<std::mutex> threadLock(m_threadLock);
                const auto self = std::find_if(m_threads.begin(), m_threads.end(), [](auto& t) {
                    return t.get_id() == std::this_thread::get_id();
                });
                if (self != m_threads.end()) {
                    m_finished.push_back(std::move(*self));
                    m_threads.erase(self);
                }
                return;
            }
        }
        task->run();
        std::lock_guard<std::mutex> lock(m_taskLock);
        m_tasks.remove_if([&](const auto& entry) { return entry.second == task; });
    }
}
