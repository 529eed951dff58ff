#include "batch/CBatchRun.h"

#include <cstring>

#include "base/FilePath.h"
#include "base/IMessageTarget.h"
#include "base/Text.h"
#include "batch/KeepSource.h"
#include "batch/OutputPath.h"
#include "engine/CImgProcessor.h"
#include "engine/FileBytes.h"
#include "engine/ItemLoader.h"
#include "engine/LocationStrip.h"
#include "model/CImgItemList.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"

namespace {

// Passes every message on to the window and keeps the last error text, so the
// result of an image can say why it failed.
class ErrorRecorder : public IMessageTarget {
public:
    explicit ErrorRecorder(IMessageTarget* next) : next_(next) {}

    std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (msg == kmsg::ErrorText && wParam != 0)
            lastError = reinterpret_cast<const wchar_t*>(wParam);
        return next_ ? next_->SendMessage(msg, wParam, lParam) : 0;
    }

    std::wstring lastError;

private:
    IMessageTarget* next_;
};

// Removes the output of an image that failed: the empty reservation, or
// whatever part of the output was written before the failure. The name was
// reserved by this run, so the file is its own.
void DropFailedOutput(const FilePath& path) { DeleteFileIfAny(path); }

}  // namespace

void CompressReserved(int index, const ImgItem& entry, const ImgSettings& settings,
                      CImgProcessor& processor, IMessageTarget* target, BatchImageResult& result,
                      std::wstring* lastOutputPath) {
    const std::wstring outPath = result.outPath;
    const FilePath out = FilePath::FromWide(outPath);
    WorkCopy work = processor.MakeWorkCopy(entry);
    const CompressResult compressed = processor.Compress(entry, settings, work, outPath, index);
    const uint64_t written = FileSizeOf(out).value_or(0);
    if (!compressed.ok || written == 0) {
        DropFailedOutput(out);
        result.error = compressed.failure.empty() ? L"compression failed"
                                                  : L"compression failed: " + compressed.failure;
        return;
    }
    result.ok = true;
    result.outSize = written;
    const std::wstring& source = entry.addedPath.empty() ? entry.srcPath : entry.addedPath;
    // A kept source goes through the location stripping too: only a format
    // it handles may be kept then.
    if (settings.neverLarger &&
        OutputNotSmaller(written, FileSizeOf(FilePath::FromWide(source)).value_or(UINT64_MAX)) &&
        (!settings.stripLocation || CanStripLocationAt(FilePath::FromWide(source))) &&
        KeepSourceBytes(source, result.outPath, result.outSize) && lastOutputPath)
        *lastOutputPath = result.outPath;
    if (settings.stripLocation) {
        const FilePath output = FilePath::FromWide(result.outPath);
        std::string failure;
        if (!StripLocationFromFile(output, failure)) {
            DropFailedOutput(output);
            result.ok = false;
            result.error = L"the location could not be removed: " + Utf82Unicode(failure);
            return;
        }
        result.outSize = FileSizeOf(output).value_or(0);
    }
    // The row reads what was left: the engine reports the source's size for
    // a working copy that took the output's place, whatever its own size.
    if (target && (settings.neverLarger || settings.stripLocation) &&
        result.outSize != compressed.size)
        target->SendMessage(kmsg::SizeKnown, static_cast<std::uintptr_t>(index),
                            static_cast<std::intptr_t>(result.outSize));
}

BatchImageResult RunBatchImage(int index, const ImgSettings& settings, CImgItemList& list,
                               CImgProcessor& processor, IMessageTarget* target,
                               std::wstring* lastOutputPath) {
    BatchImageResult result;
    result.index = index;
    ImgItem entry = list.At(index);
    result.fileName = entry.fileName;
    result.srcPath = entry.srcPath;
    if (!entry.supported) {
        result.error = L"not in the list";
        return result;
    }

    if (!entry.loaded) {
        ErrorRecorder recorder(target);
        const std::wstring listedPath = entry.srcPath;
        std::wstring reason;
        const bool loaded = LoadItem(entry, &recorder, &reason);
        // By path: an index looked up before the load could be stale.
        list.SetByPath(listedPath, entry);
        result.srcPath = entry.srcPath;
        if (!loaded) {
            // Compressing an entry that could not be read would only produce
            // an empty file counted as a success.
            // The library's reason in plain words where there is one (the
            // window's message names the file in its own language).
            result.error = !reason.empty()              ? reason
                           : recorder.lastError.empty() ? L"cannot be read"
                                                        : recorder.lastError;
            return result;
        }
        if (target) {
            const std::wstring path = entry.srcPath;
            target->SendMessage(kmsg::ItemLoaded, reinterpret_cast<std::uintptr_t>(&path), 1);
        }
    }
    result.srcSize = entry.fileSize;

    const std::wstring outPath = MakeOutputPath(entry, settings);
    result.outPath = outPath;
    if (lastOutputPath) *lastOutputPath = outPath;
    if (outPath.empty()) {
        result.error = L"no output folder";
        return result;
    }
    const FilePath out = FilePath::FromWide(outPath);
    if (!FileExists(out)) {
        const int err = LastReservationErrno();
        result.error = L"cannot create the output file " + outPath +
                       (err != 0 ? L": " + Utf82Unicode(std::strerror(err)) : std::wstring());
        return result;
    }

    CompressReserved(index, entry, settings, processor, target, result, lastOutputPath);
    return result;
}

int RunBatch(const ImgSettings& settings, CImgItemList* list, CImgProcessor& processor,
             IMessageTarget* target, std::wstring* lastOutputPath, const BatchObserver* observer) {
    if (!list) return 0;
    const int count = list->Count();
    if (count == 0) return 0;
    int first = 0;
    int end = count;
    if (settings.exportIndex >= 0) {
        first = settings.exportIndex;
        end = first + 1;
    }

    int done = 0;
    for (int i = first; i < end; ++i) {
        if (!processor.running.load()) break;
        if (observer && observer->started) observer->started(i, list->At(i).fileName);
        const BatchImageResult result =
            RunBatchImage(i, settings, *list, processor, target, lastOutputPath);
        if (result.ok) ++done;
        if (observer && observer->finished) observer->finished(result);
        if (target) target->SendMessage(kmsg::ImageDone, static_cast<std::uintptr_t>(i), 0);
    }
    return done;
}
