#pragma once
// What one kestrune-cli run works with, from the command line to the report:
// the run's working folder, the output folder, the share's journal, the list
// of images and one record per source. Built and used on the main thread; the
// run's workers only reach the list (locked), the journals (locked) and the
// records (read).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/CImgItemList.h"
#include "tools/kestrune-cli/CliOptions.h"
#include "tools/kestrune-cli/CliOutputs.h"
#include "tools/kestrune-cli/CliReport.h"
#include "tools/kestrune-cli/RunFolder.h"
#include "tools/kestrune-cli/ShareJournal.h"

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct CliWork {
    explicit CliWork(const CliOptions& options) : options(options), outputs(options) {}

    const CliOptions& options;
    RunFolder runFolder;
    OutputFolder outputs;
    ShareJournal journal;
    CImgItemList list;
    CliReportInput report;  // report.sources: one record per list entry, by list index
};

// Starts the image library and the run's working folder. The exit code when
// the run cannot go on.
std::optional<int> OpenWork(CliWork& work);

// Prints a usage error; returns the usage exit code.
int UsageError(const std::string& message);
