#pragma once
// The batch's engine object: makes the working copy of an entry and
// compresses it into the output, then reports the size to the window.
//
// The batch goes the value road: MakeWorkCopy returns the working copy as a
// value (WorkCopy.h) and Compress takes it, with the entry, and says how it
// went. PrepareWorkCopy and CompressItem are the same steps for callers that
// hold only paths.
//
// Threads: every call runs on the batch worker; the atomics may be read and
// written from any thread. Results are values the caller owns.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/CImgCompressor.h"
#include "engine/WorkCopy.h"
#include "model/ImgSettings.h"

class CImgItemList;
class IMessageTarget;
struct ImgItem;

// How one image's compression went.
struct [[nodiscard]] CompressResult {
    bool ok = false;
    uint64_t size = 0;     // bytes reported for the output (ok only)
    std::wstring failure;  // why it failed, in the system's or the image library's words
};

class CImgProcessor {
public:
    CImgItemList* itemList = nullptr;  // set by the owner; not owned
    CImgCompressor compressor;
    std::atomic<bool> running{false};  // the batch loop runs while true
    std::atomic<int> previewBusy{0};   // settings/preview workers alive
    IMessageTarget* target = nullptr;  // the main window; not owned

    CImgProcessor();

    // Reserves a working path from item.tempCopyPath (whose extension the
    // batch already set to the output's) and writes the source there as PNG
    // (PNG sources) or JPEG at the library's default quality, quickly encoded
    // (same pixels); a PNG source may get the stand-in of PngWorkCopy.h.
    // The result says why when it could not be written.
    WorkCopy MakeWorkCopy(const ImgItem& item);

    // Compresses the working copy into outPath at settings.effectLevel for
    // the entry (its index given for the report). When the result is not
    // smaller than the source file, the working copy takes its place, as the
    // library's default conversion of the source would have written it, and
    // the source's size is reported. Sends kmsg::SizeKnown (index, size) when ok; fails
    // without a report when a library exception ended it or nothing could be
    // written at all.
    CompressResult Compress(const ImgItem& item, const ImgSettings& settings, WorkCopy& work,
                            const std::wstring& outPath, int index);

    // MakeWorkCopy for callers that hold paths: the library's own working
    // copy (no stand-in), written with the library's defaults. Returns its
    // path.
    std::wstring PrepareWorkCopy(const ImgItem& item);

    // Compress for callers that hold paths: 1 when processed (also when the
    // working copy took the output's place), 0 when it failed.
    int CompressItem(const ImgItem& item, const ImgSettings& settings, const std::wstring& workPath,
                     const std::wstring& outPath, int index);
};
