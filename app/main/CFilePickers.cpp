#include "app/main/CFilePickers.h"

#include <QAbstractItemView>
#include <QFileDialog>

#include "engine/FormatTables.h"
#include "ui/SHostWnd.h"

namespace {

std::vector<std::wstring> ToPaths(const QStringList& chosen) {
    std::vector<std::wstring> paths;
    paths.reserve(static_cast<size_t>(chosen.size()));
    for (const QString& path : chosen) paths.push_back(path.toStdWString());
    return paths;
}

std::vector<std::wstring> AskFiles(SHostWnd* owner) {
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(FilePickerFilters());
    if (dialog.exec() != QDialog::Accepted) return {};
    return ToPaths(dialog.selectedFiles());
}

std::vector<std::wstring> AskFolders(SHostWnd* owner) {
    const std::unique_ptr<QFileDialog> dialog = MakeFoldersDialog(owner);
    if (dialog->exec() != QDialog::Accepted) return {};
    return ToPaths(dialog->selectedFiles());
}

PathsPicker& FilesPicker() {
    static PathsPicker picker = AskFiles;
    return picker;
}

PathsPicker& FoldersPicker() {
    static PathsPicker picker = AskFolders;
    return picker;
}

PathsPicker Replace(PathsPicker& slot, PathsPicker picker, PathsPicker fallback) {
    PathsPicker previous = slot;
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

std::vector<std::wstring> PickFilePaths(SHostWnd* owner) { return FilesPicker()(owner); }
std::vector<std::wstring> PickFolderPaths(SHostWnd* owner) { return FoldersPicker()(owner); }

QStringList FilePickerFilters() {
    QStringList images;
    for (const auto& [ext, id] : FormatIdByExt())
        if (id > 0 || ext == "jpg") images << QStringLiteral("*.") + QString::fromStdString(ext);
    return {QStringLiteral("ALL (*)"), QStringLiteral("图片 (%1)").arg(images.join(u' ')),
            QStringLiteral("JPG (*.jpg *.jpeg)"), QStringLiteral("PNG (*.png)"),
            QStringLiteral("BMP (*.bmp)")};
}

std::unique_ptr<QFileDialog> MakeFoldersDialog(QWidget* owner) {
    auto dialog = std::make_unique<QFileDialog>(owner);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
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
