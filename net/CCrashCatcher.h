#pragma once
// The built-in crash catcher: handlers for the fatal signals (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) and std::terminate. At
// installation it starts the reporter program as a watcher holding one end of
// a socket pair. On a crash it writes a report (signal, faulting address,
// backtrace, version, time) into a new file of the log folder, sends the
// watcher the report's path, the identity and the registered observers' names,
// and lets the process die of the signal. The handler starts no process,
// allocates nothing, takes no lock of ours and never waits for the reporter;
// the identity never appears on a command line.
//
// Install once, early, on the main thread; SetIdentity from any thread.

#include <string>

#include "net/DumpCatchInterfaces.h"

// The manager of the built-in catcher (installs the handlers on first call).
CDumpCatchMgrInterface* BuiltInDumpCatchMgr();

namespace crashcatch {

// The identity values the reporter posts with a report (from the service
// module); kept in fixed buffers the handler can read. Longer texts are cut.
void SetIdentity(const std::wstring& machineCode, const std::wstring& userId,
                 const std::wstring& versionInfo);

// The report file path of the last crash handled in this process (tests).
std::string LastReportPath();

}  // namespace crashcatch
