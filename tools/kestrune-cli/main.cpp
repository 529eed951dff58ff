// kestrune-cli: the batch of the Kestrune window from a terminal, on the same
// core (item loading, output naming, the engine). See CliUsage() for the
// command line.

#include <Magick++.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/FilePath.h"
#include "base/Text.h"
#include "batch/BuildItem.h"
#include "batch/OutputPath.h"
#include "engine/FileBytes.h"
#include "engine/FormatTables.h"
#include "engine/ItemLoader.h"
#include "engine/MagickSetup.h"
#include "model/CImgItemList.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"
#include "tools/kestrune-cli/CliOptions.h"
#include "tools/kestrune-cli/CliReport.h"
#include "tools/kestrune-cli/InputScan.h"
#include "tools/kestrune-cli/RunFolder.h"

#ifndef KESTRUNE_VERSION
#define KESTRUNE_VERSION "0"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

std::atomic<bool> g_interrupted{false};

std::mutex g_runFolderMutex;
std::string g_runFolder;  // Guarded by g_runFolderMutex; empty when none

int g_signalPipe[2] = {-1, -1};

// The only work done in the signal handler: pass the signal on to the
// watcher thread through a pipe (async-signal-safe).
extern "C" void OnSignal(int sig) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(sig);
    (void)!write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// Ctrl-C and SIGTERM, taken on a thread of their own so that what they do
// need not be async-signal-safe. The first stops after the images in
// progress; the second quits at once, but first removes the names reserved
// for the images in progress (empty or half-written files) and the run's
// working folder. Child processes get the default handling (exec resets it).
void WatchSignals() {
    for (int count = 0;;) {
        unsigned char byte = 0;
        const ssize_t n = read(g_signalPipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (++count == 1) {
            g_interrupted = true;
            std::fputs(
                "\nkestrune-cli: stopping after the images in progress (Ctrl-C again quits at "
                "once)\n",
                stderr);
            continue;
        }
        DropReservationsInFlight();
        {
            std::lock_guard<std::mutex> lock(g_runFolderMutex);
            if (!g_runFolder.empty()) RemoveRunFolder(g_runFolder);
        }
        // End as the signal ends a program, so a shell sees why.
        const int sig = byte;
        std::signal(sig, SIG_DFL);
        raise(sig);
        _exit(128 + sig);
    }
}

void StartSignalWatcher() {
    if (pipe2(g_signalPipe, O_CLOEXEC) != 0) return;  // then signals keep their default
    std::thread(WatchSignals).detach();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "kestrune-cli: %s\nTry 'kestrune-cli --help' for more information.\n",
                 message.c_str());
    return kExitUsage;
}

