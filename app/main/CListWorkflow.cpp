/*
 * Routes the window's add actions into its workers' list operations and shows any report text in a
 * tip. Batch-run calls pass straight to the runner. When the runner invokes its callback, a fresh
 * CMenuCommands opens the customer-service link.
 */
#include "app/main/CListWorkflow.h"

#include "app/main/CFileDropTarget.h"
#include "app/main/CFilePickers.h"
#include "app/main/CListWorkers.h"
#include "app/main/CMenuCommands.h"
#include "app/main/IMainWindowParts.h"
#include "base/CDebugStr.h"
#include "batch/ui/SDlgTip.h"
#include "model/CImgItemList.h"
#include "model/ImgSettings.h"
#include "ui/SHostWnd.h"

CListWorkflow::CListWorkflow(IMainWindowParts& window, IServiceExport& service)
    : m_window(window), m_runner(window, [&window, &service] {
          CMenuCommands(window.Host(), service).OpenCustomerService();
      }) {}

CListWorkflow::~CListWorkflow() = default;

void CListWorkflow::RegisterDropTargets(SHostWnd& host) {
    // The drop target is created once and reused if registration is repeated. Its callback adds
    // paths exactly as a command-line hand-over does.
    if (!m_dropTarget)
        m_dropTarget = std::make_shared<CFileDropTarget>(
            m_window.Host(), [this](const std::vector<std::wstring>& paths) { AddPaths(paths); });
    RegisterFileDropTargets(host, m_dropTarget);
}

void CListWorkflow::PickFiles() {
    CListWorkers* workers = m_window.Workers();
    // Before the workers exist the picker is not even shown.
    if (!workers) return;
    const std::vector<std::wstring> paths = PickFilePaths(&m_window.Host());
    if (paths.empty()) return;
    Report(workers->Ops().AddPickedFiles(paths));
}

void CListWorkflow::PickFolders() {
    CListWorkers* workers = m_window.Workers();
    if (!workers) return;
    const std::vector<std::wstring> folders = PickFolderPaths(&m_window.Host());
    if (folders.empty()) return;
    Report(workers->Ops().AddPickedFolders(folders));
}

void CListWorkflow::AddPaths(const std::vector<std::wstring>& paths) {
    CListWorkers* workers = m_window.Workers();
    // Paths arriving after the host window is gone are ignored.
    if (!workers || paths.empty() || !m_window.Host().IsWindow()) return;
    const std::wstring report = workers->Ops().AddDropped(paths);
    CDebugStr::DebugPrint(L"list: %d path(s) added, %d listed", static_cast<int>(paths.size()),
                          m_window.List().Count());
    Report(report);
}

void CListWorkflow::Report(const std::wstring& text) {
    // An empty report means there is nothing to tell, so no tip opens.
    if (!text.empty()) ShowTip(&m_window.Host(), text);
}
