#include "app/main/CListWorkflow.h"

#include "app/CMainDlg.h"
#include "app/main/CFileDropTarget.h"
#include "app/main/CFilePickers.h"
#include "app/main/CListWorkers.h"
#include "app/main/CMenuCommands.h"
#include "base/CDebugStr.h"
#include "batch/ui/SDlgTip.h"

CListWorkflow::CListWorkflow(CMainDlg& window, IServiceExport& service)
    : m_window(window), m_runner(window, [&window, &service] {
          CMenuCommands(window, service).OpenCustomerService();
      }) {}

CListWorkflow::~CListWorkflow() = default;

void CListWorkflow::RegisterDropTargets(SHostWnd& host) {
    if (!m_dropTarget)
        m_dropTarget = std::make_shared<CFileDropTarget>(
            m_window, [this](const std::vector<std::wstring>& paths) { AddPaths(paths); });
    RegisterFileDropTargets(host, m_dropTarget);
}

void CListWorkflow::PickFiles() {
    CListWorkers* workers = m_window.Workers();
    if (!workers) return;
    const std::vector<std::wstring> paths = PickFilePaths(&m_window);
    if (paths.empty()) return;
    Report(workers->Ops().AddPickedFiles(paths));
}

void CListWorkflow::PickFolders() {
    CListWorkers* workers = m_window.Workers();
    if (!workers) return;
    const std::vector<std::wstring> folders = PickFolderPaths(&m_window);
    if (folders.empty()) return;
    Report(workers->Ops().AddPickedFolders(folders));
}

void CListWorkflow::AddPaths(const std::vector<std::wstring>& paths) {
    CListWorkers* workers = m_window.Workers();
    if (!workers || paths.empty() || !m_window.IsWindow()) return;
    const std::wstring report = workers->Ops().AddDropped(paths);
    CDebugStr::DebugPrint(L"list: %d path(s) added, %d listed", static_cast<int>(paths.size()),
                          m_window.List().Count());
    Report(report);
}

void CListWorkflow::Report(const std::wstring& text) {
    if (!text.empty()) ShowTip(&m_window, text);
}