bool IsFolder(const std::wstring& path) {
    struct stat st {};
    return ::stat(Unicode2Utf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The output folder as an absolute path.
bool ResolveOutputDir(std::wstring& dir, std::string& error) {
    if (dir.front() != L'/') {
        std::error_code ec;
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        std::wstring base;
        if (ec || !Utf82Unicode(cwd.string(), base)) {
            error = "cannot resolve the output folder";
            return false;
        }
        dir = base + L"/" + dir;
    }
    while (dir.size() > 1 && dir.back() == L'/') dir.pop_back();
    return true;
}

// --never-larger: the output of an image that came out no smaller becomes a
// copy of the source's bytes under the source's name and extension (made
// unique beside the output), written under a name of its own first so that
// a failed copy leaves the compressed output as it was. False when the copy
// cannot be made.
bool KeepSourceBytes(BatchImageResult& image, const std::wstring& readFrom,
                     const std::wstring& sourceName, uint64_t sourceSize) {
    const std::wstring dir = CAppPath::GetDirPart(image.outPath);
    const std::wstring copy =
        MakeUniqueOutputPath(dir + sourceName, OutputNaming::WithSuffix, Operation::Zip);
    const FilePath copyPath = FilePath::FromWide(copy);
    if (!CopyFileOver(FilePath::FromWide(readFrom), copyPath) ||
        FileSizeOf(copyPath) != sourceSize) {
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
    image.outSize = static_cast<uint32_t>(sourceSize);
    return true;
}

// Makes the output folder when missing (with at most one missing parent,
// like the window).
bool PrepareOutputDir(const std::wstring& dir, std::string& error) {
    if (!CAppPath::EnsureDir(dir) || !IsFolder(dir)) {
        error = "cannot use the output folder '" + Unicode2Utf8(dir) + "'";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The one process-wide tuning, before any thread (README, "Process settings").
    PrepareProcessForImages();
    CliOptions options;
    std::string error;
    if (!ParseCliOptions(argc, argv, options, error)) return UsageError(error);
    if (options.help) {
        std::fputs(CliUsage(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("kestrune-cli %s\n", KESTRUNE_VERSION);
        return kExitOk;
    }
    StartSignalWatcher();
    if (options.outputDir.empty()) options.outputDir = CAppPath::GetDownloadsDir();
    if (options.outputDir.empty())
        return UsageError("no Downloads folder is known here: name the output folder with -o");
    if (!ResolveOutputDir(options.outputDir, error)) return UsageError(error);
    if (options.jobs == 0)
        options.jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));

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
    if (options.jobs > 1)
        Magick::ResourceLimits::thread(
            static_cast<Magick::MagickSizeType>(std::max(1L, cores / options.jobs)));

    RunFolder runFolder;
    if (!runFolder.Create(error)) {
        std::fprintf(stderr, "kestrune-cli: %s\n", error.c_str());
        return kExitFailed;
    }
    {
        std::lock_guard<std::mutex> lock(g_runFolderMutex);
        g_runFolder = Unicode2Utf8(runFolder.Path());
    }

    // The output sub-folder is never an input: a run over the output folder
    // itself (the default ~/Downloads) would compress its earlier outputs.
    const std::string outputSub =
        Unicode2Utf8(options.outputDir) + "/" + Unicode2Utf8(std::wstring(kOutputSubfolder));
    const InputScan scan = ScanInputs(options.inputs, {outputSub});
    if (!scan.skipped.empty() && !options.quiet)
        std::fprintf(stderr, "kestrune-cli: %s: the output folder, skipped as an input\n",
                     OneLine(scan.skipped.front()).c_str());
    CImgItemList list;
    CliReportInput report;
    report.outputDir = options.outputDir;
    report.level = options.level;
    report.jobs = options.jobs;
    report.unsupported = scan.unsupported;
    report.problems = scan.problems;

    std::vector<size_t> share;  // indices into scan.images
    for (size_t i = 0; i < scan.images.size(); ++i)
        if (InShard(options, Unicode2Utf8(ShownFileName(scan.images[i])))) share.push_back(i);

    // Only a run with images to compress makes the output folder: a missing
    // input or an empty folder leaves no trace.
    std::string outputs;  // where the outputs go, once made
    auto prepareOutputs = [&]() -> bool {
        if (!outputs.empty()) return true;
        if (!PrepareOutputDir(options.outputDir, error)) return false;
        // The batch falls back to the output folder itself when its
        // sub-folder cannot be made: say so once instead of staying silent.
        struct stat st {};
        outputs = outputSub;
        if (::mkdir(outputSub.c_str(), 0755) != 0 && errno != EEXIST) {
            if (!options.quiet)
                std::fprintf(stderr, "kestrune-cli: cannot make %s (%s): outputs go into %s\n",
                             outputSub.c_str(), std::strerror(errno),
                             Unicode2Utf8(options.outputDir).c_str());
            outputs = Unicode2Utf8(options.outputDir);
        } else if (::stat(outputSub.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            if (!options.quiet)
                std::fprintf(stderr, "kestrune-cli: %s is not a folder: outputs go into %s\n",
                             outputSub.c_str(), Unicode2Utf8(options.outputDir).c_str());
            outputs = Unicode2Utf8(options.outputDir);
        }
        return true;
    };

    // A share keeps a journal beside its outputs: a re-run of the share (after
    // a kill, on this machine or another) first removes what the killed run
    // left half-done, then skips every source the journal shows finished
    // with its output still in place, so the share ends without duplicates.
    // A run without --shard is the one share of its images when its outputs
    // go into the output sub-folder and no other such run holds the folder's
    // journal: it resumes the same way after a kill, but as it went through
    // all its images it drops its journal, so that running it again makes
    // new outputs beside the old ones, as the window does.
    RunJournal shareJournal;
    JournalState shareDone;
    const bool sharded = options.shardCount >= 1;
    if (!share.empty()) {
        if (!prepareOutputs()) return UsageError(error);
    }
    if (!share.empty() && (sharded || outputs == outputSub)) {
        const std::string path =
            outputs + (sharded ? "/.kestrune-shard-" + std::to_string(options.shard) + "-of-" +
                                     std::to_string(options.shardCount)
                               : std::string("/.kestrune-run"));
        bool busy = false;
        if (!shareJournal.Open(path, true, shareDone, busy, error) && (sharded || !busy)) {
            std::fprintf(
                stderr, "kestrune-cli: %s\n",
                busy ? ("share " + std::to_string(options.shard) + "/" +
                        std::to_string(options.shardCount) + " is already running into " + outputs)
                           .c_str()
                     : error.c_str());
            return kExitFailed;
        }
        if (shareJournal.IsOpen()) RemoveLeftovers(shareDone, outputs + "/");
    }
    // Every name this run reserves is journalled until its image is finished,
    // so a later run can remove it should this one be killed. The share's
    // journal keeps the names in the output folder, relative to it: the
    // re-run may see the shared folder mounted elsewhere.
    const std::string outputsPrefix = outputs + "/";
    TrackReservations([&](ReservationStep step, const std::string& path, uint64_t, uint64_t inode) {
        const auto record = [&](RunJournal& journal, const std::string& name) {
            switch (step) {
                case ReservationStep::Intent:
                    journal.Intent(name);
                    return;
                case ReservationStep::Reserved: {
                    // Read just after the name was made: should it ever
                    // read another file, the leftover is kept, never the
                    // other file removed.
                    FileIdentity identity{inode, -1};
                    if (!IdentityOf(path, identity) || identity.inode != inode)
                        identity = {inode, -1};
                    journal.Reserved(name, identity);
                    return;
                }
                case ReservationStep::Refused:
                case ReservationStep::Released:
                    journal.Released(name);
                    return;
            }
        };
        record(runFolder.Journal(), path);
        if (shareJournal.IsOpen() && path.starts_with(outputsPrefix))
            record(shareJournal, path.substr(outputsPrefix.size()));
    });

    std::vector<std::string> sourceBytes;  // by list index
    std::vector<std::wstring> readPaths;   // by list index: where the source is read
    std::vector<int64_t> sourceTimes;      // by list index
    for (size_t i : share) {
        const std::wstring& path = scan.images[i];
        const std::string& bytes = scan.imageBytes[i];
        struct stat st {};
        const bool known = ::stat(bytes.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        const int64_t mtime =
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        if (known && shareJournal.IsOpen()) {
            const auto done = shareDone.done.find(bytes);
            struct stat out {};
            if (done != shareDone.done.end() && done->second.level == options.level &&
                done->second.sourceSize == static_cast<uint64_t>(st.st_size) &&
                done->second.sourceTime == mtime &&
                ::lstat((outputsPrefix + done->second.output).c_str(), &out) == 0 &&
                S_ISREG(out.st_mode) &&
                static_cast<uint64_t>(out.st_size) == done->second.outputSize) {
                ++report.alreadyDone;
                continue;
            }
        }
        ImgItem item = BuildItem(path, runFolder.Path());
        // A converted raw file stays in this run's folder too.
        if (!item.rawPngPath.empty())
            item.rawPngPath = runFolder.Path() + CAppPath::GetBaseName(item.rawPngPath) + L".png";
        // No thumbnail is ever shown here: the header gives the size and
        // dimensions. An entry it cannot describe is loaded by the batch.
        (void)LoadItemInfo(item);
        list.Add(item);
        report.sources.push_back(ShownFileName(path));
        report.sourceSizes.push_back(known ? static_cast<uint64_t>(st.st_size) : 0);
        sourceBytes.push_back(bytes);
        readPaths.push_back(item.addedPath);
        sourceTimes.push_back(mtime);
    }

    if (!options.quiet && !options.json) PrintUnsupported(stderr, report);
    if (report.alreadyDone > 0 && !options.quiet && sharded)
        std::fprintf(stderr,
                     "kestrune-cli: %d images of share %d/%d were compressed by an earlier run of "
                     "it, skipped\n",
                     report.alreadyDone, options.shard, options.shardCount);
    else if (report.alreadyDone > 0 && !options.quiet)
        std::fprintf(stderr,
                     "kestrune-cli: %d images were compressed by an earlier run that did not "
                     "finish, skipped\n",
                     report.alreadyDone);
    if (list.Count() > 0 && !prepareOutputs()) return UsageError(error);

    CliRunResult run;
    bool stream = false;
    std::vector<bool> shown;  // by list index: its line was printed as it finished
    if (list.Count() > 0) {
        ImgSettings settings;
        settings.operation = Operation::Zip;
        settings.effectLevel = options.level;
        settings.outputDir = options.outputDir;
        settings.exportIndex = -1;
        settings.previewMode = 0;

        const bool live = !options.quiet && isatty(STDERR_FILENO);
        // On a terminal each image's line comes as the image is finished,
        // above the progress line; elsewhere the table comes whole, in order.
        stream = live && !options.json && isatty(STDOUT_FILENO);
        shown.assign(static_cast<size_t>(list.Count()), false);
        const auto start = std::chrono::steady_clock::now();
        CCliRun runner(list, settings, options.jobs);
        // On the worker that finished the image: a finished output is
        // journalled before its name is released, so no kill between the
        // two can leave it looking half-done.
        runner.SetOnFinished([&](BatchImageResult& image) {
            const auto i = static_cast<size_t>(image.index);
            if (options.neverLarger && image.ok && image.outSize >= report.sourceSizes[i]) {
                const std::wstring& source = report.sources[i];
                (void)KeepSourceBytes(image, readPaths[i], source.substr(source.rfind(L'/') + 1),
                                      report.sourceSizes[i]);
            }
            const std::string output = Unicode2Utf8(image.outPath);
            if (image.ok && shareJournal.IsOpen() && output.starts_with(outputsPrefix))
                shareJournal.Finished(sourceBytes[i],
                                      {options.level, report.sourceSizes[i], sourceTimes[i],
                                       output.substr(outputsPrefix.size()), image.outSize});
            ReleaseReservations();
        });
        run = runner.Run([&](const CliRunProgress& progress) {
            if (g_interrupted) runner.RequestStop();
            if (stream && !progress.finished.empty()) {
                ClearProgressLine(stderr);
                for (const BatchImageResult& image : progress.finished) {
                    PrintImageLine(stdout, report, static_cast<size_t>(image.index), image);
                    shown[static_cast<size_t>(image.index)] = true;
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
        report.run = &run;
    }
    if (!sharded && !run.stopped) shareJournal.Discard();

    PrintErrors(stderr, report);
    if (scan.images.empty() && report.problems.empty())
        std::fputs("kestrune-cli: no supported image found\n", stderr);
    if (options.json)
        PrintJson(stdout, report, KESTRUNE_VERSION);
    else if (!options.quiet)
        PrintTable(stdout, report, stream ? &shown : nullptr);
    // A share that holds none of the images found has nothing to fail.
    const bool emptyShare =
        report.sources.empty() && !scan.images.empty() && report.problems.empty();
    return AllSucceeded(report) || emptyShare ? kExitOk : kExitFailed;
}
