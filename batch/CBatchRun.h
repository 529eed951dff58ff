#pragma once
// The batch run's driver loop, on the run worker. It walks the list (or the
// one entry to export), loads entries that are not loaded yet, reserves each
// output name, has the engine make a working copy and compress it, and
// reports to the window: kmsg::ItemLoaded when it loaded an entry,
// kmsg::SizeKnown (from the engine) with the size written, kmsg::ImageDone
// after each image.
//
// Threads: RunBatch and RunBatchImage run on a worker thread and block while
// the window handles their messages; they hold no lock while sending. The
// list is the locked container; the processor's `running` flag may be cleared
// from any thread to stop before the next image.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/ImgSettings.h"

class CImgItemList;
class CImgProcessor;
class IMessageTarget;
struct ImgItem;

// What became of one image of a run.
struct BatchImageResult {
    int index = -1;
    bool ok = false;        // compressed and written
    std::wstring srcPath;   // the entry's source (a Nikon raw source's converted PNG once loaded)
    std::wstring fileName;  // the entry's file name
    std::wstring outPath;   // the reserved output; empty when none was reserved
    uint64_t srcSize = 0;   // bytes of the source
    uint64_t outSize = 0;   // bytes written (ok only)
    std::wstring error;     // why it failed (!ok)
    // How alike the output is to the source (ImageSimilarity.h), for front
    // ends that measure it; none when not measured.
    std::optional<double> ssim;
};

// Optional observer of a run, for front ends that show more than the window
// does. Called on the worker thread, without any lock held.
struct BatchObserver {
    std::function<void(int index, const std::wstring& fileName)> started;
    std::function<void(const BatchImageResult&)> finished;
};

// The whole loop: entries 0..Count-1, or only settings.exportIndex when it is
// not negative. Stops before the next image once processor.running is false.
// Returns the number of images compressed. lastOutputPath, when given,
// receives each image's output path as it starts.
int RunBatch(const ImgSettings& settings, CImgItemList* list, CImgProcessor& processor,
             IMessageTarget* target, std::wstring* lastOutputPath = nullptr,
             const BatchObserver* observer = nullptr);

// One image of the loop (everything but the running check and kmsg::ImageDone).
// An entry that cannot be loaded fails here and gets no output file. With
// settings.neverLarger an output not smaller than its source gives way to a
// copy of the source (batch/KeepSource.h); kmsg::SizeKnown then carries the
// size of that copy.
BatchImageResult RunBatchImage(int index, const ImgSettings& settings, CImgItemList& list,
                               CImgProcessor& processor, IMessageTarget* target,
                               std::wstring* lastOutputPath = nullptr);

// The steps of one image after its output name was reserved at
// result.outPath (MakeOutputPath set entry's extensions): the working copy,
// the compression, the never-larger rule and the location stripping, as
// RunBatchImage runs them. Sets result.ok, outSize and outPath, or error
// (the reserved file then removed). The compare window makes its result with
// it too, in a scratch folder, so that it shows the bytes a run would write.
void CompressReserved(int index, const ImgItem& entry, const ImgSettings& settings,
                      CImgProcessor& processor, IMessageTarget* target, BatchImageResult& result,
                      std::wstring* lastOutputPath = nullptr);
