#pragma once
// A run's private working folder, temp/cli-XXXXXX inside the program's data
// folder, so that nothing of a window or another run at the same time is
// touched. It holds a lock file, flock'ed while the run lives, and the run's
// journal of reserved names; a run that ends removes its folder, and every
// run first removes the folders of runs that are gone (killed, or quit at
// once) together with the names they reserved and never finished.

#include <string>

#include "batch/RunJournal.h"
#include "platform/UniqueFd.h"

class RunFolder {
public:
    RunFolder() = default;
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool Create(std::string& error);
    // With a trailing slash.
    std::wstring Path() const;
    RunJournal& Journal() { return m_journal; }

private:
    std::string m_path;
    UniqueFd m_lock;  // flock'ed while the run lives
    RunJournal m_journal;
};

// Removes every cli-* folder in `tempDir` whose run is no longer alive (its
// lock can be taken), after removing the output names its journal shows as
// reserved and never released. A folder without a lock file counts as gone
// once it is older than a few minutes (a run makes its lock file first thing).
void RemoveDeadRunFolders(const std::string& tempDir);

// Removes `path` and everything in it (a signal thread may call it too).
void RemoveRunFolder(const std::string& path);
