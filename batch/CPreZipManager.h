#pragma once
// The estimated size of every listed image at the current effect level. One
// task per list entry, in list order (the window adds, removes and clears
// tasks together with the entries and their rows, so a task's index is its
// row's index). A background worker compresses each source into a temporary
// file with the batch's own compressor, measures it, deletes it and sends the
// size to the window (kmsg::SizeKnown: task index, bytes; -1 when nothing was written).
// Sizes are cached per level, so walking again (after a level or list change)
// re-sends what is known without compressing, and going back to a level shows
// its sizes at once.
//
// Threads: every public call is safe from any thread. Tasks are guarded by the
// manager's mutex; the worker works on copies and writes sizes back by source
// path, so a concurrent removal cannot put a size into another task. The
// worker holds no lock while compressing or sending. A running batch has
// priority: the worker yields after its current image once SetConverting(true).
// Shutdown (or the destructor) stops the worker after its current image and
// waits for it; call it once the window no longer serves the worker's sends
// (its handle answers 0) or from a thread that is not the window's.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch/CWindowLink.h"
#include "batch/CWorkerThreads.h"

class CImgCompressor;
class CImgItemList;
struct ImgItem;

// Effect levels 0..100.
inline constexpr int kEffectLevels = 101;

inline size_t PathHash(const std::wstring& path) { return std::hash<std::wstring>{}(path); }

struct PreZipTask {
    std::wstring srcPath;  // the entry's source when the task was made (the path added)
    size_t srcHash = 0;    // PathHash(srcPath): tasks are looked up by path on every load
    std::wstring tmpPath;  // zip folder + number + ".png" or ".jpg"
    // Bytes per level: 0 not measured yet, -1 nothing was written.
    std::array<int32_t, kEffectLevels> sizes{};
    // The level whose size the task's row shows, -1 none: a walk that starts
    // again does not send it twice.
    int32_t shownLevel = -1;
    // The entry is loaded and can be measured (see EntryLoaded).
    bool ready = false;

    // Made for `path`, whose PathHash is `hash` (most tasks differ in it, so
    // a lookup seldom compares names).
    bool Is(const std::wstring& path, size_t hash) const {
        return srcHash == hash && srcPath == path;
    }
};

class CPreZipManager {
public:
    // Measures task `index` at `level` (the compressor is set to it): writes
    // the estimate to task.tmpPath, measures and deletes it. Returns the
    // bytes, -1 when nothing was written. Runs on the worker.
    using MeasureFn =
        std::function<int32_t(CImgCompressor&, int index, const PreZipTask& task, int level)>;

    // `list` is the window's list (read by the compressor); `window` receives
    // 1034. Either may be null in tests.
    CPreZipManager(CImgItemList* list, std::shared_ptr<IMessageTarget> window);
    ~CPreZipManager();
    CPreZipManager(const CPreZipManager&) = delete;
    CPreZipManager& operator=(const CPreZipManager&) = delete;

    // A task for `entry`, ready to be measured when the entry is loaded
    // already, otherwise once EntryLoaded is called for it.
    void Add(const ImgItem& entry);
    void RemoveAt(int index);  // out of range: nothing
    // Removes the first task made for `path`; its index, -1 when none.
    int RemoveByPath(const std::wstring& path);
    void Clear();
    int Count() const;
    // A copy of task `index`. Out of range: the bounds alert, then an empty task.
    PreZipTask Get(int index) const;
    // Stores `size` at `level` in every task made for `path`; the index of the
    // last one, -1 when none.
    int StoreSize(const std::wstring& path, int level, int32_t size);

    // The entry added from `path` was loaded: its row shows no estimate any
    // more, and it can be measured now (an entry is measured only once it is
    // loaded: before, its size and kind are not known and the compressor
    // would take the source's place for the result). Call Start afterwards.
    void EntryLoaded(const std::wstring& path);

    // Estimates at `level`: starts the worker when none runs, otherwise makes
    // the running one walk again at that level (when it differs).
    void Start(int level);
    bool IsEstimating() const { return m_estimating.load(); }
    int CurrentLevel() const { return m_currentLevel.load(); }

    // Set while a batch runs: the worker stops after its current image and no
    // walk starts.
    void SetConverting(bool converting) { m_converting.store(converting); }
    bool IsConverting() const { return m_converting.load(); }

    // Stops the worker after its current image, drops its further messages
    // and waits for it. No worker starts afterwards.
    void Shutdown();

    // Replaces the measuring step (the default compresses with the engine).
    // Call before the first Start.
    void SetMeasure(MeasureFn measure) { m_measure = std::move(measure); }
    static int32_t MeasureWithEngine(CImgCompressor& compressor, int index, const PreZipTask& task,
                                     int level);

    // Called on the worker when Get meets an index outside the tasks; the
    // window shows its box (title "CPreZipManager", text kBoundsText) through
    // its blocking send. Set before the first Start.
    std::function<void()> boundsAlert;
    static constexpr wchar_t kBoundsTitle[] = L"CPreZipManager";
    static constexpr wchar_t kBoundsText[] = L"数组越界！";

private:
    void Work(int level);
    // The first task from `from` on (below `count`) that is ready and whose
    // row does not show `level` yet: its index and a copy in `task`; -1 when
    // none. Skipping what needs nothing is cheap, so a walk that begins again
    // on every load or level change does not cost a copy per task.
    int NextPending(int from, int count, int level, PreZipTask& task) const;
    // The restart check of the walk: true when it must begin again.
    bool MustRestart(int& index, int& level, int& count, CImgCompressor& compressor);
    // The list entry at `index` was made from the task and is loaded.
    bool EntryReady(int index, const PreZipTask& task) const;
    // The list entry at `index` was made from the task.
    bool EntryStill(int index, const PreZipTask& task) const;
    void MarkShown(const std::wstring& path, int level);
    bool MayGoOn() const { return !m_converting.load() && !m_closing.load(); }
    void MarkChanged() {
        if (m_estimating.load()) m_listChanged.store(true);
    }

    CImgItemList* const m_list;
    CWindowLink m_window;
    MeasureFn m_measure;

    mutable std::mutex m_mutex;
    std::vector<PreZipTask> m_tasks;  // Guarded by m_mutex

    std::atomic<bool> m_estimating{false};
    std::atomic<bool> m_restartPending{false};
    std::atomic<bool> m_listChanged{false};
    std::atomic<int> m_currentLevel{5};
    std::atomic<bool> m_converting{false};
    std::atomic<bool> m_closing{false};
    CWorkerThreads m_workers;
};
