#include "engine/ImageWriters.h"

#include <Magick++.h>

#include <algorithm>
#include <vector>

#include "base/Text.h"
#include "engine/CameraRaw.h"
#include "engine/FastJpeg.h"
#include "engine/FileBytes.h"
#include "engine/FormatTables.h"
#include "engine/PngWorkCopy.h"
#include "engine/SafeImageReader.h"
#include "model/ImgItem.h"
#include "platform/FileSystem.h"

namespace {

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    if (!Unicode2Utf8(text, out)) throw Magick::ErrorFileOpen("the file name cannot be expressed");
    return out;
}

bool IsJpegFormatName(const std::string& format) {
    std::string lower = format;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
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

// Encodes image in its current format and writes the bytes to dstPath; returns
// the number of bytes written. A warning from the encoder is harmless when it
// still produced the data.
size_t EncodeToFile(Magick::Image& image, const std::string& dstPath) {
    FlattenForJpeg(image);
    Magick::Blob blob;
    try {
        image.write(&blob);
    } catch (const Magick::Warning&) {
        if (blob.length() == 0) throw;
    }
    std::string error;
    if (!WriteWholeFile(dstPath, blob.data(), blob.length(), error))
        throw Magick::ErrorFileOpen("" + error);
    return blob.length();
}

void ReadUtf8(const std::string& path, Magick::Image& image) {
    std::wstring wide;
    if (!Utf82Unicode(path, wide)) throw Magick::ErrorFileOpen("the file name is not UTF-8");
    ReadImageFile(wide, image);
}

std::string LowerExtensionOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

bool IsJpegFormatName(const std::wstring& format) {
    std::wstring lower = format;
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return lower == L"jpg" || lower == L"jpeg";
}

// The bytes of a source that the library would read with `decoder`, and the
// UTF-8 destination, for the roads that go around the library. False (decline)
// for anything else; camera-raw files are read by their own decoder whatever
// they start with.
bool ReadSourceFor(const char* decoder, const std::wstring& srcPath, const std::wstring& dstPath,
                   FileBytes& file, std::string& dst) {
    std::string src;
    if (!Unicode2Utf8(srcPath, src) || src.empty() || !Unicode2Utf8(dstPath, dst) || dst.empty())
        return false;
    const std::string ext = LowerExtensionOf(src);
    if (IsCameraRawExt(Utf82Unicode(ext))) return false;
    std::string error;
    return ReadRegularFile(src, file, error) &&
           ChooseDecoder(ext, file.data.get(), file.size) == decoder;
}

// The PNG working copy's stand-in (PngWorkCopy.h): the picture decoded by
// libpng, the file written with the same pixels.
FastWrite WritePngStandIn(const std::wstring& srcPath, const std::wstring& dstPath,
                          RgbaPicture& picture) {
    FileBytes file;
    std::string dst;
    if (!ReadSourceFor("PNG", srcPath, dstPath, file, dst) ||
        !DecodePngAsWorkingCopy(file.data.get(), file.size, picture))
        return FastWrite::Declined;
    std::string encoded;
    std::string error;
    if (!EncodePngStandIn(picture, encoded)) {
        picture = RgbaPicture();
        return FastWrite::Declined;
    }
    if (!WriteWholeFile(dst, encoded.data(), encoded.size(), error)) return FastWrite::WriteFailed;
    return FastWrite::Written;
}

}  // namespace

FastWrite WriteJpegFast(const std::wstring& srcPath, const std::wstring& dstPath, int quality,
                        CopyEncoding encoding, size_t* written) {
    FileBytes file;
    std::string dst;
    if (!ReadSourceFor("JPEG", srcPath, dstPath, file, dst)) return FastWrite::Declined;
    std::string error;
    // The library reads the header from these very bytes.
    Magick::Blob bytes;
    const size_t size = file.size;
    bytes.updateNoCopy(file.data.release(), size, Magick::Blob::MallocAllocator);
    std::string encoded;
    const JpegCoding coding =
        encoding == CopyEncoding::Quick ? JpegCoding::Quick : JpegCoding::Optimized;
    if (!ReencodeJpegAsLibrary(bytes, quality, coding, encoded)) return FastWrite::Declined;
    if (!WriteWholeFile(dst, encoded.data(), encoded.size(), error)) return FastWrite::WriteFailed;
    if (written) *written = encoded.size();
    return FastWrite::Written;
}

void SetCopyEncoding(Magick::Image& image, CopyEncoding encoding) {
    if (encoding != CopyEncoding::Quick) return;
    // "png:compression-strategy" takes zlib's strategy numbers: 3 is Z_RLE.
    // Each coder reads only its own define.
    image.defineValue("png", "compression-strategy", "3");
    image.defineValue("jpeg", "optimize-coding", "false");
}

bool WriteCopy(int formatId, const std::wstring& srcPath, const std::wstring& dstPath,
               CopyEncoding encoding, std::string* error) {
    if (formatId != 2) {
        const FastWrite fast = WriteJpegFast(srcPath, dstPath, 0, encoding);
        if (fast != FastWrite::Declined) return fast == FastWrite::Written;
    }
    try {
        Magick::Image image;
        ReadImageFile(srcPath, image);
        image.magick(formatId == 2 ? "png" : "jpg");
        SetCopyEncoding(image, encoding);
        EncodeToFile(image, ToUtf8(dstPath));
        return true;
    } catch (const std::exception& e) {
        if (error) *error = ReasonOf(e);
        return false;
    }
}

