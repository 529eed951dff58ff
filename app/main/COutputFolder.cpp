/*
 * Keeps the output folder as the text of the settings box edit_output1, which is looked up once at
 * construction. The text changes only through the replaceable folder picker or the Download-folder
 * default. Folder dialogs open at NearestExistingFolder of the current text, so a folder that was
 * typed or deleted since still leads somewhere that exists.
 */
#include "app/main/COutputFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "base/Tr.h"
#include "batch/ui/SDlgTip.h"
#include "platform/CAppPath.h"
#include "platform/DesktopOpen.h"
#include "platform/KnownFolders.h"
#include "ui/SHostWnd.h"

namespace {

std::wstring AskFolderWithDialog(SHostWnd* owner, const std::wstring& start) {
    const std::unique_ptr<QFileDialog> dialog = MakeOutputFolderDialog(owner, start);
    // Cancelling answers an empty path, which Choose treats as no change.
    if (dialog->exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? std::wstring() : chosen.front().toStdWString();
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

std::wstring NearestExistingFolder(const std::wstring& folder) {
    QString path = QString::fromStdWString(folder);
    // Example: /data/out/a/b, where only /data exists, is cleaned and then checked and cut one
    // component at a time down to /data.
    if (QDir::isAbsolutePath(path)) {
        path = QDir::cleanPath(path);
        for (;;) {
            if (QFileInfo(path).isDir()) return path.toStdWString();
            const QString parent = QFileInfo(path).path();
            // If even the root is missing, path() of the root equals itself and the walk ends. A
            // relative or empty text skips straight to the home folder.
            if (parent == path) break;
            path = parent;
        }
    }
    const std::wstring home = HomeFolder();
    return home.empty() ? QDir::homePath().toStdWString() : home;
}

std::unique_ptr<QFileDialog> MakeOutputFolderDialog(SHostWnd* owner, const std::wstring& start) {
    auto dialog =
        std::make_unique<QFileDialog>(owner, QCoreApplication::translate("window", "选择导出目录"),
                                      QString::fromStdWString(NearestExistingFolder(start)));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    return dialog;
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
    // The box's current text is passed as the start, so the dialog opens at or near it.
    const std::wstring folder = Picker()(&m_host, Folder());
    if (!folder.empty()) Set(folder);
}

void COutputFolder::Open() {
    const std::wstring folder = Folder();
    if (folder.empty()) return;
    if (!QFileInfo(QString::fromStdWString(folder)).isDir()) {
        ShowTip(&m_host, TrText("window", "输出目录不存在，请重新选择！"));
        return;
    }
    OpenInDesktop(folder);
}
