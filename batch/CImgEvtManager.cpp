#include "batch/CImgEvtManager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "base/IMessageTarget.h"
#include "base/Text.h"
#include "base/Tr.h"
#include "batch/CBatchJournal.h"
#include "batch/CBatchRun.h"
#include "batch/CPreZipManager.h"
#include "engine/ItemLoader.h"
#include "model/CImgItemList.h"
#include "model/Naming.h"
#include "platform/FileSystem.h"

namespace {

// Deletes the files a load wrote for an entry that left the list meanwhile.
void DropLoadedFiles(const ImgItem& entry) {
    CImgItemList orphan;
    orphan.Add(entry);
    orphan.RemoveAt(0);
}

// The tip for a data folder that cannot be written: the folder and why.
std::wstring DataFolderTip(const std::wstring& folder, int error) {
    std::wstring reason;
    switch (error) {
        case EROFS:
            reason = TrText("window", "文件夹是只读的");
            break;
        case ENOSPC:
        case EDQUOT:
            reason = TrText("window", "磁盘空间已满");
            break;
        case EACCES:
        case EPERM:
            reason = TrText("window", "没有写入权限");
            break;
        default:
            reason = Utf82Unicode(std::strerror(error));
    }
    return TrArg(
        TrArg(TrText("window", "数据文件夹无法写入（%1），添加的图片无法载入：\n%2"), reason),
        folder);
}

}  // namespace

CImgEvtManager::CImgEvtManager(CImgItemList* list, CPreZipManager* estimator,
                               std::shared_ptr<IMessageTarget> window)
    : m_list(list),
      m_estimator(estimator),
      m_window(std::move(window)),
      m_folderProbe(FolderWriteError) {
    m_processor.itemList = list;
    m_processor.target = &m_window;
}

CImgEvtManager::~CImgEvtManager() { Shutdown(); }

