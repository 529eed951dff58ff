// kestrune-cli: the batch of the Kestrune window from a terminal, on the same
// core (item loading, output naming, the engine). See CliUsage() for the
// command line.

#include <Magick++.h>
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
#include <string>
#include <system_error>

#include "base/Text.h"
#include "batch/BuildItem.h"
#include "batch/OutputPath.h"
#include "engine/FormatTables.h"
#include "engine/ItemLoader.h"
#include "engine/MagickSetup.h"
#include "model/CImgItemList.h"
#include "platform/CAppPath.h"
#include "tools/kestrune-cli/CliOptions.h"
#include "tools/kestrune-cli/CliReport.h"
#include "tools/kestrune-cli/InputScan.h"

#ifndef KESTRUNE_VERSION
#define KESTRUNE_VERSION "0"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "used from a signal handler");

extern "C" void OnInterrupt(int) {
    g_interrupted = true;
    static const char kNote[] =
        "\nkestrune-cli: stopping after the images in progress (Ctrl-C again quits at once)\n";
    (void)!write(STDERR_FILENO, kNote, sizeof kNote - 1);
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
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

// Makes the output folder when missing (with at most one missing parent,
// like the window).
bool PrepareOutputDir(const std::wstring& dir, std::string& error) {
    if (!CAppPath::EnsureDir(dir) || !IsFolder(dir)) {
        error = "cannot use the output folder '" + Unicode2Utf8(dir) + "'";
        return false;
    }
    return true;
}

// A private working folder of this run inside the program's data folder, so
// that nothing of a window running at the same time is touched. Removed when
// the run ends.
class RunFolder {
public:
    bool Create(std::string& error) {
        if (CAppPath::GetLocalAppDataDir().empty()) {
            error = "cannot find the data folder (set HOME or XDG_DATA_HOME)";
            return false;
        }
        const std::string temp = Unicode2Utf8(CAppPath::GetTempDir());
        std::error_code ec;
        std::filesystem::create_directories(temp, ec);
        std::string pattern = temp + "cli-XXXXXX";
        if (ec || !mkdtemp(pattern.data())) {
            error = "cannot create a working folder in " + temp;
            return false;
        }
        path_ = pattern;
        return true;
    }
    ~RunFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::wstring Path() const { return Utf82Unicode(path_) + L"/"; }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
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
    for (const std::wstring& path : scan.images) {
        if (!InShard(options, Unicode2Utf8(path))) continue;
        ImgItem item = BuildItem(path, runFolder.Path());
        // A converted raw file stays in this run's folder too.
        if (!item.rawPngPath.empty())
            item.rawPngPath = runFolder.Path() + CAppPath::GetBaseName(item.rawPngPath) + L".png";
        // No thumbnail is ever shown here: the header gives the size and
        // dimensions. An entry it cannot describe is loaded by the batch.
        (void)LoadItemInfo(item);
        list.Add(item);
        report.sources.push_back(path);
        struct stat st {};
        const bool known = ::stat(Unicode2Utf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        report.sourceSizes.push_back(known ? static_cast<uint64_t>(st.st_size) : 0);
    }

    if (!options.quiet && !options.json) PrintUnsupported(stderr, report);

    // Only a run with images to compress makes the output folder: a missing
    // input or an empty folder leaves no trace.
    if (list.Count() > 0 && !PrepareOutputDir(options.outputDir, error)) return UsageError(error);
    if (list.Count() > 0 && !options.quiet) {
        // The batch falls back to the output folder itself when its
        // sub-folder cannot be made: say so once instead of staying silent.
        struct stat st {};
        if (::mkdir(outputSub.c_str(), 0755) != 0 && errno != EEXIST)
            std::fprintf(stderr, "kestrune-cli: cannot make %s (%s): outputs go into %s\n",
                         outputSub.c_str(), std::strerror(errno),
                         Unicode2Utf8(options.outputDir).c_str());
        else if (::stat(outputSub.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            std::fprintf(stderr, "kestrune-cli: %s is not a folder: outputs go into %s\n",
                         outputSub.c_str(), Unicode2Utf8(options.outputDir).c_str());
    }

    CliRunResult run;
    if (list.Count() > 0) {
        ImgSettings settings;
        settings.operation = Operation::Zip;
        settings.effectLevel = options.level;
        settings.outputDir = options.outputDir;
        settings.exportIndex = -1;
        settings.previewMode = 0;

        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
        const bool live = !options.quiet && isatty(STDERR_FILENO);
        const auto start = std::chrono::steady_clock::now();
        CCliRun runner(list, settings, options.jobs);
        run = runner.Run([&](const CliRunProgress& progress) {
            if (g_interrupted) runner.RequestStop();
            if (live) {
                const double elapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                PrintProgressLine(stderr, progress, elapsed);
            }
        });
        if (live) ClearProgressLine(stderr);
        report.run = &run;
    }

    PrintErrors(stderr, report);
    if (scan.images.empty() && report.problems.empty())
        std::fputs("kestrune-cli: no supported image found\n", stderr);
    if (options.json)
        PrintJson(stdout, report, KESTRUNE_VERSION);
    else if (!options.quiet)
        PrintTable(stdout, report);
    // A share that holds none of the images found has nothing to fail.
    const bool emptyShare =
        report.sources.empty() && !scan.images.empty() && report.problems.empty();
    return AllSucceeded(report) || emptyShare ? kExitOk : kExitFailed;
}
