#pragma once
// A stand-in for the main window in the list tests: the test's own thread is
// the window thread. Workers' sends from other threads are queued and block
// until Pump serves them (as the window layer's blocking send does); a send on
// the window thread is a direct call. Detach is the window going away: queued
// sends that have not started return 0 at once, later ones too. The rows,
// page and selection that IListWindow drives are kept as plain data.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/IMessageTarget.h"
#include "batch/IListWindow.h"
#include "model/ImgItem.h"

class ListTestWindow : public IMessageTarget, public IListWindow {
public:
    struct Row {
        std::wstring key;
        std::wstring name;
        bool loaded = false;
        bool failed = false;
        std::wstring estimate;
        int64_t size = 0;
    };

    // The message handler, run on the window thread.
    std::function<std::intptr_t(unsigned, std::uintptr_t, std::intptr_t)> handler;

    std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (std::this_thread::get_id() == m_windowThread) return Dispatch(msg, wParam, lParam);
        auto pending = std::make_shared<Pending>(Pending{msg, wParam, lParam});
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_detached) return 0;
        m_queue.push_back(pending);
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return pending->done || (m_detached && !pending->started); });
        return pending->result;
    }

    // Serves sends until `until` holds (checked after each message and every
    // few milliseconds). False on timeout.
    bool Pump(const std::function<bool()>& until,
              std::chrono::milliseconds timeout = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!until()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ServeOne(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Serves whatever arrives for `duration`.
    void PumpFor(std::chrono::milliseconds duration) {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) ServeOne(std::chrono::milliseconds(2));
    }

    void ServeOne(std::chrono::milliseconds wait) {
        std::shared_ptr<Pending> next;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait_for(lock, wait, [&] { return !m_queue.empty(); });
            if (m_queue.empty() || m_detached) return;
            next = m_queue.front();
            m_queue.pop_front();
            next->started = true;
        }
        const std::intptr_t result = Dispatch(next->msg, next->wParam, next->lParam);
        std::lock_guard<std::mutex> lock(m_mutex);
        next->result = result;
        next->done = true;
        m_cv.notify_all();
    }

    void Detach() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_detached = true;
        m_queue.clear();
        m_cv.notify_all();
    }

    // ---- IListWindow
    void ShowPage(MainPage p) override { page = p; }
    void AddRow(const std::wstring& key, const ImgItem& item) override {
        rows.push_back({key, item.fileName, false, false, kRowEstimatingText, 0});
    }
    void FillRow(int index, const ImgItem& entry) override {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(rows.size()));
        rows[index].key = entry.srcPath;
        rows[index].name = entry.fileName;
        rows[index].loaded = true;
    }
    void RemoveRow(int index) override {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(rows.size()));
        rows.erase(rows.begin() + index);
    }
    void RemoveAllRows() override { rows.clear(); }
    int SelectedRow() const override { return selected; }
    void SelectRow(int index) override { selected = index; }
    void RefreshPreview() override { ++previewRefreshes; }
    void UpdateHeader() override { ++headerUpdates; }

    std::vector<Row> rows;
    int selected = -1;
    MainPage page = MainPage::Empty;
    int previewRefreshes = 0;
    int headerUpdates = 0;

private:
    struct Pending {
        unsigned msg;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool started = false;
        bool done = false;
        std::intptr_t result = 0;
    };

    std::intptr_t Dispatch(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
        return handler ? handler(msg, wParam, lParam) : 0;
    }

    const std::thread::id m_windowThread = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::shared_ptr<Pending>> m_queue;  // Guarded by m_mutex
    bool m_detached = false;                       // Guarded by m_mutex
};
