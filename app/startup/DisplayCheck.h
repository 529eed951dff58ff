#pragma once
// Whether the program can open windows at all, asked before the window
// toolkit starts so that a missing display gives one clear line instead of
// the toolkit's abort. Main thread, before the application object exists.

// True when a platform was chosen (QT_QPA_PLATFORM) or DISPLAY or
// WAYLAND_DISPLAY is set. Otherwise prints the reason on standard error.
bool CheckDisplay();

// While the application object is being made: a display that is named but
// cannot be opened ends the program with one line and exit code 1 instead of
// the toolkit's abort. Restored by EndDisplayGuard.
void BeginDisplayGuard();
void EndDisplayGuard();
