#pragma once
// The output folder box of the settings: the desktop's Download folder at
// start (it may not exist yet: the run creates it), the folder picker, and
// opening the folder in the file manager. Window thread only; the host
// outlives this object.

#include <functional>
#include <memory>
#include <string>

class QFileDialog;
class SHostWnd;
class SWindow;

// Asks the user for a folder (a folder dialog over owner, for the box's
// folder `start`); empty when nothing was chosen.
using FolderPicker = std::function<std::wstring(SHostWnd* owner, const std::wstring& start)>;
// Replaces the picker (nullptr restores the folder dialog); returns the previous one.
FolderPicker SetFolderPicker(FolderPicker picker);

// The folder itself when it exists, else its nearest existing parent, else
// (an empty or relative text) the home folder: a dialog opened on a missing
// folder offers nothing to choose.
std::wstring NearestExistingFolder(const std::wstring& folder);
// The output-folder dialog, not yet shown, opening at NearestExistingFolder(start).
std::unique_ptr<QFileDialog> MakeOutputFolderDialog(SHostWnd* owner, const std::wstring& start);

class COutputFolder {
public:
    explicit COutputFolder(SHostWnd& host);
    // The Download folder becomes the text and the tooltip of the box.
    void InitDefault();
    // The picked folder replaces the box's text and tooltip; a cancelled
    // pick changes nothing.
    void Choose();
    // Opens the folder in the file manager; a folder that is gone is reported
    // with the tip dialog instead. An empty box opens nothing.
    void Open();
    std::wstring Folder() const;

private:
    void Set(const std::wstring& folder);
    SHostWnd& m_host;
    SWindow* m_box = nullptr;
};
