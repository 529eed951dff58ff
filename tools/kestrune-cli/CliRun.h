#pragma once
// Running the batch for kestrune-cli on the same core the window uses.
//
// With one job the window's own loop (RunBatch) walks the list in order. With
// N jobs, N workers take the next image in turn, each with its own engine
// objects; the list and the naming are shared and thread-safe.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "batch/CBatchRun.h"
#include "model/CImgItemList.h"
#include "model/ImgSettings.h"
#include "model/Naming.h"

// What the front end sees while the run goes on. The workers update it under
// the run's progress lock; the front end only ever receives copies, on the
// thread that called Run.
struct CliRunProgress {
    int total = 0;
    int done = 0;
    uint64_t bytesIn = 0;                    // sources of the images done
    uint64_t bytesOut = 0;                   // outputs of the images done
    std::vector<std::wstring> current;       // per worker: the file being compressed, or empty
    std::vector<BatchImageResult> finished;  // images finished since the last tick
};

struct CliRunResult {
    std::vector<BatchImageResult> images;  // by list index; index -1 where the run never came
    bool stopped = false;                  // a stop request ended the run early
    double seconds = 0.0;
};

class CCliRun {
public:
    CCliRun(CImgItemList& list, const ImgSettings& settings, int jobs);

    // Runs the whole list; returns when every worker has finished. onTick is
    // called on the calling thread about five times a second with a copy of
    // the progress, and may request a stop.
    CliRunResult Run(const std::function<void(const CliRunProgress&)>& onTick);

    // Stops after the images in progress. Any thread.
    void RequestStop() { m_stopRequested = true; }

    // Heard by the run's workers for every name they reserve (Naming.h's
    // ReservationScope); the names stay in flight until the image they were
    // reserved for is finished. Set before Run.
    void SetReservationHook(ReservationHook hook) { m_reservationHook = std::move(hook); }

    // Called on the worker thread as each image it ran is finished, before
    // the image counts as done; it may change the result. Set before Run.
    void SetOnFinished(std::function<void(BatchImageResult&)> onFinished) {
        m_onFinished = std::move(onFinished);
    }

private:
    CImgItemList& m_list;
    ImgSettings m_settings;
    int m_jobs;
    std::atomic<bool> m_stopRequested{false};
    std::function<void(BatchImageResult&)> m_onFinished;
    ReservationHook m_reservationHook;
};
