// kestrune-cli: the batch of the Kestrune window from a terminal, on the same
// core (item loading, output naming, the engine). See CliUsage() for the
// command line; each step of a run lives in a file of its own: the command
// line (CliOptions), the run's folders (CliWork, CliOutputs), the sources and
// the share's journal (CliSources, ShareJournal), the run (CliRunning) and
// the report (CliReport).

#include "engine/MagickSetup.h"
#include "tools/kestrune-cli/CliRunning.h"
#include "tools/kestrune-cli/CliSignals.h"
#include "tools/kestrune-cli/CliSources.h"
#include "tools/kestrune-cli/CliWork.h"

#ifndef KESTRUNE_VERSION
#define KESTRUNE_VERSION "0"
#endif

int main(int argc, char** argv) {
    // The one process-wide tuning, before any thread (README, "Process settings").
    PrepareProcessForImages();
    CliOptions options;
    if (const std::optional<int> exitCode = ReadCommandLine(argc, argv, options)) return *exitCode;
    StartSignalWatcher();
    CliWork work(options);
    if (const std::optional<int> exitCode = OpenWork(work)) return *exitCode;
    if (const std::optional<int> exitCode = BuildSources(work)) return *exitCode;
    const CliRunOutcome outcome = RunSources(work);
    return ReportRun(work, outcome, KESTRUNE_VERSION);
}
