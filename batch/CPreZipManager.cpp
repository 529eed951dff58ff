/*
 * Keeps one estimate task per list entry and runs a background walk that compresses each ready
 * task's source to a scratch file, measures it and sends the byte count to the window. Add,
 * RemoveAt, RemoveByPath and Clear edit the task vector under m_mutex and, while a walk runs,
 * raise m_listChanged, and Start raises m_restartPending for a new level; both make the walk begin
 * again at index 0. Work takes one task copy at a time through NextPending, checks it against the
 * list entry at the same index, measures without holding the lock, then stores the size by source
 * path. The walk ends only under the mutex, after checking that no restart request arrived
 * meanwhile.
 */
#include "batch/CPreZipManager.h"

#include <algorithm>
#include <climits>

#include "base/FilePath.h"
#include "engine/CImgCompressor.h"
#include "engine/FileBytes.h"
#include "model/CImgItemList.h"
#include "model/ImgItem.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"

namespace {}  // namespace

CPreZipManager::CPreZipManager(CImgItemList* list, std::shared_ptr<IMessageTarget> window)
    : m_list(list), m_window(std::move(window)), m_measure(&CPreZipManager::MeasureWithEngine) {}

CPreZipManager::~CPreZipManager() { Shutdown(); }

void CPreZipManager::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex that Start also holds while testing it, so no worker can be started
        // once this store is done.
        m_closing.store(true);
    }
    // The link is closed before joining, so the worker's further sends are dropped instead of
    // waiting on the window.
    m_window.Close();
    m_workers.JoinAll();
}

void CPreZipManager::Add(const ImgItem& entry) {
    PreZipTask task;
    task.srcPath = entry.srcPath;
    task.srcHash = PathHash(entry.srcPath);
    task.ready = entry.loaded;
    std::wstring ext = CAppPath::GetExtension(entry.srcPath);
    CAppPath::ToLowerAscii(ext);
    // The extension is compared lowercased, so "PNG" also gives a .png scratch file; any other
    // kind is written as .jpg.
    task.tmpPath = CAppPath::GetZipDir() + NextTempNumber() + (ext == L"png" ? L".png" : L".jpg");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
    // Raises the flag only while a walk runs; a worker started later reads Count afresh anyway.
    MarkChanged();
}

void CPreZipManager::RemoveAt(int index) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_tasks.size())) return;
    m_tasks.erase(m_tasks.begin() + index);
    MarkChanged();
}

int CPreZipManager::RemoveByPath(const std::wstring& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find_if(
        m_tasks.begin(), m_tasks.end(),
        [&, hash = PathHash(path)](const PreZipTask& task) { return task.Is(path, hash); });
    if (it == m_tasks.end()) return -1;
    // Taken before the erase, which invalidates `it`.
    const int index = static_cast<int>(it - m_tasks.begin());
    m_tasks.erase(it);
    MarkChanged();
    return index;
}

void CPreZipManager::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.clear();
    MarkChanged();
}

int CPreZipManager::Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_tasks.size());
}

PreZipTask CPreZipManager::Get(int index) const {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (index >= 0 && index < static_cast<int>(m_tasks.size()))
            return m_tasks[static_cast<size_t>(index)];
    }
    // Called after the lock is released: the alert may block on the window, and other callers must
    // still reach the tasks.
    if (boundsAlert) boundsAlert();
    return {};
}

int CPreZipManager::StoreSize(const std::wstring& path, int level, int32_t size) {
    // `sizes` has kEffectLevels slots, so a level outside 0..100 stores nothing and reports -1.
    if (level < 0 || level >= kEffectLevels) return -1;
    const size_t hash = PathHash(path);
    std::lock_guard<std::mutex> lock(m_mutex);
    int last = -1;
    // Every task with this path gets the size, not just the first; the last matching index is
    // returned.
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        if (!m_tasks[i].Is(path, hash)) continue;
        m_tasks[i].sizes[static_cast<size_t>(level)] = size;
        last = static_cast<int>(i);
    }
    return last;
}

void CPreZipManager::EntryLoaded(const std::wstring& path) {
    const size_t hash = PathHash(path);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (PreZipTask& task : m_tasks) {
        if (!task.Is(path, hash)) continue;
        // Clearing shownLevel makes the next walk send this row its size again, even a cached one.
        task.shownLevel = -1;
        task.ready = true;
    }
    MarkChanged();
}

int CPreZipManager::NextPending(int from, int count, int level, PreZipTask& task) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // `count` is the task count when the walk (re)started; tasks added later are reached only
    // after MustRestart refreshes it.
    const int end = std::min(count, static_cast<int>(m_tasks.size()));
    for (int i = std::max(from, 0); i < end; ++i) {
        const PreZipTask& candidate = m_tasks[static_cast<size_t>(i)];
        // E.g. at level 5, a loaded task with shownLevel 5 is skipped, while one with shownLevel
        // -1 or 7 is returned.
        if (!candidate.ready || candidate.shownLevel == level) continue;
        task = candidate;
        return i;
    }
    return -1;
}

