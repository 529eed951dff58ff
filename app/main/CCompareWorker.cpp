/*
 * Runs one comparison per Start on a worker thread. Each job has its own Job block, shared by the
 * thread and m_job: the thread fills its slots before posting, and the window thread empties them
 * with the Take methods. Because Start replaces m_job, an older thread goes on writing to its own
 * block, and its results are never taken.
 */
#include "app/main/CCompareWorker.h"

#include <QImage>
#include <atomic>
#include <utility>

#include "batch/ComparePair.h"
#include "ui/SHostWnd.h"

// What one job hands over. The worker fills a slot and posts; the window
// thread takes it. A job told to stop posts nothing more.
struct CCompareWorker::Job {
    std::shared_ptr<IMessageTarget> window;
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::optional<Pictures> pictures;            // Guarded by mutex
    // Outer empty: nothing waiting; inner empty: the score could not be computed.
    std::optional<std::optional<double>> score;  // Guarded by mutex
};

namespace {

IBitmapPtr BitmapOf(const RgbaPicture& picture) {
    if (picture.empty()) return nullptr;
    // Wraps the vector's pixels without copying them, four bytes a pixel, so a 640-pixel row is
    // 2560 bytes.
    const QImage view(picture.rgba.data(), static_cast<int>(picture.width),
                      static_cast<int>(picture.height), static_cast<qsizetype>(picture.width) * 4,
                      QImage::Format_RGBA8888);
    // IBitmap converts to its own format, which copies out of the vector.
    return std::make_shared<IBitmap>(view);
}

}  // namespace

CCompareWorker::CCompareWorker(std::shared_ptr<IMessageTarget> window, std::wstring scratchRoot)
    : m_window(std::move(window)), m_scratchRoot(std::move(scratchRoot)) {}

CCompareWorker::~CCompareWorker() { Stop(); }

void CCompareWorker::Start(const ImgItem& entry, const ImgSettings& settings) {
    if (m_job) m_job->cancelled.store(true);
    m_job = std::make_shared<Job>();
    m_job->window = m_window;
    // The lambda holds its own reference to the job, so the block lives until the thread ends,
    // even after m_job has moved on.
    m_threads.Start(
        [job = m_job, entry, settings, root = m_scratchRoot] { Run(job, entry, settings, root); });
}

void CCompareWorker::Run(const std::shared_ptr<Job>& job, ImgItem entry, ImgSettings settings,
                         std::wstring scratchRoot) {
    ComparePair pair = MakeComparePair(entry, settings, scratchRoot);
    Pictures pictures;
    pictures.sourceBytes = pair.sourceBytes;
    pictures.resultBytes = pair.resultBytes;
    pictures.error = pair.error;
    // Bitmaps are decoded only for a good pair and a job that is still wanted.
    if (pair.Ok() && !job->cancelled.load()) {
        pictures.source = BitmapOf(pair.source);
        pictures.result = BitmapOf(pair.result);
    }
    if (job->cancelled.load()) {
        DropComparePair(pair);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        job->pictures = std::move(pictures);
    }
    SHostWnd::PostMessageTo(job->window, comparemsg::PicturesReady);
    // A failed pair still posts its pictures (null, with the error) but never a score.
    if (!pair.Ok() || job->cancelled.load()) {
        DropComparePair(pair);
        return;
    }
    // Scored from the pixels already read, not from the files again.
    std::optional<double> score = ScoreComparePair(pair);
    DropComparePair(pair);
    if (job->cancelled.load()) return;
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        job->score = score;
    }
    SHostWnd::PostMessageTo(job->window, comparemsg::ScoreReady);
}

std::optional<CCompareWorker::Pictures> CCompareWorker::TakePictures() {
    if (!m_job) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_job->mutex);
    // Taking empties the slot, so a second message for the same job finds nothing.
    return std::exchange(m_job->pictures, std::nullopt);
}

std::optional<std::optional<double>> CCompareWorker::TakeScore() {
    if (!m_job) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_job->mutex);
    return std::exchange(m_job->score, std::nullopt);
}

void CCompareWorker::Stop() {
    if (m_job) m_job->cancelled.store(true);
    // JoinAll waits for the running step to end; the reset then makes any later Take answer none.
    m_threads.JoinAll();
    m_job.reset();
}