void CImgEvtManager::Shutdown(const std::function<void()>& serveMessages) {
    m_closing.store(true);
    m_processor.running.store(false);
    m_window.Close();
    if (serveMessages) {
        while (!m_jobWorkers.AllFinished() || !m_settingsWorkers.AllFinished()) {
            serveMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    m_jobWorkers.JoinAll();
    m_settingsWorkers.JoinAll();
}

void CImgEvtManager::PushBack(const ImgEvent& event) {
    m_queue.push_back(event);
    m_queue.back().id = m_nextId++;
}

void CImgEvtManager::PushFront(const ImgEvent& event) {
    m_queue.push_front(event);
    m_queue.front().id = m_nextId++;
    if (m_busy) m_frontInserted = true;
}

void CImgEvtManager::ProcessNext() {
    if (m_queue.empty() || m_busy || m_closing.load()) return;
    const ImgEvent event = m_queue.front();
    m_busy = true;
    m_runningId = event.id;
    switch (event.type) {
        case EventKind::Load:
            m_jobWorkers.Start([this, path = event.path] { LoadWorker(path); });
            return;
        case EventKind::Run:
            // A stop asked while the run waited behind a load holds.
            m_processor.running.store(!m_stopRequested.load());
            m_jobWorkers.Start([this] { RunWorker(); });
            return;
        case EventKind::Clear:
            if (clearList) clearList();
            m_queue.clear();
            // A run it dropped will not end: the estimator may walk again.
            if (m_estimator) m_estimator->SetConverting(false);
            // On the window thread the send is a direct call: the handler
            // runs now and ends in OnEventDone.
            m_window.SendMessage(kmsg::EventDone, 0, static_cast<std::intptr_t>(EventKind::Clear));
            return;
        case EventKind::Exit:
            if (clearList) clearList();
            m_queue.clear();
            if (closeWindow) closeWindow();
            return;
    }
}

void CImgEvtManager::OnEventDone(EventKind kind) {
    if (kind == EventKind::Run) {
        m_stopRequested.store(false);
        if (m_estimator) m_estimator->SetConverting(false);
    }
    m_busy = false;
    // The finished event is no longer at the head when others went in front
    // of it while it ran (a clear, then a run, ...): find it by its id. A
    // clear or exit emptied the queue already.
    const auto finished = std::find_if(m_queue.begin(), m_queue.end(),
                                       [&](const ImgEvent& e) { return e.id == m_runningId; });
    if (finished != m_queue.end()) m_queue.erase(finished);
    m_runningId = 0;
    m_frontInserted = false;
    if (!m_queue.empty()) ProcessNext();
}

void CImgEvtManager::StartBatch(const ImgSettings& settings) {
    if (m_estimator) m_estimator->SetConverting(true);
    ImgSettings snapshot = settings;
    snapshot.previewMode = 0;
    SetSnapshot(snapshot);
    PushFront({EventKind::Run, {}});
    if (!m_busy) ProcessNext();
}

BatchOutcome CImgEvtManager::LastOutcome() const {
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    return m_lastOutcome;
}

void CImgEvtManager::SetSnapshot(const ImgSettings& settings) {
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    m_snapshot = settings;
}

ImgSettings CImgEvtManager::GetSnapshot() const {
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    return m_snapshot;
}

void CImgEvtManager::StartSettingsWorker(Operation /*operation*/, const std::wstring& /*path*/) {
    if (m_closing.load()) return;
    int idle = 0;
    if (!m_processor.previewBusy.compare_exchange_strong(idle, 1)) return;
    m_settingsWorkers.Start([this] { SettingsWorker(); });
}

void CImgEvtManager::LoadWorker(std::wstring path) {
    ImgItem entry = m_list ? m_list->Find(path) : ImgItem();
    if (entry.srcPath.empty() || entry.loaded) {
        // Removed before its turn came, or loaded by a run meanwhile:
        // nothing to load, nothing to report.
        m_window.SendMessage(kmsg::EventDone, 0, static_cast<std::intptr_t>(EventKind::Load));
        return;
    }
    const bool loaded = LoadItem(entry, &m_window);
    if (loaded && !m_list->SetByPath(path, entry)) {
        DropLoadedFiles(entry);  // the user removed it while it loaded
    }
    if (loaded) {
        m_folderTipShown = false;
    } else {
        // A load fails quietly when its thumbnail cannot be written: a data
        // folder that is read-only or full would make every added image
        // vanish without a word. Said once, with the folder and the reason.
        const std::wstring folder = entry.thumbPath.substr(0, entry.thumbPath.rfind(L'/') + 1);
        const int error = folder.empty() || !m_folderProbe ? 0 : m_folderProbe(folder);
        if (error != 0 && !m_folderTipShown.exchange(true)) {
            const std::wstring tip = DataFolderTip(folder, error);
            m_window.SendMessage(kmsg::ErrorText, reinterpret_cast<std::uintptr_t>(tip.c_str()), 0);
        }
    }
    // A failed entry stays until the window's handler removes it together
    // with its task and row; a camera-raw entry keeps the path it was added
    // with, which is also its task's.
    const std::wstring reported = entry.srcPath;
    m_window.SendMessage(kmsg::ItemLoaded, reinterpret_cast<std::uintptr_t>(&reported),
                         loaded ? 1 : 0);
    m_window.SendMessage(kmsg::EventDone, 0, static_cast<std::intptr_t>(EventKind::Load));
}

void CImgEvtManager::RunWorker() {
    const ImgSettings settings = GetSnapshot();
    BatchOutcome outcome;
    outcome.exportIndex = settings.exportIndex;
    const int count = m_list ? m_list->Count() : 0;
    if (settings.exportIndex < 0)
        outcome.total = count;
    else
        outcome.total = settings.exportIndex < count ? 1 : 0;

    BatchObserver observer;
    observer.finished = [this, &outcome](const BatchImageResult& image) {
        // The image's names are settled (written, or removed on failure): a
        // journal of the window's reservations must not take them for a
        // killed run's leftovers.
        ReleaseReservations();
        if (image.ok) {
            outcome.sourceBytes += image.srcSize;
            outcome.writtenBytes += image.outSize;
            return;
        }
        m_window.SendMessage(kmsg::ItemFailed, static_cast<std::uintptr_t>(image.index),
                             reinterpret_cast<std::intptr_t>(image.error.c_str()));
    };
    std::wstring lastOutput;
    // The names this run reserves are journalled while it runs (the window's
    // next start removes those a kill left unwritten).
    const ReservationHook journal = CBatchJournal::OpenHook();
    std::optional<ReservationScope> reservations;
    if (journal) reservations.emplace(journal);
    outcome.done = RunBatch(settings, m_list, m_processor, &m_window, &lastOutput, &observer);
    outcome.lastOutputPath = lastOutput;
    outcome.stopped = !m_processor.running.load();
    {
        std::lock_guard<std::mutex> lock(m_snapshotMutex);
        m_lastOutcome = outcome;
    }
    m_window.SendMessage(kmsg::EventDone, static_cast<std::uintptr_t>(outcome.done),
                         static_cast<std::intptr_t>(EventKind::Run));
}

void CImgEvtManager::SettingsWorker() {
    ImgSettings previous;
    ImgSettings current = GetSnapshot();
    for (;;) {
        while (current != previous && !m_closing.load()) {
            const ImgItem entry = m_list ? m_list->Find(current.srcPath) : ImgItem();
            if (!entry.srcPath.empty()) {
                if (current.operation == Operation::Zip && m_estimator)
                    m_estimator->Start(current.effectLevel);
                const std::wstring path = entry.srcPath;
                m_window.SendMessage(kmsg::PreviewReady, reinterpret_cast<std::uintptr_t>(&path),
                                     0);
            }
            previous = current;
            current = GetSnapshot();
        }
        m_processor.previewBusy.store(0);
        // A change made after the last look, whose StartSettingsWorker saw
        // this worker still alive, would otherwise be lost.
        current = GetSnapshot();
        if (current == previous || m_closing.load()) return;
        int idle = 0;
        if (!m_processor.previewBusy.compare_exchange_strong(idle, 1)) return;
    }
}
