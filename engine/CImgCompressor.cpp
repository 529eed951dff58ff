#include "engine/CImgCompressor.h"

#include "base/FilePath.h"
#include "engine/FileBytes.h"
#include "engine/ImageWriters.h"
#include "engine/PngQuantizer.h"
#include "engine/WorkCopy.h"
#include "engine/WorkCopyImage.h"
#include "model/CImgItemList.h"
#include "model/ImgItem.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"

namespace {

bool SavedTooLittle(const ImgItem& item) {
    return item.resultSize > item.fileSize ||
           item.fileSize - item.resultSize <= CImgCompressor::kSavingThreshold;
}

// A name reserved by the naming of the record's Part, which keeps wide text.
FilePath Reserve(const FilePath& path, OutputNaming naming) {
    return FilePath::FromWide(MakeUniqueOutputPath(path.Wide(), naming, Operation::Zip));
}

FilePath Numbered(const FilePath& folder, const char* ext) {
    return folder + (FilePath::FromWide(NextTempNumber()).Bytes() + ext);
}

// The writers' outcomes, as the compress step needs them: the written size
// goes into the entry, a failure's reason is kept as the last one.
class Writes {
public:
    explicit Writes(ImgItem& item) : m_item(item) {}
    bool operator()(const WriteResult& result) {
        if (result.written)
            m_item.resultSize = result.bytes;
        else if (!result.failure.empty())
            m_lastFailure = result.failure;
        return result.written;
    }
    void Failed(const std::string& failure) {
        if (!failure.empty()) m_lastFailure = failure;
    }
    const std::string& LastFailure() const { return m_lastFailure; }

private:
    ImgItem& m_item;
    std::string m_lastFailure;
};

}  // namespace

void CImgCompressor::SetLevelFactor(double factor) {
    pngQuality = static_cast<int32_t>(qualityScale * factor);
    jpegQuality = retryBase * factor >= 1.0 ? static_cast<int32_t>(qualityScale * factor) : 1;
}

void CImgCompressor::Compress(int index, const std::wstring& inputPath,
                              const std::wstring& outputPath) {
    const FilePath input = FilePath::FromWide(inputPath);
    if (!itemList || index < 0 || index >= itemList->Count() || !FileExists(input)) return;
    ImgItem item = itemList->At(index);
    WorkCopy work = WorkCopyAt(input, item.isPng == 1);
    (void)CompressSteps(item, work, FilePath::FromWide(outputPath), Caller::Batch);
}

std::string CImgCompressor::CompressWorkCopy(ImgItem& item, WorkCopy& work, const FilePath& out) {
    if (!FileExists(work.path)) return {};
    return CompressSteps(item, work, out, Caller::Batch);
}

std::string CImgCompressor::CompressSteps(ImgItem& item, WorkCopy& work, const FilePath& out,
                                          Caller caller) {
    Writes writes(item);
    const FilePath& input = work.path;
    // The library's picture of a PNG working copy, for the roads that leave
    // the palette: read at most once, and never written as a lossless copy.
    WorkCopyImage library(work);
    bool decodedAsPng = false;
    if (!item.isPng) {
        writes(WriteJpeg(input, out, jpegQuality));
    } else {
        std::string quantizeFailure;
        const int r =
            !work.picture.empty()
                ? QuantizeRgba(pngQuality, pngQuality, work.picture, out, &item, &quantizeFailure)
                : QuantizePng(pngQuality, pngQuality, input, out, &item, &quantizeFailure);
        writes.Failed(quantizeFailure);
        if (r == -1 && HasTransparentPixel(input)) {
            // JPEG data would lose the transparency: the library's PNG instead.
            writes(WritePng(input, out, jpegQuality));
        } else if (r == -1) {
            // Not decodable as PNG: JPEG data instead, made beside the output
            // (batch: kept there) or as a numbered scratch file (estimator).
            const FilePath jpgPath =
                caller == Caller::Batch
                    ? Reserve(out.Folder() + (out.Stem() + ".jpg"), OutputNaming::Plain)
                    : Reserve(Numbered(out.Folder(), ".jpg"), OutputNaming::Plain);
            writes(WriteJpeg(input, jpgPath, jpegQuality));
            DeleteFileIfAny(out);
            std::string copyFailure;
            if (!CopyFileOver(jpgPath, out, &copyFailure)) writes.Failed(copyFailure);
            // An empty reservation (the JPEG could not be made either) is no
            // companion file: it would only litter the output folder.
            if (caller == Caller::Estimator || FileSizeOf(jpgPath).value_or(0) == 0)
                DeleteFileIfAny(jpgPath);
        } else if (r == 0) {
            writes(library.WritePng(out, jpegQuality));
        }
        decodedAsPng = r != -1;
    }

    // Rule A: a second JPEG generation when the first saved too little and
    // the quality is low enough for a second pass to pay.
    if (!item.isPng && SavedTooLittle(item) && retryBase - jpegQuality >= 10) {
        const FilePath scratchDir =
            FilePath::FromWide(caller == Caller::Batch ? CAppPath::GetDirPart(item.tempCopyPath)
                                                       : CAppPath::GetZipDir());
        const FilePath tmpPng = Numbered(scratchDir, ".png");
        if (WriteConverted(input, tmpPng, "png", jpegQuality).written) {
            writes(WriteJpeg(tmpPng, tmpPng, jpegQuality));
            // The entry keeps the size of the first generation: the second is
            // measured by the caller.
            writes.Failed(WriteConverted(tmpPng, out, "jpg", jpegQuality).failure);
            DeleteFileIfAny(tmpPng);
        }
    }

    // Rule B: JPEG data (under the .png name) when the palette PNG saved too
    // little. Never for a picture with transparency: JPEG has none, and
    // losing it would corrupt the picture.
    if (item.isPng &&
        (item.fileSize - item.resultSize <= kSavingThreshold || item.fileSize < item.resultSize)) {
        if (decodedAsPng) {
            if (!library.HasTransparentPixel()) writes(library.WriteJpeg(out, jpegQuality));
        } else if (!HasTransparentPixel(input)) {
            writes(WriteJpeg(input, out, jpegQuality));
        }
    }
    return writes.LastFailure();
}

void CImgCompressor::CompressForEstimate(int index, const std::wstring& srcPath,
                                         const std::wstring& outPath) {
    if (!itemList || index < 0 || index >= itemList->Count() ||
        !FileExists(FilePath::FromWide(srcPath)))
        return;
    ImgItem item = itemList->At(index);

    CAppPath::EnsureDir(CAppPath::GetZipDir());
    const FilePath workPath = FilePath::FromWide(CAppPath::GetZipDir() + NextTempNumber() + L"." +
                                                 CAppPath::GetExtension(outPath));
    // Only the compressed result is measured; the source, never this copy,
    // takes its place when it is larger: the quick encoding, and for a PNG
    // the stand-in where it can be had.
    WorkCopy work = MakeWorkCopy(FilePath::FromWide(item.srcPath), workPath, item.isPng == 1,
                                 CopyEncoding::Quick, StandIn::Allowed);
    if (!work.Made()) return;

    const FilePath out = FilePath::FromWide(outPath);
    try {
        (void)CompressSteps(item, work, out, Caller::Estimator);
    } catch (const std::exception&) {
        // The PNG writer's failure: the estimator measures what is there. Its
        // worker thread must never see an exception.
    }
    if (item.fileSize < item.resultSize) (void)CopyFileOver(FilePath::FromWide(srcPath), out);
    DeleteFileIfAny(workPath);
}
