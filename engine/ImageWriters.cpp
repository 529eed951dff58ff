#include "engine/ImageWriters.h"

#include <Magick++.h>

#include "engine/CameraRaw.h"
#include "engine/FastJpeg.h"
#include "engine/FileBytes.h"
#include "engine/FormatTables.h"
#include "engine/SafeImageReader.h"
#include "model/ImgItem.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool IsJpegFormatName(const std::string& format) {
    const std::string lower = Lower(format);
    return lower == "jpg" || lower == "jpeg";
}

// JPEG keeps no transparency: the library would drop the alpha channel and
// leave what colour the transparent pixels happen to hold, mostly black, so
// a dark logo on a clear ground vanished. Such a picture is laid onto white
// first, as a viewer shows it on a page. Opaque pictures are left as they are.
void FlattenForJpeg(Magick::Image& image) {
    if (!IsJpegFormatName(image.magick()) || !image.matte()) return;
    image.backgroundColor(Magick::Color("white"));
    image.alphaChannel(Magick::RemoveAlphaChannel);
}

// The library stamps a PNG with the clock (tIME) and the source file's
// times (date:create, date:modify): the same picture would come out as other
// bytes on every run and every share, and a tiny file would grow by them.
// None of them comes from the source's own chunks.
void LeaveOutTimeStamps(Magick::Image& image) {
    if (Lower(image.magick()) == "png") image.defineValue("png", "exclude-chunks", "date,time");
}

// Encodes image in its current format and writes the bytes to dstPath; returns
// the number of bytes written. A warning from the encoder is harmless when it
// still produced the data.
size_t EncodeToFile(Magick::Image& image, const FilePath& dstPath) {
    FlattenForJpeg(image);
    LeaveOutTimeStamps(image);
    Magick::Blob blob;
    try {
        image.write(&blob);
    } catch (const Magick::Warning&) {
        if (blob.length() == 0) throw;
    }
    std::string error;
    if (!WriteWholeFile(dstPath, blob.data(), blob.length(), error))
        throw Magick::ErrorFileOpen(error);
    return blob.length();
}

WriteResult Written(uint64_t bytes) { return {true, bytes, {}}; }
WriteResult NotWritten(std::string failure) { return {false, 0, std::move(failure)}; }

// The library reads src, the format and quality (q < 0: none) are set, dst is
// written. Library exceptions propagate.
WriteResult WriteWithLibrary(const FilePath& src, const FilePath& dst, const std::string& format,
                             int q, CopyEncoding encoding = CopyEncoding::LibraryDefault) {
    Magick::Image image;
    ReadImageFile(src, image);
    image.magick(format);
    if (q >= 0) image.quality(static_cast<size_t>(q));
    SetCopyEncoding(image, encoding);
    return Written(EncodeToFile(image, dst));
}

}  // namespace

bool ReadSourceFor(const char* decoder, const FilePath& src, FileBytes& file) {
    if (src.Empty()) return false;
    const std::string ext = src.LowerExtension();
    if (IsCameraRawExt(ext)) return false;
    std::string error;
    return ReadRegularFile(src, file, error) &&
           ChooseDecoder(ext, file.data.get(), file.size) == decoder;
}

namespace {

// The fast road with the entropy coding and quantisation asked for.
FastWrite WriteJpegAs(const FilePath& src, const FilePath& dst, int quality, JpegCoding coding,
                      WriteResult* result) {
    FileBytes file;
    if (dst.Empty() || !ReadSourceFor("JPEG", src, file)) return FastWrite::Declined;
    // The library reads the header from these very bytes.
    Magick::Blob bytes;
    const size_t size = file.size;
    bytes.updateNoCopy(file.data.release(), size, Magick::Blob::MallocAllocator);
    std::string encoded;
    if (!ReencodeJpegAsLibrary(bytes, quality, coding, encoded)) return FastWrite::Declined;
    std::string error;
    if (!WriteWholeFile(dst, encoded.data(), encoded.size(), error)) {
        if (result) *result = NotWritten(error);
        return FastWrite::WriteFailed;
    }
    if (result) *result = Written(encoded.size());
    return FastWrite::Written;
}

}  // namespace

FastWrite WriteJpegFast(const FilePath& src, const FilePath& dst, int quality,
                        CopyEncoding encoding, WriteResult* result) {
    return WriteJpegAs(src, dst, quality,
                       encoding == CopyEncoding::Quick ? JpegCoding::Quick : JpegCoding::Optimized,
                       result);
}

