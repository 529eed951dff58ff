#pragma once
// The compare window's worker: makes the result a run would write for one
// entry (batch/ComparePair.h), decodes both pictures into bitmaps, then
// scores the result against the source, each step off the window thread.
// It posts (never sends) to the window's handle when the pictures and when
// the score are ready; the window's handlers take them with TakePictures
// and TakeScore. A post to a window that is gone is dropped, and what the
// worker kept for it goes with this object.
//
// Threads: Start, Take*, Stop and the destructor on the window thread. Stop
// (and the destructor) makes the running job give up after its current step
// and waits for it; it never waits for the window, so the window thread may
// call it.

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "batch/CWorkerThreads.h"
#include "model/ImgItem.h"
#include "model/ImgSettings.h"
#include "ui/IBitmap.h"

class IMessageTarget;

namespace comparemsg {
// Posted to the compare window (no parameters; the window takes the data).
constexpr unsigned PicturesReady = 1040;
constexpr unsigned ScoreReady = 1041;
}  // namespace comparemsg

class CCompareWorker {
public:
    struct Pictures {
        IBitmapPtr source;  // both null when no result could be made
        IBitmapPtr result;
        uint64_t sourceBytes = 0;
        uint64_t resultBytes = 0;
        std::wstring error;  // why there is no result (the library's words)
    };

    // `window`: the handle posts go to (SHostWnd::GetMessageTarget).
    // `scratchRoot`: the folder under which each job makes its own.
    CCompareWorker(std::shared_ptr<IMessageTarget> window, std::wstring scratchRoot);
    ~CCompareWorker();
    CCompareWorker(const CCompareWorker&) = delete;
    CCompareWorker& operator=(const CCompareWorker&) = delete;

    // Compares `entry` with `settings` (copies); a job still running is told
    // to give up and its results are never taken.
    void Start(const ImgItem& entry, const ImgSettings& settings);
    // The current job's results once posted; none before, or when taken.
    std::optional<Pictures> TakePictures();
    // The score, or none inside when it could not be computed.
    std::optional<std::optional<double>> TakeScore();
    void Stop();

private:
    struct Job;
    static void Run(const std::shared_ptr<Job>& job, ImgItem entry, ImgSettings settings,
                    std::wstring scratchRoot);

    const std::shared_ptr<IMessageTarget> m_window;
    const std::wstring m_scratchRoot;
    std::shared_ptr<Job> m_job;  // the current job; window thread only
    CWorkerThreads m_threads;
};
