#pragma once
// The two add pickers of the main window: several image files (filters for
// every accepted extension and the usual JPG, PNG and BMP choices), and
// several folders at once. Each answers the chosen paths in order, empty when
// cancelled. Tests replace the pickers so that no dialog waits for a person.
// Window thread only.

#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;
class SHostWnd;

using PathsPicker = std::function<std::vector<std::wstring>(SHostWnd* owner)>;

// Replace the file or the folder picker (nullptr restores the dialog);
// each returns the previous one.
PathsPicker SetFilesPicker(PathsPicker picker);
PathsPicker SetFoldersPicker(PathsPicker picker);

// What the add buttons ask with: the current pickers.
std::vector<std::wstring> PickFilePaths(SHostWnd* owner);
std::vector<std::wstring> PickFolderPaths(SHostWnd* owner);

// The file picker's type filters, in order: every file, every accepted
// image extension (from the format table), JPG, PNG, BMP.
QStringList FilePickerFilters();

// The folder picker, not yet shown: Qt's own dialog (the desktop's native
// folder dialogs take one folder only) with several folders selectable.
std::unique_ptr<QFileDialog> MakeFoldersDialog(QWidget* owner);