void CPreZipManager::MarkShown(const std::wstring& path, int level) {
    const size_t hash = PathHash(path);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (PreZipTask& task : m_tasks)
        if (task.Is(path, hash)) task.shownLevel = level;
}

bool CPreZipManager::EntryReady(int index, const PreZipTask& task) const {
    if (!m_list) return true;
    const ImgItem entry = m_list->At(index);
    return entry.loaded && entry.addedPath == task.srcPath;
}

bool CPreZipManager::EntryStill(int index, const PreZipTask& task) const {
    return !m_list || m_list->At(index).addedPath == task.srcPath;
}

void CPreZipManager::Start(int level) {
    level = std::clamp(level, 0, kEffectLevels - 1);
    // Under the task mutex, so that the worker cannot decide to end between
    // the test of `estimating` and the request it would then miss.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closing.load()) return;
    if (m_estimating.load()) {
        // A request already pending is kept: Start(7) then Start(5) during a walk at 5 still
        // restarts it, at level 5.
        if (!m_restartPending.load()) m_restartPending.store(level != m_currentLevel.load());
        m_currentLevel.store(level);
        return;
    }
    m_currentLevel.store(level);
    // The level is stored anyway, so the start that follows the batch uses it.
    if (m_converting.load()) return;  // the batch has priority; the next refresh starts it
    m_estimating.store(true);
    m_listChanged.store(false);
    m_restartPending.store(false);
    m_workers.Start([this, level] { Work(level); });
}

// A level change takes precedence and also takes any list change seen with it; either case sends
// the walk back to index 0.
bool CPreZipManager::MustRestart(int& index, int& level, int& count, CImgCompressor& compressor) {
    if (m_restartPending.exchange(false)) {
        level = m_currentLevel.load();
        compressor.SetLevelFactor(CImgCompressor::EstimateFactor(level));
        index = 0;
        // A list change seen together with the level change is taken as well.
        if (m_listChanged.exchange(false)) count = Count();
        return true;
    }
    if (m_listChanged.exchange(false)) {
        count = Count();
        index = 0;
        return true;
    }
    return false;
}

void CPreZipManager::Work(int level) {
    CImgCompressor compressor(m_list);
    compressor.SetLevelFactor(CImgCompressor::EstimateFactor(level));
    int count = Count();
    int i = 0;
    for (;;) {
        while (MayGoOn()) {
            // The result is not needed here: on a restart `i` is already 0 and NextPending
            // searches from there.
            MustRestart(i, level, count, compressor);
            PreZipTask task;
            i = NextPending(i, count, level, task);
            if (i < 0) break;
            // The list is being changed beside the tasks (the change restarts
            // the walk).
            if (!EntryReady(i, task)) {
                ++i;
                continue;
            }
            const int32_t cached = task.sizes[static_cast<size_t>(level)];
            // Includes -1 (nothing written): known results are re-sent without compressing.
            if (cached != 0) {
                MarkShown(task.srcPath, level);
                m_window.SendMessage(kmsg::SizeKnown, static_cast<std::uintptr_t>(i), cached);
                ++i;
                continue;
            }
            const int32_t size = m_measure(compressor, i, task, level);
            // The compressor reads the entry by index: when an entry before
            // it went meanwhile, it may have measured its neighbour.
            if (!EntryStill(i, task)) {
                ++i;
                continue;
            }
            // Stored by path, not index: a task removed during measuring gets no size and leaves
            // `stored` at -1.
            const int stored = StoreSize(task.srcPath, level, size);
            if (!MayGoOn()) break;
            // A level or list change while measuring: this size belongs to
            // the old walk; begin again (the size stays cached).
            if (MustRestart(i, level, count, compressor)) continue;
            if (stored >= 0) {
                MarkShown(task.srcPath, level);
                // Sent with the index found at store time, since earlier removals may have moved
                // this task.
                m_window.SendMessage(kmsg::SizeKnown, static_cast<std::uintptr_t>(stored), size);
            }
            ++i;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked under the mutex, so a Start arriving just now either sees `m_estimating` still
        // true or is seen here.
        if (MayGoOn() && (m_restartPending.load() || m_listChanged.load())) continue;
        m_estimating.store(false);
        m_listChanged.store(false);
        m_restartPending.store(false);
        return;
    }
}

int32_t CPreZipManager::MeasureWithEngine(CImgCompressor& compressor, int index,
                                          const PreZipTask& task, int /*level*/) {
    if (task.srcPath.empty() || task.tmpPath.empty()) return -1;
    compressor.CompressForEstimate(index, task.srcPath, task.tmpPath);
    const FilePath scratch = FilePath::FromWide(task.tmpPath);
    const uint64_t size = FileSizeOf(scratch).value_or(0);
    DeleteFileIfAny(scratch);
    // An empty file is nothing written as well (0 would mean "not measured"
    // and be measured again on every walk).
    if (size == 0) return -1;
    // Sizes above the int32 range are capped, e.g. a 3 GiB scratch file is reported as 2147483647
    // bytes.
    return static_cast<int32_t>(std::min<uint64_t>(size, INT32_MAX));
}
