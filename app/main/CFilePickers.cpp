/*
 * Two replaceable pickers feed the add buttons. Each is a function slot that starts out as a Qt
 * file dialog. PickFilePaths and PickFolderPaths call the current slot, then store the folder of
 * the first answer in the global configuration file. PickerStartFolder reads that stored folder
 * back, so each pick decides where the next one opens. SetFilesPicker and SetFoldersPicker swap a
 * slot and return the old function; nullptr puts the dialog back.
 */
#include "app/main/CFilePickers.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "engine/FormatTables.h"
#include "platform/CFileIni.h"
#include "platform/KnownFolders.h"
#include "ui/SHostWnd.h"

namespace {

// The configuration file reads values through a 260-character buffer: a
// longer folder would come back cut, so it is not kept.
constexpr size_t kLongestKeptFolder = 259;

bool IsFolder(const std::wstring& path) {
    // An empty path is rejected before any file lookup, and a path that is a file or does not
    // exist is not a folder.
    return !path.empty() && QFileInfo(QString::fromStdWString(path)).isDir();
}

// The folder the user took the first of these paths from.
void RememberPickedFrom(const std::vector<std::wstring>& paths) {
    CFileIni* ini = CFileIni::Global();
    if (!ini || paths.empty()) return;
    // absolutePath drops the last component: a picked file /a/b/c.png gives /a/b, and a picked
    // folder /a/b gives its parent /a.
    const std::wstring folder =
        QFileInfo(QString::fromStdWString(paths.front())).absolutePath().toStdWString();
    // Nothing is written when the folder is empty or too long, so the previously stored folder
    // stays.
    if (folder.empty() || folder.size() > kLongestKeptFolder) return;
    ini->WriteString(appini::kPickFolder, folder);
}

std::vector<std::wstring> ToPaths(const QStringList& chosen) {
    std::vector<std::wstring> paths;
    paths.reserve(static_cast<size_t>(chosen.size()));
    for (const QString& path : chosen) paths.push_back(path.toStdWString());
    return paths;
}

std::vector<std::wstring> AskFiles(SHostWnd* owner) {
    const std::unique_ptr<QFileDialog> dialog = MakeFilesDialog(owner);
    if (dialog->exec() != QDialog::Accepted) return {};
    return ToPaths(dialog->selectedFiles());
}

std::vector<std::wstring> AskFolders(SHostWnd* owner) {
    const std::unique_ptr<QFileDialog> dialog = MakeFoldersDialog(owner);
    if (dialog->exec() != QDialog::Accepted) return {};
    return ToPaths(dialog->selectedFiles());
}

PathsPicker& FilesPicker() {
    // A function-local static: the slot is built on first use and shared by every later pick and
    // replacement.
    static PathsPicker picker = AskFiles;
    return picker;
}

PathsPicker& FoldersPicker() {
    static PathsPicker picker = AskFolders;
    return picker;
}

PathsPicker Replace(PathsPicker& slot, PathsPicker picker, PathsPicker fallback) {
    PathsPicker previous = slot;
    // An empty picker installs the fallback instead, so the slot never holds an empty function
    // when called.
    slot = picker ? std::move(picker) : std::move(fallback);
    return previous;
}

}  // namespace

PathsPicker SetFilesPicker(PathsPicker picker) {
    return Replace(FilesPicker(), std::move(picker), AskFiles);
}

PathsPicker SetFoldersPicker(PathsPicker picker) {
    return Replace(FoldersPicker(), std::move(picker), AskFolders);
}

std::vector<std::wstring> PickFilePaths(SHostWnd* owner) {
    std::vector<std::wstring> paths = FilesPicker()(owner);
    RememberPickedFrom(paths);
    return paths;
}

std::vector<std::wstring> PickFolderPaths(SHostWnd* owner) {
    std::vector<std::wstring> paths = FoldersPicker()(owner);
    RememberPickedFrom(paths);
    return paths;
}

std::wstring PickerStartFolder() {
    if (const CFileIni* ini = CFileIni::Global()) {
        std::wstring last;
        // A stored folder that has since been deleted is skipped rather than opened.
        if (ini->GetString(appini::kPickFolder, last) && IsFolder(last)) return last;
    }
    if (std::wstring pictures = XdgPicturesDir(); IsFolder(pictures)) return pictures;
    if (std::wstring home = HomeFolder(); !home.empty()) return home;
    // Last resort when HomeFolder answers empty.
    return QDir::homePath().toStdWString();
}

QStringList FilePickerFilters() {
    QStringList images;
    for (const auto& [ext, id] : FormatIdByExt())
        if (id > 0 || ext == "jpg") images << QStringLiteral("*.") + QString::fromStdString(ext);
    return {QStringLiteral("ALL (*)"),
            QCoreApplication::translate("window", "图片 (%1)").arg(images.join(u' ')),
            QStringLiteral("JPG (*.jpg *.jpeg)"), QStringLiteral("PNG (*.png)"),
            QStringLiteral("BMP (*.bmp)")};
}

std::unique_ptr<QFileDialog> MakeFilesDialog(QWidget* owner) {
    auto dialog = std::make_unique<QFileDialog>(owner);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(FilePickerFilters());
    dialog->setDirectory(QString::fromStdWString(PickerStartFolder()));
    return dialog;
}

std::unique_ptr<QFileDialog> MakeFoldersDialog(QWidget* owner) {
    auto dialog = std::make_unique<QFileDialog>(owner);
    dialog->setDirectory(QString::fromStdWString(PickerStartFolder()));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    // The item views searched for below belong to Qt's widget-based dialog, so the native one is
    // turned off first.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog's own views select one entry unless told otherwise; its line
    // edit then lists the chosen folders, quoted, and selectedFiles answers
    // them all.
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>(
             QStringLiteral("listView"), Qt::FindChildrenRecursively))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>(
             QStringLiteral("treeView"), Qt::FindChildrenRecursively))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return dialog;
}
