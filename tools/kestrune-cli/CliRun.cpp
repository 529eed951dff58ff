/*
 * Runs the image list through the engine on m_jobs threads while the calling thread reports
 * progress. Workers write into one shared CliRunProgress and the result vector under a mutex and
 * signal a condition variable. The calling thread wakes on each signal or every 200 ms, hands a
 * copy of the progress to onTick, and passes a stop request on to every processor. Run returns
 * once every worker has ended, with the wall time and whether any image was left unprocessed.
 */
#include "tools/kestrune-cli/CliRun.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/CImgProcessor.h"

CCliRun::CCliRun(CImgItemList& list, const ImgSettings& settings, int jobs)
    : m_list(list), m_settings(settings), m_jobs(jobs < 1 ? 1 : jobs) {}

CliRunResult CCliRun::Run(const std::function<void(const CliRunProgress&)>& onTick) {
    const int count = m_list.Count();
    CliRunResult result;
    result.images.resize(static_cast<size_t>(count));

    std::mutex mutex;
    std::condition_variable changed;
    CliRunProgress progress;  // Guarded by mutex
    progress.total = count;
    // One slot per worker for the file it is working on; an empty slot means the worker is idle.
    progress.current.assign(static_cast<size_t>(m_jobs), std::wstring());
    int workersLeft = m_jobs;  // Guarded by mutex

    // Each worker owns its engine object; the list is shared.
    std::vector<std::unique_ptr<CImgProcessor>> processors;
    for (int w = 0; w < m_jobs; ++w) {
        auto processor = std::make_unique<CImgProcessor>();
        processor->itemList = &m_list;
        processor->running = true;
        processors.push_back(std::move(processor));
    }

    auto makeObserver = [&](int worker) {
        BatchObserver observer;
        observer.started = [&, worker](int, const std::wstring& fileName) {
            std::lock_guard<std::mutex> lock(mutex);
            progress.current[static_cast<size_t>(worker)] = fileName;
        };
        // m_onFinished is called on the worker thread outside the lock. Results are stored by list
        // index, not by order of completion.
        observer.finished = [&, worker](const BatchImageResult& finished) {
            BatchImageResult image = finished;
            if (m_onFinished) m_onFinished(image);
            std::lock_guard<std::mutex> lock(mutex);
            progress.finished.push_back(image);
            result.images[static_cast<size_t>(image.index)] = image;
            progress.current[static_cast<size_t>(worker)].clear();
            ++progress.done;
            progress.bytesIn += image.srcSize;
            // A failed image counts its source size on both sides, so failures neither raise nor
            // lower the saving shown.
            progress.bytesOut += image.ok ? image.outSize : image.srcSize;
            changed.notify_all();
        };
        return observer;
    };

    std::atomic<int> next{0};
    auto worker = [&](int w) {
        std::optional<ReservationScope> reservations;
        // When a hook is set, each worker holds a ReservationScope built from it until the worker
        // ends.
        if (m_reservationHook) reservations.emplace(m_reservationHook);
        CImgProcessor& processor = *processors[static_cast<size_t>(w)];
        const BatchObserver observer = makeObserver(w);
        // A single job hands the whole list to RunBatch with a copy of the settings whose
        // exportIndex is -1; several jobs pull indexes one at a time instead.
        if (m_jobs == 1) {
            ImgSettings settings = m_settings;
            settings.exportIndex = -1;
            RunBatch(settings, &m_list, processor, nullptr, nullptr, &observer);
        } else {
            while (processor.running.load()) {
                // The atomic increment gives each index to exactly one worker; a worker stops when
                // the indexes run out or its processor is no longer running.
                const int i = next++;
                if (i >= count) break;
                observer.started(i, m_list.At(i).fileName);
                observer.finished(RunBatchImage(i, m_settings, m_list, processor, nullptr));
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        --workersLeft;
        changed.notify_all();
    };

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int w = 0; w < m_jobs; ++w) threads.emplace_back(worker, w);

    bool stopPassedOn = false;
    for (;;) {
        CliRunProgress snapshot;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Wakes on each finished image or after 200 ms; the loop ends as soon as no worker is
            // left, without a last tick.
            changed.wait_for(lock, std::chrono::milliseconds(200));
            if (workersLeft == 0) break;
            snapshot = progress;
            // Clearing finished after the copy hands each result to onTick exactly once.
            progress.finished.clear();
        }
        if (onTick) onTick(snapshot);
        // The stop is passed on once, by clearing running on every processor, and is checked only
        // after each tick.
        if (m_stopRequested && !stopPassedOn) {
            for (auto& processor : processors) processor->running = false;
            stopPassedOn = true;
        }
    }
    for (std::thread& t : threads) t.join();

    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Any result whose index is below zero marks the run as stopped.
    for (const BatchImageResult& image : result.images)
        result.stopped = result.stopped || image.index < 0;
    return result;
}
