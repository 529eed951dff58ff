#include "engine/CImgProcessor.h"

#include "base/IMessageTarget.h"
#include "base/Text.h"
#include "engine/EngineFiles.h"
#include "engine/FileBytes.h"
#include "engine/FormatTables.h"
#include "engine/ImageWriters.h"
#include "engine/SafeImageReader.h"
#include "model/ImgItem.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"

namespace {

constexpr uint32_t kMissing = 0xFFFFFFFF;

bool HasContent(const std::wstring& path) {
    uint32_t size = CAppPath::GetFileSizeLow(path);
    return size != kMissing && size != 0;
}

}  // namespace

CImgProcessor::CImgProcessor() { FillExtByFormatId(); }

std::wstring CImgProcessor::PrepareWorkCopy(const ImgItem& item) {
    std::wstring workPath =
        MakeUniqueOutputPath(item.tempCopyPath, OutputNaming::Plain, Operation::Zip);
    // The working copy is decoded again at once and rarely kept: its entropy
    // coding is the quick kind (same pixels), which saves two thirds of a PNG
    // working copy and most of a JPEG one's encode.
    const int formatId = item.isPng == 1 ? 2 : 0;
    ClearWriteFailure();
    std::string readFailure;
    m_workPicture = RgbaPicture();
    m_workPicturePath.clear();
    m_standIn = false;
    if (formatId == 2) {
        // The quantizer starts from the picture of this decode instead of
        // decoding the file again.
        if (WritePngCopyWithPicture(item.srcPath, workPath, CopyEncoding::Quick, m_workPicture,
                                    &readFailure, &m_standIn))
            m_workPicturePath = workPath;
    } else {
        (void)WriteCopy(formatId, item.srcPath, workPath, CopyEncoding::Quick, &readFailure);
    }
    // A file that failed the write says so; otherwise the library's reason
    // (an entry loaded from its header alone may fail only here).
    m_workCopyFailure = LastWriteFailure().empty() ? readFailure : LastWriteFailure();
    m_quickCopyPath = workPath;
    m_quickCopySource = item.srcPath;
    m_quickCopyFormat = formatId;
    return workPath;
}

bool CImgProcessor::PutWorkingCopyInPlace(const std::wstring& workPath,
                                          const std::wstring& outPath) {
    if (workPath == m_quickCopyPath &&
        WriteCopy(m_quickCopyFormat, m_quickCopySource, outPath, CopyEncoding::LibraryDefault))
        return true;
    return CopyFileOver(workPath, outPath);
}

int CImgProcessor::CompressItem(const ImgItem& item, const ImgSettings& settings,
                                const std::wstring& workPath, const std::wstring& outPath,
                                int index) {
    lastError.clear();
    ClearWriteFailure();
    // The reason of a failure: the last write that failed on this thread,
    // else what the caller names.
    auto fail = [&](const std::wstring& otherwise) {
        lastError = LastWriteFailure().empty() ? otherwise : Utf82Unicode(LastWriteFailure());
        return 0;
    };
    try {
        compressor.itemList = itemList;
        compressor.SetLevelFactor(CImgCompressor::BatchFactor(settings.effectLevel));
        const bool havePicture = !workPath.empty() && workPath == m_workPicturePath;
        const bool standIn = havePicture && m_standIn;
        compressor.Compress(index, workPath, outPath, havePicture ? &m_workPicture : nullptr,
                            standIn ? &m_quickCopySource : nullptr);
        m_workPicture = RgbaPicture();
        m_workPicturePath.clear();

        uint32_t size = CAppPath::GetFileSizeLow(outPath);
        // An empty output means every writer failed; it is no smaller image.
        if (size == 0) size = kMissing;
        if (size >= item.fileSize) {
            // Not smaller: the working copy takes the output's place. Without
            // a working copy either, nothing usable was made: a failure, not
            // an empty file reported as a success.
            if (!HasContent(workPath) || !PutWorkingCopyInPlace(workPath, outPath)) {
                if (CAppPath::GetFileSizeLow(outPath) == 0) DeleteFileIfAny(outPath);
                if (HasContent(workPath)) return fail(L"the output could not be written");
                return fail(m_workCopyFailure.empty() ? L"the working copy could not be made"
                                                      : Utf82Unicode(m_workCopyFailure));
            }
            size = item.fileSize;
        }
        if (target)
            target->SendMessage(kmsg::SizeKnown, static_cast<std::uintptr_t>(index),
                                static_cast<std::intptr_t>(size));
        return 1;
    } catch (const std::exception& e) {
        return fail(Utf82Unicode(ReasonOf(e)));
    }
}
