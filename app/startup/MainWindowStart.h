#pragma once
// Bringing the main window up: built from its layout, initialised, centred on
// the work area, shown maximised or normal as "frameState" says, then handed
// the automatic-update request once. Window thread only.

class CFileIni;
class SHostWnd;

// Start-up's own request to the main window to run the automatic update check.
inline constexpr unsigned kMsgAutoUpdateCheck = 0x0400 + 11;  // WM_USER + 11 = 1035

// swm::SwShowMaximized when "frameState" is "max", else swm::SwShowNormal
// (also when the file or key is missing or unreadable). ini may be null.
int InitialShowCommand(const CFileIni* ini);

// Centres the window on the work area of its screen (the whole screen when no
// window manager reserves panels); a window larger than the area keeps its
// top-left corner inside it.
void CenterOnWorkArea(SHostWnd& window);

// Create, WM_INITDIALOG, centre, show, 1035. False when the layout cannot load.
bool StartMainWindow(SHostWnd& window, const CFileIni* ini);
