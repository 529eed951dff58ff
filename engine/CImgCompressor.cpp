#include "engine/CImgCompressor.h"

#include <Magick++.h>

#include "engine/EngineFiles.h"
#include "engine/ImageWriters.h"
#include "engine/PngQuantizer.h"
#include "engine/SafeImageReader.h"
#include "model/CImgItemList.h"
#include "model/ImgItem.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"
#include "platform/FileSystem.h"

namespace {

bool SavedTooLittle(const ImgItem& item) {
    return item.resultSize > item.fileSize ||
           item.fileSize - item.resultSize <= CImgCompressor::kSavingThreshold;
}

}  // namespace

void CImgCompressor::SetLevelFactor(double factor) {
    pngQuality = static_cast<int32_t>(qualityScale * factor);
    jpegQuality = retryBase * factor >= 1.0 ? static_cast<int32_t>(qualityScale * factor) : 1;
}

void CImgCompressor::Compress(int index, const std::wstring& inputPath,
                              const std::wstring& outputPath, const RgbaPicture* inputPicture,
                              const std::wstring* standInSource) {
    if (!itemList || index < 0 || index >= itemList->Count() || !PathExists(inputPath)) return;
    ImgItem item = itemList->At(index);
    CompressSteps(item, inputPath, outputPath, Caller::Batch, inputPicture, standInSource);
}

void CImgCompressor::CompressSteps(ImgItem& item, const std::wstring& inputPath,
                                   const std::wstring& outputPath, Caller caller,
                                   const RgbaPicture* inputPicture,
                                   const std::wstring* standInSource) {
    // Before a library writer reads the working copy, a stand-in becomes the
    // library's own working copy, carrying what the source carries.
    auto libraryInput = [&]() -> const std::wstring& {
        if (standInSource) {
            (void)WriteCopy(2, *standInSource, inputPath, CopyEncoding::Quick);
            standInSource = nullptr;
        }
        return inputPath;
    };
    if (!item.isPng) {
        JpegWrite(inputPath, outputPath, &item, jpegQuality);
    } else {
        int r =
            inputPicture && !inputPicture->empty()
                ? QuantizeRgba(pngQuality, pngQuality, *inputPicture, NarrowPath(outputPath), &item)
                : QuantizePng(pngQuality, pngQuality, NarrowPath(inputPath), NarrowPath(outputPath),
                              &item);
        if (r != 1) libraryInput();
        if (r == -1 && HasTransparentPixel(inputPath)) {
            // JPEG data would lose the transparency: the library's PNG instead.
            PngWrite(NarrowPath(inputPath), NarrowPath(outputPath), &item, jpegQuality);
        } else if (r == -1) {
            // Not decodable as PNG: JPEG data instead, made beside the output
            // (batch: kept there) or as a numbered scratch file (estimator).
            std::wstring jpgPath =
                caller == Caller::Batch
                    ? MakeUniqueOutputPath(CAppPath::GetDirPart(outputPath) +
                                               CAppPath::GetBaseName(outputPath) + L".jpg",
                                           OutputNaming::Plain, Operation::Zip)
                    : MakeUniqueOutputPath(
                          CAppPath::GetDirPart(outputPath) + NextTempNumber() + L".jpg",
                          OutputNaming::Plain, Operation::Zip);
            JpegWrite(inputPath, jpgPath, &item, jpegQuality);
            DeleteFileIfAny(outputPath);
            CopyFileOver(jpgPath, outputPath);
            // An empty reservation (the JPEG could not be made either) is no
            // companion file: it would only litter the output folder.
            if (caller == Caller::Estimator || CAppPath::GetFileSizeLow(jpgPath) == 0)
                DeleteFileIfAny(jpgPath);
        } else if (r == 0) {
            PngWrite(NarrowPath(inputPath), NarrowPath(outputPath), &item, jpegQuality);
        }
    }

    // Rule A: a second JPEG generation when the first saved too little and
    // the quality is low enough for a second pass to pay.
    if (!item.isPng && SavedTooLittle(item) && retryBase - jpegQuality >= 10) {
        std::wstring scratchDir = caller == Caller::Batch ? CAppPath::GetDirPart(item.tempCopyPath)
                                                          : CAppPath::GetZipDir();
        std::wstring tmpPng = scratchDir + NextTempNumber() + L".png";
        if (ConvertWrite(inputPath, tmpPng, L"png", jpegQuality)) {
            JpegWrite(tmpPng, tmpPng, &item, jpegQuality);
            ConvertWrite(tmpPng, outputPath, L"jpg", jpegQuality);
            DeleteFileIfAny(tmpPng);
        }
    }

    // Rule B: JPEG data (under the .png name) when the palette PNG saved too
    // little. Never for a picture with transparency: JPEG has none, and
    // losing it would corrupt the picture.
    if (item.isPng &&
        (item.fileSize - item.resultSize <= kSavingThreshold || item.fileSize < item.resultSize) &&
        !HasTransparentPixel(libraryInput()))
        JpegWrite(inputPath, outputPath, &item, jpegQuality);
}

void CImgCompressor::CompressForEstimate(int index, const std::wstring& srcPath,
                                         const std::wstring& outPath) {
    if (!itemList || index < 0 || index >= itemList->Count() || !PathExists(srcPath)) return;
    ImgItem item = itemList->At(index);

    CAppPath::EnsureDir(CAppPath::GetZipDir());
    std::wstring workCopy =
        CAppPath::GetZipDir() + NextTempNumber() + L"." + CAppPath::GetExtension(outPath);
    // A PNG working copy is the stand-in (or, where that declines, the
    // library's own), its picture kept for the quantizer; a JPEG one takes the
    // libjpeg road when it can.
    RgbaPicture picture;
    bool standIn = false;
    if (item.isPng) {
        if (!WritePngCopyWithPicture(item.srcPath, workCopy, CopyEncoding::Quick, picture, nullptr,
                                     &standIn))
            return;
    } else {
        const FastWrite fast = WriteJpegFast(item.srcPath, workCopy, 0, CopyEncoding::Quick);
        if (fast == FastWrite::WriteFailed) return;
        if (fast == FastWrite::Declined) {
            try {
                Magick::Image image;
                ReadImageFile(item.srcPath, image);
                image.magick("JPG");
                // Only the compressed result is measured; the source, never
                // this copy, takes its place when it is larger.
                SetCopyEncoding(image, CopyEncoding::Quick);
                EncodeImageToFile(image, workCopy);
            } catch (const Magick::WarningCoder&) {
                // Harmless: go on with whatever was written.
            } catch (const std::exception&) {
                return;
            }
        }
    }

    try {
        CompressSteps(item, workCopy, outPath, Caller::Estimator, &picture,
                      standIn ? &item.srcPath : nullptr);
    } catch (const std::exception&) {
        // The PNG writer's failure: the estimator measures what is there. Its
        // worker thread must never see an exception.
    }
    if (item.fileSize < item.resultSize) CopyFileOver(srcPath, outPath);
    DeleteFileIfAny(workCopy);
}
