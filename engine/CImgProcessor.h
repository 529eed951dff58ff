#pragma once
// The batch's engine object: makes the working copy of an entry and
// compresses it into the output, then reports the size to the window.
//
// Threads: PrepareWorkCopy and CompressItem run on the batch worker; the
// atomics may be read and written from any thread.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/CImgCompressor.h"
#include "engine/PngQuantizer.h"
#include "model/ImgSettings.h"

class CImgItemList;
class IMessageTarget;
struct ImgItem;

class CImgProcessor {
public:
    CImgItemList* itemList = nullptr;  // set by the owner; not owned
    CImgCompressor compressor;
    std::atomic<bool> running{false};  // the batch loop runs while true
    std::atomic<int> previewBusy{0};   // settings/preview workers alive
    // Why the last CompressItem that returned 0 failed, in the system's or
    // the image library's words; empty after a success. Worker thread only.
    std::wstring lastError;
    IMessageTarget* target = nullptr;  // the main window; not owned

    CImgProcessor();

    // Reserves a working path from item.tempCopyPath (whose extension the
    // batch already set to the output's) and writes the source there as PNG
    // (PNG sources) or JPEG at the library's default quality. Returns the
    // path; a failed conversion leaves it empty. The working copy's entropy
    // coding is the quick kind (same pixels, see CopyEncoding); should it have
    // to take the output's place, CompressItem writes it afresh with the
    // library's defaults.
    std::wstring PrepareWorkCopy(const ImgItem& item);

    // Compresses workPath into outPath at settings.effectLevel for entry
    // `index`. When the result is not smaller than the source file, the
    // working copy takes its place and the source's size is reported. Sends
    // 1034 (index, size) and returns 1; returns 0 without a report when a
    // library exception ended it or nothing could be written at all.
    int CompressItem(const ImgItem& item, const ImgSettings& settings, const std::wstring& workPath,
                     const std::wstring& outPath, int index);

private:
    // Puts the working copy at outPath, as the library's default conversion
    // of the source would have written it.
    bool PutWorkingCopyInPlace(const std::wstring& workPath, const std::wstring& outPath);

    // The last quickly encoded working copy, its source and its format id.
    std::wstring m_quickCopyPath;
    std::wstring m_quickCopySource;
    int m_quickCopyFormat = 0;
    std::string m_workCopyFailure;  // why the last working copy could not be written
    // The picture of the last PNG working copy, as a decode of the file gives
    // it, until CompressItem has used it.
    RgbaPicture m_workPicture;
    std::wstring m_workPicturePath;
    bool m_standIn = false;  // the last PNG working copy is a stand-in (PngWorkCopy.h)
};
