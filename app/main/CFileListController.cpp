/*
 * Mirrors list changes into the file rows and their views, and turns worker events and user
 * gestures into calls on the preview, the loading overlay, the event queue, the workflow and the
 * list operations. The last three are checked before use and skipped when absent. Clear and close
 * go through the queue when there is one, so they wait for the event in progress.
 */
#include "app/main/CFileListController.h"

#include "app/main/CLoadingOverlay.h"
#include "app/main/CPreviewPanel.h"
#include "app/main/IListWorkflow.h"
#include "base/Tr.h"
#include "batch/ui/CAdapterFileList.h"
#include "batch/ui/CFileListViews.h"
#include "batch/ui/SDlgTip.h"
#include "model/CImgItemList.h"
#include "model/ImgSettings.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"
#include "ui/SHostWnd.h"
#include "ui/STabCtrl.h"

void CFileListController::ShowPage(MainPage page) {
    // Tab indices follow MainPage's values.
    if (auto* tab = m.host.FindChildByName2<STabCtrl>(QStringLiteral("tab_main")))
        tab->SetCurSel(static_cast<int>(page));
}

void CFileListController::AddRow(const std::wstring& key, const ImgItem&) {
    // The views count it at the next SelectRow, which every add ends with.
    m.files.AddRow(FileRow{key, kRowLoadingText, kRowLoadingText, kRowEstimatingText, 0});
}

void CFileListController::FillRow(int index, const ImgItem& entry) {
    // A fill for an index that is no longer in the rows, as after a removal, is ignored.
    if (index < 0 || index >= m.files.getCount()) return;
    // The first column shows the file name once the entry has loaded.
    m.files.ReplaceAt(index, FileRow{entry.fileName, FormatDimensions(entry.width, entry.height),
                                     entry.sizeText, kRowEstimatingText, 1, entry.fileSize, 0});
    // The selection stays; only this row (and its tile) is drawn again.
    m.views.RowChanged(index);
    m.views.UpdateTotal();
}

void CFileListController::RemoveRow(int index) {
    m.files.RemoveRow(index);
    m.views.UpdateTotal();
}

void CFileListController::RemoveAllRows() {
    m.files.RemoveAll();
    m.views.SyncSelection(-1);
    m.views.UpdateTotal();
}

int CFileListController::SelectedRow() const { return m.views.SelectedRow(); }

void CFileListController::SelectRow(int index) { m.views.SyncSelection(index); }

void CFileListController::RefreshPreview() { m.preview.Refresh(m.views.SelectedRow()); }

void CFileListController::UpdateHeader() {
    m.views.UpdateHeader();
    m.views.UpdateTotal();
}

void CFileListController::OnEventDone(int result, int kind) {
    const auto event = static_cast<EventKind>(kind);
    // A finished run or clear ends the loading overlay.
    if (event == EventKind::Run || event == EventKind::Clear) m.loading.Hide();
    if (event == EventKind::Run) {
        if (m_workflow) m_workflow->OnRunDone(result);
        // The export index goes back to -1 only after OnRunDone has been called.
        m.settings.exportIndex = -1;
    }
    // The queue is told last, once this event's effects are in place.
    if (m_queue) m_queue->OnEventDone(event);
}

void CFileListController::OnImageDone(int index) {
    if (m_workflow) m_workflow->OnImageDone(index);
}

void CFileListController::OnPreviewReady() { RefreshPreview(); }

void CFileListController::OnSizeKnown(int index, std::int64_t size) {
    // Estimates for rows already removed are dropped.
    if (index < 0 || index >= m.files.getCount()) return;
    m.files.SetEstimate(index, size);
    m.views.UpdateTotal();
}

void CFileListController::OnErrorText(const std::wstring& text) { ShowTip(&m.host, text); }

void CFileListController::OnItemFailed(int index) {
    m.files.MarkFailed(index);
    m.views.UpdateTotal();
}

bool CFileListController::AskRemoveItem(int index) {
    if (!m_ops) return false;
    if (ShowTip(&m.host, TrText("window", "是否从列表中移除该图片？")) != swm::IdOk) return false;
    m_ops->RemoveItem(index);
    return true;
}

void CFileListController::OnSelectionChanged(int index) {
    m.views.SyncSelection(index);
    RefreshPreview();
    // The settings take the selected entry's paths before the options are refreshed.
    const ImgItem entry = m.list.At(index);
    m.settings.srcPath = entry.srcPath;
    m.settings.previewPath = entry.previewPath;
    if (m_ops) m_ops->RefreshSettings();
}

void CFileListController::OnEffectLevelChanged(int level) {
    if (SWindow* text = m.host.FindChildByName(QStringLiteral("text_quarlity")))
        text->SetWindowText(QString::number(level));
    m.settings.effectLevel = level;
    // The estimates were made at the old level, so all are cleared and the total is recomputed.
    m.files.ResetEstimates();
    m.views.UpdateTotal();
    if (m_ops) m_ops->RefreshSettings();
}

void CFileListController::ClearGesture() {
    if (m.list.Count() == 0) return;
    if (ShowTip(&m.host, TrText("window", "是否清空整个列表？")) != swm::IdOk) return;
    if (!m_queue) {
        if (m_ops) m_ops->ClearList();
        return;
    }
    // Pushed to the front so the clear goes ahead of anything queued; while an event runs, the
    // overlay shows until OnEventDone hides it.
    m_queue->PushFront(EventKind::Clear);
    if (m_queue->IsBusy()) {
        m.loading.Show(LoadingMode::Clearing);
        return;
    }
    m_queue->ProcessNext();
}

void CFileListController::CloseGesture() {
    // With events pending, the close becomes an Exit event at the queue's front, and the window
    // stays until that event is processed.
    if (m_queue && m_queue->PendingCount() > 0) {
        m.loading.Show(LoadingMode::Closing);
        m_queue->PushFront(EventKind::Exit);
        if (!m_queue->IsBusy()) m_queue->ProcessNext();
        return;
    }
    m.loading.Hide();
    // Otherwise the window goes at once; then the list is emptied and the files in the Magick temp
    // folder are deleted.
    m.host.DestroyWindow();
    m.list.ClearAll();
    CAppPath::DeleteMagickTempFiles(CAppPath::GetMagickTempDir());
}