void SetCopyEncoding(Magick::Image& image, CopyEncoding encoding) {
    if (encoding != CopyEncoding::Quick) return;
    // "png:compression-strategy" takes zlib's strategy numbers: 3 is Z_RLE.
    // Each coder reads only its own define.
    image.defineValue("png", "compression-strategy", "3");
    image.defineValue("jpeg", "optimize-coding", "false");
}

WriteResult WriteCopy(int formatId, const FilePath& src, const FilePath& dst,
                      CopyEncoding encoding) {
    if (formatId != 2) {
        WriteResult fast;
        if (WriteJpegFast(src, dst, 0, encoding, &fast) != FastWrite::Declined) return fast;
    }
    try {
        return WriteWithLibrary(src, dst, formatId == 2 ? "png" : "jpg", -1, encoding);
    } catch (const std::exception& e) {
        return NotWritten(ReasonOf(e));
    }
}

size_t EncodeImageToFile(Magick::Image& image, const FilePath& dst) {
    return EncodeToFile(image, dst);
}

bool HasTransparentPixel(const FilePath& src) {
    try {
        Magick::Image image;
        ReadImageFile(src, image);
        return image.matte() && !image.isOpaque();
    } catch (const std::exception&) {
        return false;
    }
}

WriteResult WriteJpeg(const FilePath& src, const FilePath& dst, int q) {
    if (!FileExists(src)) return NotWritten("no such file `" + src.Shown() + "'");
    WriteResult result;
    if (WriteJpegAs(src, dst, q, JpegCoding::Smallest, &result) != FastWrite::Declined)
        return result;
    try {
        return WriteWithLibrary(src, dst, "jpg", q);
    } catch (const std::exception& e) {
        return NotWritten(ReasonOf(e));
    }
}

WriteResult WritePng(const FilePath& src, const FilePath& dst, int q) {
    return WriteWithLibrary(src, dst, "png", q);
}

WriteResult WriteConverted(const FilePath& src, const FilePath& dst, const std::string& format,
                           int q) {
    if (IsJpegFormatName(format)) {
        WriteResult fast;
        if (WriteJpegAs(src, dst, q, JpegCoding::Smallest, &fast) != FastWrite::Declined)
            return fast;
    }
    try {
        return WriteWithLibrary(src, dst, format, q);
    } catch (const Magick::Error& e) {
        return NotWritten(ReasonOf(e));
    } catch (const Magick::WarningCoder&) {
        // The write may or may not have happened: the callers count it as done.
        return Written(FileSizeOf(dst).value_or(0));
    } catch (const std::exception& e) {
        return NotWritten(ReasonOf(e));
    }
}

void JpegWrite(const std::wstring& srcPath, const std::wstring& dstPath, ImgItem* item, int q) {
    const WriteResult result =
        WriteJpeg(FilePath::FromWide(srcPath), FilePath::FromWide(dstPath), q);
    if (result.written && item) item->resultSize = result.bytes;
}

void PngWrite(const std::string& srcPath, const std::string& dstPath, ImgItem* item, int q) {
    const WriteResult result =
        WritePng(FilePath::FromBytes(srcPath), FilePath::FromBytes(dstPath), q);
    if (item) item->resultSize = result.bytes;
}

bool ConvertWrite(const std::wstring& srcPath, const std::wstring& dstPath,
                  const std::wstring& format, int q) {
    std::string name;
    if (!NarrowFileName(format, name)) return false;
    return WriteConverted(FilePath::FromWide(srcPath), FilePath::FromWide(dstPath), name, q)
        .written;
}

int ConvertFormat(int formatId, const std::wstring& srcPath, const std::wstring& dstPath) {
    const std::wstring ext = FormatNameById(formatId);
    std::string format;
    if (ext.empty() || !NarrowFileName(ext, format)) return 0;
    const FilePath src = FilePath::FromWide(srcPath);
    const FilePath dst = FilePath::FromWide(dstPath);
    if (!FileExists(src)) return 0;
    if (IsJpegFormatName(format)) {
        const FastWrite fast = WriteJpegFast(src, dst, 0, CopyEncoding::LibraryDefault);
        if (fast != FastWrite::Declined) return fast == FastWrite::Written ? 1 : 0;
    }
    try {
        (void)WriteWithLibrary(src, dst, format, -1);
        return 1;
    } catch (const Magick::WarningCoder&) {
        return 1;
    } catch (const Magick::Error&) {
        return 0;
    } catch (const std::exception&) {
        return 0;
    }
}
