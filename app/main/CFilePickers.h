#pragma once
// The two add pickers of the main window: several image files (filters for
// every accepted extension and the usual JPG, PNG and BMP choices), and
// several folders at once. Each answers the chosen paths in order, empty when
// cancelled. Both open where the user last picked from (kept in config.ini),
// else in the desktop's Pictures folder, else in the home folder: never in
// whatever folder the process happens to run in. Tests replace the pickers
// so that no dialog waits for a person. Window thread only.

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

// What the add buttons ask with: the current pickers. The folder the first
// chosen path lies in is remembered for the next pick (in the configuration
// file the start-up publishes; nothing is kept without one).
std::vector<std::wstring> PickFilePaths(SHostWnd* owner);
std::vector<std::wstring> PickFolderPaths(SHostWnd* owner);

// Where the add pickers open: the remembered folder while it exists, else
// XDG_PICTURES_DIR while it exists, else the home folder.
std::wstring PickerStartFolder();

// The file picker's type filters, in order: every file, every accepted
// image extension (from the format table), JPG, PNG, BMP.
QStringList FilePickerFilters();

// The file picker, not yet shown, opening at PickerStartFolder().
std::unique_ptr<QFileDialog> MakeFilesDialog(QWidget* owner);
// The folder picker, not yet shown: Qt's own dialog (the desktop's native
// folder dialogs take one folder only) with several folders selectable,
// opening at PickerStartFolder().
std::unique_ptr<QFileDialog> MakeFoldersDialog(QWidget* owner);
