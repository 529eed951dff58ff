#pragma once
// Ctrl-C and SIGTERM for kestrune-cli. The first stops after the images in
// progress; the second quits at once, but first removes the names reserved
// for the images in progress (empty or half-written files) and the run's
// working folder. The signals are taken on a thread of their own, so what
// they do need not be async-signal-safe; child processes get the default
// handling (exec resets it).
//
// Threads: StartSignalWatcher on the main thread; the rest any thread.

#include <string>

// Installs the handlers and starts the watcher thread.
void StartSignalWatcher();

// True once the first signal came: the run stops after the images in progress.
bool Interrupted();

// The run's working folder, removed should the program quit at once.
void RemoveOnQuit(const std::string& runFolder);
