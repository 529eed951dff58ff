#include "app/main/COutputFolder.h"

#include <QFileDialog>
#include <QFileInfo>

#include "batch/ui/SDlgTip.h"
#include "platform/CAppPath.h"
#include "platform/DesktopOpen.h"
#include "ui/SHostWnd.h"

namespace {

std::wstring AskFolderWithDialog(SHostWnd* owner, const std::wstring& start) {
    const QString folder = QFileDialog::getExistingDirectory(owner, QStringLiteral("选择导出目录"),
                                                             QString::fromStdWString(start),
                                                             QFileDialog::ShowDirsOnly);
    return folder.toStdWString();
}

FolderPicker& Picker() {
    static FolderPicker picker = AskFolderWithDialog;
    return picker;
}

}  // namespace

FolderPicker SetFolderPicker(FolderPicker picker) {
    FolderPicker previous = Picker();
    Picker() = picker ? std::move(picker) : FolderPicker(AskFolderWithDialog);
    return previous;
}

COutputFolder::COutputFolder(SHostWnd& host)
    : m_host(host), m_box(host.FindChildByName(QStringLiteral("edit_output1"))) {}

std::wstring COutputFolder::Folder() const {
    return m_box ? m_box->GetWindowTextW() : std::wstring();
}

void COutputFolder::Set(const std::wstring& folder) {
    if (!m_box) return;
    m_box->SetWindowText(folder);
    m_box->SetToolTipText(folder);
}

void COutputFolder::InitDefault() { Set(CAppPath::GetDownloadsDir()); }

void COutputFolder::Choose() {
    const std::wstring folder = Picker()(&m_host, Folder());
    if (!folder.empty()) Set(folder);
}

void COutputFolder::Open() {
    const std::wstring folder = Folder();
    if (folder.empty()) return;
    if (!QFileInfo(QString::fromStdWString(folder)).isDir()) {
        ShowTip(&m_host, L"输出目录不存在，请重新选择！");
        return;
    }
    OpenInDesktop(folder);
}
