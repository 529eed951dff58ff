#pragma once
// Running the list of a kestrune-cli run: the workers, the live progress
// and, on a terminal, each image's line as it is finished. Main thread; the
// hooks it installs run on the workers.

#include <vector>

#include "tools/kestrune-cli/CliRun.h"

struct CliWork;

// What the run leaves for the report.
struct CliRunOutcome {
    CliRunResult run;
    bool streamed = false;    // lines were printed as images finished
    std::vector<bool> shown;  // by list index: its line was printed
};

// Runs work.list (nothing when it is empty) and closes the share's journal.
CliRunOutcome RunSources(CliWork& work);
