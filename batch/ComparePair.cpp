/*
 * Builds a compare pair in stages that each return early with pair.error set, keeping whatever
 * fields were already filled. First the source size is taken, then a fresh scratch folder is made,
 * an output is reserved there by MakeOutputPath and written by CompressReserved with the caller's
 * settings pointed at that folder, and finally both files are decoded into pixels.
 * ScoreComparePair works only on those decoded pixels, and DropComparePair removes the scratch
 * folder with everything below it.
 */
#include "batch/ComparePair.h"

#include <filesystem>
#include <system_error>

#include "base/FilePath.h"
#include "batch/CBatchRun.h"
#include "batch/OutputPath.h"
#include "engine/CImgProcessor.h"
#include "engine/FileBytes.h"
#include "engine/ImageSimilarity.h"
#include "engine/PictureRgba.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"

ComparePair MakeComparePair(const ImgItem& entry, const ImgSettings& settings,
                            const std::wstring& scratchRoot) {
    ComparePair pair;
    pair.sourcePath = entry.srcPath;
    const std::wstring& added = entry.addedPath.empty() ? entry.srcPath : entry.addedPath;
    // The size of the file the user added (addedPath, or srcPath when that is empty); the entry's
    // recorded fileSize is used when that file cannot be sized.
    pair.sourceBytes = FileSizeOf(FilePath::FromWide(added)).value_or(entry.fileSize);
    if (!entry.loaded) {
        pair.error = L"not loaded yet";
        return pair;
    }
    std::wstring root = scratchRoot;
    // Without the '/', "compare<n>" would be glued onto the last name of the root; an empty root
    // is left as it is, so the folder becomes a relative path.
    if (!root.empty() && root.back() != L'/') root += L'/';
    const std::wstring folder = root + L"compare" + NextTempNumber() + L"/";
    if (!CAppPath::EnsureDir(folder)) {
        pair.error = L"cannot create " + folder;
        return pair;
    }
    pair.scratchFolder = folder;

    // The run's own settings, with the scratch folder as the output folder.
    ImgSettings run = settings;
    run.outputDir = folder;
    // Keeps the output out of any sub-folders, so it lands in the output sub-folder directly below
    // the scratch folder.
    run.keepStructure = false;
    ImgItem item = entry;
    BatchImageResult result;
    result.outPath = MakeOutputPath(item, run);
    // MakeOutputPath reserves a name by creating an empty file, so a missing file means nothing
    // was reserved.
    if (result.outPath.empty() || !FileExists(FilePath::FromWide(result.outPath))) {
        pair.error = L"cannot reserve a file in " + folder;
        return pair;
    }
    CImgProcessor processor;
    CompressReserved(0, item, run, processor, nullptr, result);
    if (!result.ok) {
        pair.error = result.error;
        return pair;
    }
    pair.resultPath = result.outPath;
    pair.resultBytes = result.outSize;

    std::wstring error;
    if (!ReadRgbaPicture(FilePath::FromWide(pair.sourcePath), pair.source, error) ||
        !ReadRgbaPicture(FilePath::FromWide(pair.resultPath), pair.result, error)) {
        // ReadRgbaPicture may fail without giving a reason, hence the fallback text.
        pair.error = error.empty() ? std::wstring(L"cannot be read") : error;
        return pair;
    }
    return pair;
}

std::optional<double> ScoreComparePair(const ComparePair& pair, std::wstring* error) {
    // An empty resultPath means MakeComparePair stopped before a result was written, so its reason
    // is passed on.
    if (pair.resultPath.empty()) {
        if (error) *error = pair.error;
        return std::nullopt;
    }
    // The pictures were read when the pair was made: scored as they are.
    if (pair.source.width != pair.result.width || pair.source.height != pair.result.height) {
        if (error) *error = L"the pictures differ in size";
        return std::nullopt;
    }
    return RgbaSsim(pair.source.rgba.data(), pair.result.rgba.data(),
                    static_cast<int>(pair.source.width), static_cast<int>(pair.source.height),
                    error);
}

void DropComparePair(const ComparePair& pair) {
    if (pair.scratchFolder.empty()) return;
    // The error_code overload keeps a failed removal from throwing; the failure is simply ignored.
    std::error_code ignored;
    std::filesystem::remove_all(FilePath::FromWide(pair.scratchFolder).Bytes(), ignored);
}
