#include "tools/kestrune-cli/CliRunning.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "base/FilePath.h"
#include "base/Text.h"
#include "engine/FileBytes.h"
#include "engine/ImageSimilarity.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"
#include "tools/kestrune-cli/CliSignals.h"
#include "tools/kestrune-cli/CliSources.h"
#include "tools/kestrune-cli/CliWork.h"

namespace {

// --never-larger: the output of an image that came out no smaller becomes a
// copy of the source's bytes under the source's name and extension (made
// unique beside the output), written under a name of its own first so that
// a failed copy leaves the compressed output as it was. False when the copy
// cannot be made.
bool KeepSourceBytes(BatchImageResult& image, const CliSource& source) {
    const std::wstring sourceName = source.shown.substr(source.shown.rfind(L'/') + 1);
    const std::wstring copy = MakeUniqueOutputPath(CAppPath::GetDirPart(image.outPath) + sourceName,
                                                   OutputNaming::WithSuffix, Operation::Zip);
    const FilePath copyPath = FilePath::FromWide(copy);
    if (!CopyFileOver(FilePath::FromWide(source.path), copyPath) ||
        FileSizeOf(copyPath) != source.size) {
        DeleteFileIfAny(copyPath);
        return false;
    }
    const bool sameExtension =
        CAppPath::GetExtension(image.outPath) == CAppPath::GetExtension(sourceName);
    if (sameExtension) {
        // The output's own name already is the source's name made unique.
        if (::rename(copyPath.CStr(), FilePath::FromWide(image.outPath).CStr()) != 0) {
            DeleteFileIfAny(copyPath);
            return false;
        }
    } else {
        DeleteFileIfAny(FilePath::FromWide(image.outPath));
        image.outPath = copy;
    }
    image.outSize = source.size;
    return true;
}

ImgSettings SettingsOf(const CliOptions& options) {
    ImgSettings settings;
    settings.operation = Operation::Zip;
    settings.effectLevel = options.level;
    settings.outputDir = options.outputDir;
    settings.exportIndex = -1;
    settings.previewMode = 0;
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
            if (work.options.neverLarger && image.ok && image.outSize >= source.size)
                (void)KeepSourceBytes(image, source);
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
