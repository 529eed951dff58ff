/*
 * Runs each job on a thread of its own and keeps the thread in a mutex-guarded list, paired with a
 * flag the thread sets once the job has returned. ReapFinished and JoinAll take workers out of the
 * list under the lock and join them after releasing it, so Start and AllFinished are not held up
 * by a join. JoinAll repeats until the list is empty, which also catches workers started while it
 * was joining.
 */
#include "batch/CWorkerThreads.h"

void CWorkerThreads::Start(std::function<void()> work) {
    ReapFinished();
    // Shared by the thread's lambda and the list entry, so both can reach it for as long as either
    // needs it.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_workers.push_back({std::thread([work = std::move(work), finished] {
                             work();
                             finished->store(true);
                         }),
                         finished});
}

void CWorkerThreads::ReapFinished() {
    std::list<Worker> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            // Taken before the splice, because afterwards `it` belongs to `done` and advancing it
            // would walk that list instead.
            auto next = std::next(it);
            if (it->finished->load()) done.splice(done.end(), m_workers, it);
            it = next;
        }
    }
    // A finished worker only has its thread's exit left: joining is immediate.
    for (Worker& worker : done) worker.thread.join();
}

bool CWorkerThreads::AllFinished() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Worker& worker : m_workers)
        if (!worker.finished->load()) return false;
    return true;
}

void CWorkerThreads::JoinAll() {
    for (;;) {
        std::list<Worker> all;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_workers.empty()) return;
            all.swap(m_workers);
        }
        // Joined outside the lock; any worker started meanwhile lands in m_workers, and the next
        // pass of the loop takes it.
        for (Worker& worker : all) worker.thread.join();
    }
}
