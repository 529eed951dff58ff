#pragma once
// How the desktop recognises the program's windows: the application entry
// "kestrune.desktop" (task bars and Alt+Tab find its icon through it) and the
// window icon, from the installed icon theme when there is one, else the
// program's own picture. Window thread, once the application object exists.

void ApplyDesktopIdentity();
