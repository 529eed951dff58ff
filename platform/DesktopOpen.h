#pragma once
// Opening a file, a folder or a web address in the user's desktop (the file
// manager, the browser): xdg-open started with an argument vector, never a
// shell, without waiting for it. Tests replace the opener to see what would
// be opened. Any thread.

#include <functional>
#include <string>

// True when the opener was started (not whether the desktop had a handler).
bool OpenInDesktop(const std::wstring& pathOrAddress);

// Replaces the opener (nullptr restores xdg-open); returns the previous one.
using DesktopOpener = std::function<bool(const std::wstring& pathOrAddress)>;
DesktopOpener SetDesktopOpener(DesktopOpener opener);
