#include "tools/kestrune-cli/CliSources.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/FilePath.h"
#include "base/Text.h"
#include "batch/BuildItem.h"
#include "engine/ItemLoader.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"
#include "tools/kestrune-cli/CliWork.h"
#include "tools/kestrune-cli/InputScan.h"

namespace {}  // namespace

// Every name this run reserves is journalled until its image is finished, so
// a later run can remove it should this one be killed: in the run's own
// journal, and in the share's when the name is in the output folder.
ReservationHook JournalReservations(CliWork& work) {
    return [&work](ReservationStep step, const std::string& path, uint64_t, uint64_t inode) {
        FileIdentity identity{inode, -1};
        if (step == ReservationStep::Reserved) {
            // Read just after the name was made: should it ever read another
            // file, the leftover is kept, never the other file removed.
            if (!IdentityOf(path, identity) || identity.inode != inode) identity = {inode, -1};
        }
        RecordReservation(work.runFolder.Journal(), step, path, identity);
        work.journal.Record(step, path, identity);
    };
}

namespace {

CliSource Describe(const std::wstring& path, const std::string& bytes) {
    CliSource source{path, bytes, ShownFileName(path)};
    struct stat st {};
    source.known = ::stat(bytes.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (source.known) source.size = static_cast<uint64_t>(st.st_size);
    source.mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return source;
}

void SayWhatWasSkipped(const CliWork& work) {
    const CliOptions& options = work.options;
    if (!options.quiet && !options.json) PrintUnsupported(stderr, work.report);
    if (work.report.alreadyDone == 0 || options.quiet) return;
    if (options.shardCount >= 1)
        std::fprintf(stderr,
                     "kestrune-cli: %d images of share %d/%d were compressed by an earlier run of "
                     "it, skipped\n",
                     work.report.alreadyDone, options.shard, options.shardCount);
    else
        std::fprintf(stderr,
                     "kestrune-cli: %d images were compressed by an earlier run that did not "
                     "finish, skipped\n",
                     work.report.alreadyDone);
}

}  // namespace

std::optional<int> BuildSources(CliWork& work) {
    const CliOptions& options = work.options;
    // The output sub-folder is never an input: a run over the output folder
    // itself (the default ~/Downloads) would compress its earlier outputs.
    const InputScan scan = ScanInputs(options.inputs, {work.outputs.SubFolder()});
    if (!scan.skipped.empty() && !options.quiet)
        std::fprintf(stderr, "kestrune-cli: %s: the output folder, skipped as an input\n",
                     OneLine(scan.skipped.front()).c_str());
    work.report.unsupported = scan.unsupported;
    work.report.problems = scan.problems;
    work.report.imagesFound = static_cast<int>(scan.images.size());

    std::vector<size_t> share;  // indices into scan.images
    for (size_t i = 0; i < scan.images.size(); ++i)
        if (InShard(options, Unicode2Utf8(ShownFileName(scan.images[i])))) share.push_back(i);

    // Only a run with images to compress makes the output folder: a missing
    // input or an empty folder leaves no trace.
    std::string error;
    if (!share.empty()) {
        if (!work.outputs.Prepare(error)) return UsageError(error);
        if (!work.journal.Open(options, work.outputs, error)) {
            std::fprintf(stderr, "kestrune-cli: %s\n", error.c_str());
            return kExitFailed;
        }
    }
    for (size_t i : share) {
        CliSource source = Describe(scan.images[i], scan.imageBytes[i]);
        if (source.known &&
            work.journal.AlreadyDone(source.bytes, source.size, source.mtime, options.level)) {
            ++work.report.alreadyDone;
            continue;
        }
        ImgItem item = BuildItem(source.path, work.runFolder.Path());
        item.subFolder = scan.subFolders[i];
        // A converted raw file stays in this run's folder too.
        if (!item.rawPngPath.empty())
            item.rawPngPath =
                work.runFolder.Path() + CAppPath::GetBaseName(item.rawPngPath) + L".png";
        // No thumbnail is ever shown here: the header gives the size and
        // dimensions. An entry it cannot describe is loaded by the batch.
        (void)LoadItemInfo(item);
        work.list.Add(item);
        work.report.sources.push_back(std::move(source));
    }
    SayWhatWasSkipped(work);
    if (work.list.Count() > 0 && !work.outputs.Prepare(error)) return UsageError(error);
    return std::nullopt;
}
