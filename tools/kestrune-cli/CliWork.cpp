/*
 * Gets a run ready: starts the image library, fills both format tables, limits the library's
 * threads when several jobs run, creates the run's working folder and registers it for removal on
 * an immediate quit, then copies the options the report shows.
 */
#include "tools/kestrune-cli/CliWork.h"

#include <Magick++.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "base/Text.h"
#include "engine/FormatTables.h"
#include "engine/MagickSetup.h"
#include "tools/kestrune-cli/CliSignals.h"

std::optional<int> OpenWork(CliWork& work) {
    if (!StartImageLibrary()) {
        std::fprintf(stderr, "kestrune-cli: the image library cannot be used: %s\n",
                     OneLine(ImageLibraryError()).c_str());
        return kExitFailed;
    }
    FillFormatIdByExt();
    FillExtByFormatId();
    // Our workers already keep the cores busy; the image library's own
    // threads would only compete with them.
    const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    // Each worker's library share is cores divided by jobs, at least one: 8 cores and 3 jobs give
    // 2 threads, 2 cores and 4 jobs give 1; one job keeps the library's own setting.
    if (work.options.jobs > 1)
        Magick::ResourceLimits::thread(
            static_cast<Magick::MagickSizeType>(std::max(1L, cores / work.options.jobs)));

    std::string error;
    if (!work.runFolder.Create(error)) {
        std::fprintf(stderr, "kestrune-cli: %s\n", error.c_str());
        return kExitFailed;
    }
    // Registered only once the folder exists, so a second signal from here on also removes it.
    RemoveOnQuit(Unicode2Utf8(work.runFolder.Path()));
    work.report.outputDir = work.options.outputDir;
    work.report.level = work.options.level;
    work.report.jobs = work.options.jobs;
    return std::nullopt;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "kestrune-cli: %s\nTry 'kestrune-cli --help' for more information.\n",
                 message.c_str());
    return kExitUsage;
}