namespace {

// The picture lodepng decodes from a PNG the library wrote for image: the
// file holds the library's samples at their depth (8 or 16 bits), and the
// decoder keeps the high byte of each; an 8-bit sample v is held as v * 257,
// whose high byte is v again. Exported a band of rows at a time.
void ExportAsDecoded(Magick::Image& image, RgbaPicture& picture) {
    const size_t width = image.columns();
    const size_t height = image.rows();
    picture.width = static_cast<unsigned>(width);
    picture.height = static_cast<unsigned>(height);
    picture.rgba.resize(width * height * 4);
    constexpr size_t kBandRows = 64;
    std::vector<unsigned short> band(width * 4 * kBandRows);
    for (size_t y = 0; y < height; y += kBandRows) {
        const size_t rows = std::min(kBandRows, height - y);
        image.write(0, static_cast<ssize_t>(y), width, rows, "RGBA", Magick::ShortPixel,
                    band.data());
        unsigned char* out = picture.rgba.data() + y * width * 4;
        const size_t count = rows * width * 4;
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(band[i] >> 8);
    }
}

}  // namespace

bool WritePngCopyWithPicture(const std::wstring& srcPath, const std::wstring& dstPath,
                             CopyEncoding encoding, RgbaPicture& picture, std::string* error,
                             bool* standIn) {
    picture = RgbaPicture();
    if (standIn) *standIn = false;
    if (standIn && encoding == CopyEncoding::Quick) {
        switch (WritePngStandIn(srcPath, dstPath, picture)) {
            case FastWrite::Written:
                *standIn = true;
                return true;
            case FastWrite::WriteFailed:
                if (error) *error = LastWriteFailure();
                return false;
            case FastWrite::Declined:
                break;
        }
    }
    try {
        Magick::Image image;
        ReadImageFile(srcPath, image);
        image.magick("png");
        SetCopyEncoding(image, encoding);
        EncodeToFile(image, ToUtf8(dstPath));
        const Magick::ColorspaceType space = image.colorSpace();
        if (space == Magick::sRGBColorspace || space == Magick::GRAYColorspace)
            ExportAsDecoded(image, picture);
        return true;
    } catch (const std::exception& e) {
        picture = RgbaPicture();
        if (error) *error = ReasonOf(e);
        return false;
    }
}

size_t EncodeImageToFile(Magick::Image& image, const std::wstring& dstPath) {
    return EncodeToFile(image, ToUtf8(dstPath));
}

bool HasTransparentPixel(const std::wstring& srcPath) {
    try {
        Magick::Image image;
        ReadImageFile(srcPath, image);
        return image.matte() && !image.isOpaque();
    } catch (const std::exception&) {
        return false;
    }
}

void JpegWrite(const std::wstring& srcPath, const std::wstring& dstPath, ImgItem* item, int q) {
    if (!PathExists(srcPath)) return;
    size_t fastBytes = 0;
    switch (WriteJpegFast(srcPath, dstPath, q, CopyEncoding::LibraryDefault, &fastBytes)) {
        case FastWrite::Written:
            if (item) item->resultSize = static_cast<uint32_t>(fastBytes);
            return;
        case FastWrite::WriteFailed:
            return;
        case FastWrite::Declined:
            break;
    }
    try {
        Magick::Image image;
        ReadImageFile(srcPath, image);
        image.magick("jpg");
        image.quality(static_cast<size_t>(q));
        size_t written = EncodeToFile(image, ToUtf8(dstPath));
        if (item) item->resultSize = static_cast<uint32_t>(written);
    } catch (const std::exception&) {
        // Callers measure the output instead.
    }
}

void PngWrite(const std::string& srcPath, const std::string& dstPath, ImgItem* item, int q) {
    Magick::Image image;
    ReadUtf8(srcPath, image);
    image.magick("png");
    image.quality(static_cast<size_t>(q));
    size_t written = EncodeToFile(image, dstPath);
    if (item) item->resultSize = static_cast<uint32_t>(written);
}

bool ConvertWrite(const std::wstring& srcPath, const std::wstring& dstPath,
                  const std::wstring& format, int q) {
    if (IsJpegFormatName(format)) {
        const FastWrite fast = WriteJpegFast(srcPath, dstPath, q, CopyEncoding::LibraryDefault);
        if (fast != FastWrite::Declined) return fast == FastWrite::Written;
    }
    try {
        Magick::Image image;
        ReadImageFile(srcPath, image);
        image.magick(ToUtf8(format));
        image.quality(static_cast<size_t>(q));
        EncodeToFile(image, ToUtf8(dstPath));
        return true;
    } catch (const Magick::Error&) {
        return false;
    } catch (const Magick::WarningCoder&) {
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int ConvertFormat(int formatId, const std::wstring& srcPath, const std::wstring& dstPath) {
    std::wstring ext = FormatNameById(formatId);
    if (ext.empty()) return 0;
    if (!PathExists(srcPath)) return 0;
    if (IsJpegFormatName(ext)) {
        const FastWrite fast = WriteJpegFast(srcPath, dstPath, 0, CopyEncoding::LibraryDefault);
        if (fast != FastWrite::Declined) return fast == FastWrite::Written ? 1 : 0;
    }
    try {
        Magick::Image image;
        ReadImageFile(srcPath, image);
        image.magick(ToUtf8(ext));
        EncodeToFile(image, ToUtf8(dstPath));
        return 1;
    } catch (const Magick::WarningCoder&) {
        return 1;
    } catch (const Magick::Error&) {
        return 0;
    } catch (const std::exception&) {
        return 0;
    }
}
