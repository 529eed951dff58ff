#include "app/main/CFileListController.h"

#include <algorithm>

#include "app/main/CLoadingOverlay.h"
#include "app/main/CPreviewPanel.h"
#include "app/main/CTipPrompt.h"
#include "app/main/IListWorkflow.h"
#include "batch/IPreZipTasks.h"
#include "batch/ui/CAdapterFileList.h"
#include "batch/ui/CFileListViews.h"
#include "model/CImgItemList.h"
#include "model/ImgSettings.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"
#include "ui/SHostWnd.h"
#include "ui/STabCtrl.h"

namespace {
constexpr int kStartPage = 0;  // the empty page that invites adding files
}  // namespace

void CFileListController::ShowMainPage(int page) {
    if (auto* tab = m.host.FindChildByName2<STabCtrl>(QStringLiteral("tab_main")))
        tab->SetCurSel(page);
}

void CFileListController::RefreshPreview() { m.preview.Refresh(m.views.SelectedRow()); }

void CFileListController::RefreshSettings() {
    const ImgItem entry = m.list.At(m.views.SelectedRow());
    m.settings.srcPath = entry.srcPath;
    m.settings.previewPath = entry.previewPath;
    m.settings.previewMode = 1;
    if (!m_queue) return;
    m_queue->SetSnapshot(m.settings);
    m_queue->StartSettingsWorker(m.settings.operation, entry.srcPath);
}

void CFileListController::OnItemLoaded(const std::wstring& path, bool loaded) {
    if (!loaded) {
        RemoveFailedItem(path);
        return;
    }
    const ImgItem entry = m.list.Find(path);
    m.files.ReplaceByKey(path, FileRow{entry.fileName, FormatDimensions(entry.width, entry.height),
                                       entry.sizeText, kRowEstimatingText, 1});
    m.views.SyncSelection(m.views.SelectedRow());
    RefreshPreview();
    RefreshSettings();
}

void CFileListController::OnEventDone(int result, int kind) {
    const auto event = static_cast<EventKind>(kind);
    if (event == EventKind::Run || event == EventKind::Clear) m.loading.Hide();
    if (event == EventKind::Run) {
        if (m_workflow) m_workflow->OnRunDone(result);
        m.settings.exportIndex = -1;
    }
    if (m_queue) m_queue->FinishCurrent();
}

void CFileListController::OnImageDone(int index) {
    if (m_workflow) m_workflow->OnImageDone(index);
}

void CFileListController::OnPreviewReady() { RefreshPreview(); }

void CFileListController::OnSizeKnown(int index, std::int64_t size) {
    if (index < 0 || index >= m.files.getCount()) return;
    m.files.SetEstimate(index, size);
}

void CFileListController::OnErrorText(const std::wstring& text) { AskTip(&m.host, text); }

void CFileListController::ClearList() {
    m.list.ClearAll();
    if (m_estimator) m_estimator->Clear();
    m.files.RemoveAll();
    m.views.SyncSelection(-1);
    ShowMainPage(kStartPage);
    m.views.UpdateHeader();
}

void CFileListController::SelectAndTakeSettings(int row) {
    m.views.SyncSelection(row);
    const ImgItem entry = m.list.At(row);
    m.settings.srcPath = entry.srcPath;
    m.settings.previewPath = entry.previewPath;
    RefreshPreview();
    RefreshSettings();
}

void CFileListController::RemoveFailedItem(const std::wstring& path) {
    const int selected = m.views.SelectedRow();
    // The row of a camera-raw source is keyed by its converted picture's
    // path, which the failure does not carry: then the stale row is the first
    // one that no longer lines up with the list's entry at its index.
    const auto& rows = m.files.Rows();
    int stale = -1;
    for (int i = 0; i < static_cast<int>(rows.size()) && stale < 0; ++i)
        if (rows[i].key == path) stale = i;
    for (int i = 0; i < static_cast<int>(rows.size()) && stale < 0; ++i) {
        const ImgItem entry = m.list.At(i);
        const std::wstring& key = rows[i].key;
        const bool matches = rows[i].state == 1 ? key == entry.fileName
                                                : key == entry.srcPath || key == entry.rawPngPath;
        if (!matches) stale = i;
    }
    if (stale >= 0) m.files.RemoveRow(stale);
    if (m_estimator) m_estimator->RemoveTaskByPath(path);

    const int count = m.list.Count();
    if (count < 1) {
        ShowMainPage(kStartPage);
    } else {
        SelectAndTakeSettings(std::min(selected, count - 1));
    }
    m.views.UpdateHeader();
}

void CFileListController::RemoveItem(int index) {
    const int selected = m.views.SelectedRow();
    m.files.RemoveRow(index);
    m.list.RemoveAt(index);
    if (m_estimator) m_estimator->RemoveTask(index);
    const int count = m.list.Count();
    if (count <= 0) {
        ShowMainPage(kStartPage);
    } else {
        SelectAndTakeSettings(std::min(selected, count - 1));
    }
    m.views.UpdateHeader();
}

bool CFileListController::AskRemoveItem(int index) {
    if (AskTip(&m.host, L"是否从列表中移除该图片？") != swm::IdOk) return false;
    RemoveItem(index);
    return true;
}

void CFileListController::OnSelectionChanged(int index) {
    m.views.SyncSelection(index);
    RefreshPreview();
    const ImgItem entry = m.list.At(index);
    m.settings.srcPath = entry.srcPath;
    m.settings.previewPath = entry.previewPath;
    RefreshSettings();
}

void CFileListController::OnEffectLevelChanged(int level) {
    if (SWindow* text = m.host.FindChildByName(QStringLiteral("text_quarlity")))
        text->SetWindowText(QString::number(level));
    m.settings.effectLevel = level;
    m.files.ResetEstimates();
    RefreshSettings();
}

void CFileListController::ClearGesture() {
    if (m.list.Count() == 0) return;
    if (AskTip(&m.host, L"是否清空整个列表？") != swm::IdOk) return;
    if (!m_queue) {
        ClearList();
        return;
    }
    m_queue->PushFront(EventKind::Clear);
    if (m_queue->IsBusy()) {
        m.loading.Show(LoadingMode::Clearing);
        return;
    }
    m_queue->ProcessNext();
}

void CFileListController::CloseGesture() {
    if (m_queue && m_queue->PendingCount() > 0) {
        m.loading.Show(LoadingMode::Closing);
        m_queue->PushFront(EventKind::Exit);
        if (!m_queue->IsBusy()) m_queue->ProcessNext();
        return;
    }
    m.host.DestroyWindow();
    m.list.ClearAll();
    CAppPath::DeleteMagickTempFiles(CAppPath::GetMagickTempDir());
}
