#pragma once
// The output folder box of the settings: Downloads at start, the folder
// picker, and opening the folder in the file manager. Window thread only; the
// host outlives this object.

#include <functional>
#include <string>

class SHostWnd;
class SWindow;

// Asks the user for a folder (a native folder dialog over owner, starting at
// `start`); empty when nothing was chosen.
using FolderPicker = std::function<std::wstring(SHostWnd* owner, const std::wstring& start)>;
// Replaces the picker (nullptr restores the folder dialog); returns the previous one.
FolderPicker SetFolderPicker(FolderPicker picker);

class COutputFolder {
public:
    explicit COutputFolder(SHostWnd& host);
    // The Downloads folder becomes the text and the tooltip of the box.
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
