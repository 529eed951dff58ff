#include "tools/kestrune-cli/CliRunning.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "base/FilePath.h"
#include "base/Text.h"
#include "engine/ImageSimilarity.h"
#include "model/Naming.h"
#include "tools/kestrune-cli/CliSignals.h"
#include "tools/kestrune-cli/CliSources.h"
#include "tools/kestrune-cli/CliWork.h"

namespace {

ImgSettings SettingsOf(const CliOptions& options) {
    ImgSettings settings;
    settings.operation = Operation::Zip;
    settings.effectLevel = options.level;
    settings.outputDir = options.outputDir;
    settings.exportIndex = -1;
    settings.previewMode = 0;
    settings.neverLarger = options.neverLarger;
    settings.keepStructure = options.keepStructure;
    settings.stripLocation = options.stripLocation;
    return settings;
}

}  // namespace

CliRunOutcome RunSources(CliWork& work) {
    CliRunOutcome outcome;
    const CliOptions& options = work.options;
    if (work.list.Count() > 0) {
        const bool live = !options.quiet && isatty(STDERR_FILENO);
        // On a terminal each image's line comes as the image is finished,
        // above the progress line; elsewhere the table comes whole, in order.
        outcome.streamed = live && !options.json && isatty(STDOUT_FILENO);
        outcome.shown.assign(static_cast<size_t>(work.list.Count()), false);
        const auto start = std::chrono::steady_clock::now();
        CCliRun runner(work.list, SettingsOf(options), options.jobs);
        runner.SetReservationHook(JournalReservations(work));
        // On the worker that finished the image: a finished output is
        // journalled before its name is released, so no kill between the
        // two can leave it looking half-done.
        runner.SetOnFinished([&work](BatchImageResult& image) {
            const CliSource& source = work.report.sources[static_cast<size_t>(image.index)];
            if (image.ok)
                work.journal.Finished(source.bytes, work.options.level, source.size, source.mtime,
                                      FilePath::FromWide(image.outPath).Bytes(), image.outSize);
            ReleaseReservations();
            // Here, on the worker, while the source is still where the run
            // read it (a Nikon raw file's converted picture goes at the end).
            if (work.options.json && image.ok)
                image.ssim =
                    FileSsim(FilePath::FromWide(image.srcPath), FilePath::FromWide(image.outPath));
        });
        outcome.run = runner.Run([&](const CliRunProgress& progress) {
            if (Interrupted()) runner.RequestStop();
            if (outcome.streamed && !progress.finished.empty()) {
                ClearProgressLine(stderr);
                for (const BatchImageResult& image : progress.finished) {
                    PrintImageLine(stdout, work.report, static_cast<size_t>(image.index), image);
                    outcome.shown[static_cast<size_t>(image.index)] = true;
                }
                std::fflush(stdout);
            }
            if (live) {
                const double elapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                PrintProgressLine(stderr, progress, elapsed);
            }
        });
        if (live) ClearProgressLine(stderr);
    }
    work.journal.Close(!outcome.run.stopped);
    return outcome;
}
