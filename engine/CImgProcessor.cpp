#include "engine/CImgProcessor.h"

#include "base/FilePath.h"
#include "base/IMessageTarget.h"
#include "base/Text.h"
#include "engine/FileBytes.h"
#include "engine/FormatTables.h"
#include "engine/SafeImageReader.h"
#include "model/ImgItem.h"
#include "model/Naming.h"

namespace {

bool HasContent(const FilePath& path) { return FileSizeOf(path).value_or(0) != 0; }

WorkCopy Make(const ImgItem& item, CopyEncoding encoding, StandIn standIn) {
    const std::wstring workPath =
        MakeUniqueOutputPath(item.tempCopyPath, OutputNaming::Plain, Operation::Zip);
    return MakeWorkCopy(FilePath::FromWide(item.srcPath), FilePath::FromWide(workPath),
                        item.isPng == 1, encoding, standIn);
}

}  // namespace

CImgProcessor::CImgProcessor() { FillExtByFormatId(); }

WorkCopy CImgProcessor::MakeWorkCopy(const ImgItem& item) {
    // The working copy is decoded again at once and rarely kept: its entropy
    // coding is the quick kind (same pixels), which saves two thirds of a PNG
    // working copy and most of a JPEG one's encode; should it have to take
    // the output's place, it is written afresh with the library's defaults.
    return Make(item, CopyEncoding::Quick, StandIn::Allowed);
}

std::wstring CImgProcessor::PrepareWorkCopy(const ImgItem& item) {
    return Make(item, CopyEncoding::LibraryDefault, StandIn::Refused).path.Wide();
}

int CImgProcessor::CompressItem(const ImgItem& item, const ImgSettings& settings,
                                const std::wstring& workPath, const std::wstring& outPath,
                                int index) {
    WorkCopy work = WorkCopyAt(FilePath::FromWide(workPath), item.isPng == 1);
    return Compress(item, settings, work, outPath, index).ok ? 1 : 0;
}

CompressResult CImgProcessor::Compress(const ImgItem& item, const ImgSettings& settings,
                                       WorkCopy& work, const std::wstring& outPath, int index) {
    const FilePath out = FilePath::FromWide(outPath);
    std::string lastFailure;
    // The reason of a failure: the last write that failed, else what the
    // caller names.
    auto fail = [&](const std::string& otherwise) {
        return CompressResult{false, 0,
                              Utf82Unicode(lastFailure.empty() ? otherwise : lastFailure)};
    };
    try {
        compressor.itemList = itemList;
        compressor.SetLevelFactor(CImgCompressor::BatchFactor(settings.effectLevel));
        ImgItem entry = item;
        lastFailure = compressor.CompressWorkCopy(entry, work, out);

        // An empty or missing output means every writer failed; it is no
        // smaller image.
        uint64_t size = FileSizeOf(out).value_or(0);
        if (size == 0 || size >= item.fileSize) {
            // Not smaller: the working copy takes the output's place. Without
            // a working copy either, nothing usable was made: a failure, not
            // an empty file reported as a success.
            if (!HasContent(work.path) || !PutWorkCopyAt(work, out)) {
                if (FileSizeOf(out) == uint64_t{0}) DeleteFileIfAny(out);
                if (HasContent(work.path)) return fail("the output could not be written");
                return fail(work.failure.empty() ? "the working copy could not be made"
                                                 : work.failure);
            }
            size = item.fileSize;
        }
        if (target)
            target->SendMessage(kmsg::SizeKnown, static_cast<std::uintptr_t>(index),
                                static_cast<std::intptr_t>(size));
        return {true, size, {}};
    } catch (const std::exception& e) {
        lastFailure.clear();
        return fail(ReasonOf(e));
    }
}
