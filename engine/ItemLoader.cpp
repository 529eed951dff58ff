#include "engine/ItemLoader.h"

#include <Magick++.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/CDebugStr.h"
#include "base/FilePath.h"
#include "base/IMessageTarget.h"
#include "base/Text.h"
#include "base/Tr.h"
#include "engine/FileBytes.h"
#include "engine/RawConverter.h"
#include "engine/SafeImageReader.h"
#include "engine/ThumbLoader.h"
#include "model/Naming.h"

namespace {

void SendError(IMessageTarget* target, const std::wstring& text) {
    if (target)
        target->SendMessage(kmsg::ErrorText, reinterpret_cast<std::uintptr_t>(text.c_str()), 0);
}

bool Fail(ImgItem& item, IMessageTarget* target, const std::wstring& text) {
    item.loaded = false;
    SendError(target, text);
    return false;
}

// What the user reads when a file cannot be read: which file, and why in
// plain words of the window's language. The library's own text (English,
// with its source file and line) goes to the debug log only.
std::wstring UnreadableText(const ImgItem& item, const std::wstring& reason) {
    return TrArg(TrArg(TrText("window", "无法载入“%1”：%2"), item.fileName), reason);
}

std::wstring PlainReasonOf(const Magick::Exception& error) {
    if (dynamic_cast<const Magick::ErrorFileOpen*>(&error) ||
        dynamic_cast<const Magick::ErrorBlob*>(&error))
        return TrText("window", "文件无法打开或读取");
    if (dynamic_cast<const Magick::ErrorMissingDelegate*>(&error))
        return TrText("window", "不支持这种图片格式");
    if (dynamic_cast<const Magick::ErrorResourceLimit*>(&error))
        return TrText("window", "图片太大，超出了能处理的尺寸");
    return TrText("window", "文件已损坏或不是图片");
}

bool FailUnreadable(ImgItem& item, IMessageTarget* target, const std::wstring& reason,
                    const std::wstring& libraryReason, std::wstring* reasonOut) {
    CDebugStr::DebugPrint(L"load: %ls: %ls", item.srcPath.c_str(), libraryReason.c_str());
    if (reasonOut) *reasonOut = libraryReason;
    return Fail(item, target, UnreadableText(item, reason));
}

}  // namespace

void FitThumb(unsigned& width, unsigned& height) {
    if (width < kThumbMaxWidth && height < kThumbMaxHeight) return;
    if (width == 0 || height == 0) return;
    const double ratio = static_cast<double>(height) / width;
    if (height >= width) {
        height = kThumbMaxHeight;
        width = static_cast<unsigned>(kThumbMaxHeight / ratio);
        return;
    }
    width = kThumbMaxWidth;
    height = static_cast<unsigned>(kThumbMaxWidth * ratio);
    if (height > kThumbMaxHeight) {
        height = kThumbMaxHeight;
        width = static_cast<unsigned>(kThumbMaxHeight / ratio);
    }
}

bool LoadItem(ImgItem& item, IMessageTarget* target) { return LoadItem(item, target, nullptr); }

bool LoadItem(ImgItem& item, IMessageTarget* target, std::wstring* reason) {
    if (item.ext == L"nef") {
        if (!ConvertNefToPng(item.srcPath, item.rawPngPath))
            return Fail(item, target, TrText("window", "NEF格式读取失败！"));
        item.srcPath = item.rawPngPath;
    }

    const FilePath source = FilePath::FromWide(item.srcPath);
    Magick::Image image;
    std::wstring warning;
    try {
        ReadImageFile(source, image);
    } catch (const Magick::Warning& w) {
        // A damaged file that still decoded: go on with what was read.
        warning = Utf82Unicode(ReasonOf(w));
    } catch (const Magick::Exception& e) {
        return FailUnreadable(item, target, PlainReasonOf(e), Utf82Unicode(ReasonOf(e)), reason);
    } catch (const std::exception& e) {
        return FailUnreadable(item, target, TrText("window", "文件已损坏或不是图片"),
                              Utf82Unicode(ReasonOf(e)), reason);
    } catch (...) {
        item.loaded = false;
        return false;
    }
    if (image.columns() == 0 || image.rows() == 0)
        return FailUnreadable(item, target, TrText("window", "文件已损坏或不是图片"),
                              warning.empty() ? L"nothing could be decoded" : warning, reason);

    // Everything after a successful read fails quietly: the entry is then
    // simply not loaded.
    try {
        image.magick("PNG");
        item.width = static_cast<uint32_t>(image.columns());
        item.height = static_cast<uint32_t>(image.rows());
        item.aspect = static_cast<double>(item.width) / item.height;
        item.fileSize = image.fileSize();
        // Sized by what the path points to: a link to a picture by the picture.
        if (item.fileSize == 0) item.fileSize = FileSizeOf(source).value_or(0);
        item.sizeText = FormatSize(item.fileSize);

        unsigned w = item.width;
        unsigned h = item.height;
        FitThumb(w, h);
        // A large picture is first averaged down to twice the box (cheap box
        // filter), so the finer filter only works on a small image; a photo's
        // thumbnail then costs a fraction of a full-size resize.
        if (item.width >= 4 * w && item.height >= 4 * h)
            image.scale(Magick::Geometry(2 * w, 2 * h));
        image.resize(Magick::Geometry(w, h));
        // A thumbnail carries no metadata: some photos hold megabytes of it,
        // which would be compressed again into every thumbnail.
        image.strip();
        // The "png:" prefix keeps the library from reading anything into the
        // thumbnail's own name.
        const FilePath thumb = FilePath::FromWide(item.thumbPath);
        if (thumb.Empty()) return Fail(item, nullptr, {});
        image.write("png:" + thumb.Bytes());
        item.thumbScale = static_cast<double>(item.width) / w;

        if (!CopyFileOver(thumb, FilePath::FromWide(item.previewPath)))
            return Fail(item, nullptr, {});
    } catch (...) {
        item.loaded = false;
        return false;
    }
    item.thumb = LoadThumb(item.thumbPath);
    item.loaded = true;
    return true;
}

bool LoadItemInfo(ImgItem& item) {
    if (item.ext == L"nef") return false;
    const FilePath source = FilePath::FromWide(item.srcPath);
    size_t columns = 0;
    size_t rows = 0;
    try {
        if (!ReadImageHeaderSize(source, columns, rows)) return false;
    } catch (...) {
        return false;
    }
    if (columns == 0 || rows == 0) return false;
    // Sized by what the path points to: a link to a picture by the picture.
    const std::optional<uint64_t> size = FileSizeOf(source);
    if (!size) return false;
    item.width = static_cast<uint32_t>(columns);
    item.height = static_cast<uint32_t>(rows);
    item.aspect = static_cast<double>(item.width) / item.height;
    item.fileSize = *size;
    item.sizeText = FormatSize(item.fileSize);
    item.loaded = true;
    return true;
}
