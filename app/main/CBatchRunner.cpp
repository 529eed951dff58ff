/*
 * Drives a batch run from the main window. StartRequested or ExportOne fill the settings and call
 * StartBatch, which starts the workers and blocks in a modal progress dialog. The callbacks
 * OnImageDone and OnRunDone update that dialog and store the outcome in m_pending.
 * ShowPendingResult shows it only when no progress dialog is up, either after DoModal returns or
 * from a queued call. m_progress is set only while the dialog runs, which keeps a second batch
 * from starting.
 */
#include "app/main/CBatchRunner.h"

#include <QTimer>

#include "app/main/CDesktopNotice.h"
#include "app/main/CListWorkers.h"
#include "app/main/CLoadingOverlay.h"
#include "app/main/IMainWindowParts.h"
#include "base/Tr.h"
#include "batch/ui/SDlgOutPut.h"
#include "batch/ui/SDlgProgress.h"
#include "batch/ui/SDlgTip.h"
#include "model/CImgItemList.h"
#include "model/ImgSettings.h"
#include "platform/DesktopOpen.h"
#include "ui/SHostWnd.h"

namespace {

std::wstring OutputFolderText(SHostWnd& window) {
    SWindow* box = window.FindChildByName(QStringLiteral("edit_output1"));
    return box ? box->GetWindowTextW() : std::wstring();
}

}  // namespace

CBatchRunner::CBatchRunner(IMainWindowParts& window, std::function<void()> openCustomerService)
    : m_window(window), m_openCustomerService(std::move(openCustomerService)) {}

CBatchRunner::~CBatchRunner() = default;

void CBatchRunner::StartRequested() {
    CListWorkers* workers = m_window.Workers();
    // An empty list or missing workers does nothing; a list still loading gets a tip instead.
    if (!workers || m_window.List().Count() == 0) return;
    if (workers->Events().IsBusy()) {
        ShowTip(&m_window.Host(), TrText("window", "请等待文件加载完成后重试！"));
        return;
    }
    m_window.Settings().outputDir = OutputFolderText(m_window.Host());
    StartBatch();
    // StartBatch blocks until its dialog closes; the index then goes back to -1, the whole-list
    // value.
    m_window.Settings().exportIndex = -1;
}

bool CBatchRunner::ExportOne(int index) {
    if (index < 0) return false;
    CListWorkers* workers = m_window.Workers();
    if (!workers) return false;
    ImgSettings& settings = m_window.Settings();
    settings.exportIndex = index;
    // The snapshot is taken even for an empty list, where true comes back without a run.
    workers->Events().SetSnapshot(settings);
    if (m_window.List().Count() == 0) return true;
    settings.outputDir = OutputFolderText(m_window.Host());
    StartBatch();
    return true;
}

void CBatchRunner::StartBatch() {
    CListWorkers* workers = m_window.Workers();
    if (!workers || m_progress) return;
    ImgSettings& settings = m_window.Settings();
    settings.previewMode = 0;
    m_runExportIndex = settings.exportIndex;
    m_pending.reset();
    m_runStarted = std::chrono::steady_clock::now();
    workers->Events().StartBatch(settings);

    SDlgProgress progress([this] { return StopConfirm(); });
    // A negative export index means a whole-list run. A single export gets the other progress mode
    // and no per-image updates.
    progress.SetBatch(m_runExportIndex < 0 ? 1 : 0);
    progress.SetTotal(m_window.List().Count());
    m_progress = &progress;
    progress.DoModal(&m_window.Host());
    m_progress = nullptr;
    // The run ended while the dialog was up: its result shows now. After a
    // stop the run is still finishing; OnRunDone shows the result then.
    ShowPendingResult();
}

bool CBatchRunner::StopConfirm() {
    CListWorkers* workers = m_window.Workers();
    if (!workers || workers->Events().PendingCount() == 0) return true;
    // The question sits over the progress dialog when one is up.
    SHostWnd* owner = m_progress ? static_cast<SHostWnd*>(m_progress) : &m_window.Host();
    if (ShowTip(owner, TrText("window", "当前有图片正在转换，"),
                TrText("window", "是否停止转换？")) != swm::IdOk)
        return false;
    // Checked again after the blocking tip, because the run may have ended while it was shown.
    if (workers->Events().PendingCount() > 0) {
        if (CLoadingOverlay* loading = m_window.Loading()) loading->Show(LoadingMode::Stopping);
        workers->Events().RequestStop();
    }
    return true;
}

void CBatchRunner::OnImageDone(int index) {
    if (!m_progress || m_runExportIndex >= 0) return;
    const int count = m_window.List().Count();
    // Indices are 0-based: finishing image 4 of 10 shows 5/10, and an index past the list is
    // ignored.
    if (count >= index + 1) m_progress->SetPos(index + 1, count);
}

void CBatchRunner::OnRunDone(int count) {
    BatchOutcome outcome;
    if (CListWorkers* workers = m_window.Workers()) {
        outcome = workers->Events().LastOutcome();
    } else {
        outcome.exportIndex = m_runExportIndex;
        outcome.done = count;
    }
    m_pending = PendingResult{MakeResultView(outcome), outcome.exportIndex < 0};
    NoticeIfAway(m_pending->view);
    if (m_progress) {
        m_progress->Close();  // StartBatch shows the result once the dialog is gone
        return;
    }
    // Not inside the worker's send: the worker ends and the queue goes on
    // while the result dialog is up.
    QTimer::singleShot(0, &m_window.Host(), [this] { ShowPendingResult(); });
}

void CBatchRunner::NoticeIfAway(const BatchResultView& view) {
    SHostWnd& host = m_window.Host();
    // A notice appears only when the window is inactive and the run has lasted at least
    // kNoticeAfter.
    if (host.isActiveWindow() || std::chrono::steady_clock::now() - m_runStarted < kNoticeAfter)
        return;
    if (!m_notice) {
        // Created once and reused; clicking it restores, raises and activates the window.
        m_notice = std::make_unique<CDesktopNotice>(QDBusConnection::sessionBus(), [&host] {
            if (host.isMinimized()) host.showNormal();
            host.raise();
            host.activateWindow();
        });
    }
    const std::wstring& line = view.detail.empty() ? view.title : view.detail;
    (void)m_notice->Show(QString::fromStdWString(view.title), QString::fromStdWString(line));
}

void CBatchRunner::ShowPendingResult() {
    if (!m_pending || m_progress) return;
    // Copied and cleared before the modal dialog, so a re-entrant call has nothing left to show
    // twice.
    const PendingResult pending = *m_pending;
    m_pending.reset();
    // The window may have closed for good meanwhile (the close waited for the run).
    if (!m_window.Host().IsWindow()) return;
    ShowResult(pending.view, pending.wholeList);
}

void CBatchRunner::ShowResult(const BatchResultView& view, bool wholeList) {
    SDlgOutPut dialog(view.title, view.detail, wholeList, view.success);
    dialog.SetTotal(view.total);
    if (dialog.DoModal(&m_window.Host()) != swm::IdOk) return;
    // The customer-service case takes precedence over opening the output folder.
    if (view.openCustomerService) {
        if (m_openCustomerService) m_openCustomerService();
        return;
    }
    if (!view.folderToOpen.empty()) OpenInDesktop(view.folderToOpen);
}
