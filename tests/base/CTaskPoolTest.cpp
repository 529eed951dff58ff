/*
 * Exercises CTaskPool with two tasks: GateTask blocks in run() until released or cancelled, and
 * CountTask just counts its runs. Tests add named tasks, poll with WaitFor, and check how the pool
 * treats a duplicate name, a one-worker limit, destruction with work still queued, and tasks added
 * from many threads or just as a worker leaves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base/CTaskPool.h"

namespace {

// Polls until `done` holds or a generous time has passed.
bool WaitFor(const std::function<bool()>& done) {
    // 10 s deadline, checked once per millisecond.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A task whose run() blocks until released or cancelled.
class GateTask : public ITask {
public:
    // Records the running thread, then waits under the mutex; the predicate also covers a release
    // that came before the wait began.
    void run() override {
        runner = std::this_thread::get_id();
        started = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [&] { return m_open; });
        finished = true;
    }
    // Sets the flag before releasing, so by the time run() returns the cancel is already visible.
    void cancel() override {
        cancelled = true;
        release();
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }

    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> cancelled{false};
    std::thread::id runner;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

class CountTask : public ITask {
public:
    // Keeps a reference, so the counter must outlive every task made with it.
    explicit CountTask(std::atomic<int>& counter) : m_counter(counter) {}
    void run() override { ++m_counter; }
    void cancel() override {}

private:
    std::atomic<int>& m_counter;
};

}  // namespace

TEST(CTaskPool, MaximumBelowOneBecomesOne) {
    // A maximum of 0 workers is raised to 1.
    CTaskPool pool(0);
    EXPECT_EQ(pool.maxThreads(), 1);
}

TEST(CTaskPool, NameStillListedIgnoresTheNewTask) {
    auto first = std::make_shared<GateTask>();
    auto second = std::make_shared<GateTask>();
    {
        CTaskPool pool(4);
        pool.addTask(L"0", first);
        ASSERT_TRUE(WaitFor([&] { return first->started.load(); }));
        // Added under the name of a task still running, so the pool drops it: it never starts.
        pool.addTask(L"0", second);
        first->release();
        ASSERT_TRUE(WaitFor([&] { return pool.aliveThreads() == 0; }));
    }
    EXPECT_TRUE(first->finished);
    EXPECT_FALSE(second->started);
}

TEST(CTaskPool, WithMaximumOneTheSameWorkerRunsTheNextTaskAfterTheFirst) {
    auto first = std::make_shared<GateTask>();
    auto second = std::make_shared<GateTask>();
    CTaskPool pool(1);
    pool.addTask(L"0", first);
    pool.addTask(L"1", second);
    ASSERT_TRUE(WaitFor([&] { return first->started.load(); }));
    // A short pause gives a wrongly started second worker time to show itself before the checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(second->started);
    EXPECT_EQ(second->state(), ITask::READY);
    EXPECT_EQ(pool.aliveThreads(), 1);

    first->release();
    ASSERT_TRUE(WaitFor([&] { return second->started.load(); }));
    // With a maximum of 1, the second task runs on the worker that ran the first.
    EXPECT_EQ(second->runner, first->runner);
    second->release();
    EXPECT_TRUE(WaitFor([&] { return pool.aliveThreads() == 0; }));
}

// Leaving the scope destroys the pool while `running` is blocked: it is cancelled, joined and
// marked STOPPED, and `waiting` is dropped without being run or cancelled.
TEST(CTaskPool, DestructionCancelsRunningTasksJoinsAndDropsUnstarted) {
    auto running = std::make_shared<GateTask>();
    auto waiting = std::make_shared<GateTask>();
    {
        CTaskPool pool(1);
        pool.addTask(L"0", running);
        pool.addTask(L"1", waiting);
        ASSERT_TRUE(WaitFor([&] { return running->started.load(); }));
    }
    // The destructor returned only after the worker left run().
    EXPECT_TRUE(running->cancelled);
    EXPECT_TRUE(running->finished);
    EXPECT_TRUE(running->state() & ITask::STOPPED);
    EXPECT_FALSE(waiting->started);
    EXPECT_FALSE(waiting->cancelled);
}

TEST(CTaskPool, TaskAddedWhileTheLastWorkerLeavesStillRuns) {
    // Each task is added right after the previous one finished, i.e. while
    // its worker is finding the list empty and leaving. None may be lost.
    std::atomic<int> done{0};
    CTaskPool pool(1);
    for (int i = 0; i < 2000; ++i) {
        pool.addTask(std::to_wstring(i), std::make_shared<CountTask>(done));
        // Each round waits for its own count, so a lost task shows as the round that timed out.
        ASSERT_TRUE(WaitFor([&] { return done.load() == i + 1; })) << "task " << i << " was lost";
    }
}

TEST(CTaskPool, ManyTasksOnSeveralWorkersAllRunOnce) {
    std::atomic<int> done{0};
    {
        CTaskPool pool(3);
        std::vector<std::thread> adders;
        // 4 adders × 250 tasks, each named t*1000+i with i below 250, give 1000 distinct names, so
        // none is dropped as a duplicate.
        for (int t = 0; t < 4; ++t)
            adders.emplace_back([&, t] {
                for (int i = 0; i < 250; ++i)
                    pool.addTask(std::to_wstring(t * 1000 + i), std::make_shared<CountTask>(done));
            });
        for (auto& adder : adders) adder.join();
        ASSERT_TRUE(WaitFor([&] { return done.load() == 1000; }));
    }
    // The count is still 1000 after destruction, so no task ran twice.
    EXPECT_EQ(done.load(), 1000);
}
