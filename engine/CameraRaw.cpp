#include "engine/CameraRaw.h"

#include <Magick++.h>
#include <libraw/libraw.h>

#include <array>
#include <memory>
#include <string_view>

#include "engine/ImageLimits.h"

namespace {

// Camera-raw formats of the accepted-extension table, plus the other raw
// extensions LibRaw knows, so that a raw file always bypasses ImageMagick's
// outside delegate.
constexpr std::array<std::string_view, 30> kRawExts = {
    "3fr", "ari", "arw", "bay", "cr2", "cr3", "crw", "dcr", "dng", "erf",
    "fff", "iiq", "k25", "kdc", "mef", "mos", "mrw", "nef", "nrw", "orf",
    "pef", "raf", "raw", "rw2", "rwl", "sr2", "srf", "srw", "x3f", "cap",
};

struct RawDataCloser {
    void operator()(libraw_data_t* data) const { libraw_close(data); }
};
using RawData = std::unique_ptr<libraw_data_t, RawDataCloser>;

struct ProcessedImageFree {
    void operator()(libraw_processed_image_t* image) const { libraw_dcraw_clear_mem(image); }
};
using ProcessedImage = std::unique_ptr<libraw_processed_image_t, ProcessedImageFree>;

// LibRaw's and ImageMagick's texts are ASCII in practice; anything else is
// decoded as UTF-8 with a replacement character for broken sequences.
std::wstring Widen(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        if (extra < 0 || i + extra >= text.size()) {
            out.push_back(L'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(L'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += extra + 1;
    }
    return out;
}

std::wstring LibRawError(const char* step, int code) {
    return L"LibRaw " + Widen(step) + L": " + Widen(libraw_strerror(code));
}

}  // namespace

bool IsCameraRawExt(std::string_view lowerExt) {
    for (std::string_view ext : kRawExts) {
        if (ext == lowerExt) return true;
    }
    return false;
}

bool ReadCameraRaw(const FilePath& path, Magick::Image& out, std::wstring& error) {
    RawData raw(libraw_init(0));
    if (!raw) {
        error = L"LibRaw: cannot start the decoder";
        return false;
    }
    int rc = libraw_open_file(raw.get(), path.CStr());
    if (rc != LIBRAW_SUCCESS) {
        error = LibRawError("open", rc);
        return false;
    }
    // Refused before LibRaw allocates anything: a hostile header must not be
    // able to claim gigabytes.
    if (!ImageSizeAllowed(raw->sizes.raw_width, raw->sizes.raw_height)) {
        error = L"LibRaw: picture size out of range";
        return false;
    }
    // The camera's own white balance when it recorded one; 8-bit sRGB out.
    raw->params.use_camera_wb = 1;
    raw->params.output_bps = 8;
    raw->params.output_color = 1;
    if ((rc = libraw_unpack(raw.get())) != LIBRAW_SUCCESS) {
        error = LibRawError("unpack", rc);
        return false;
    }
    if ((rc = libraw_dcraw_process(raw.get())) != LIBRAW_SUCCESS) {
        error = LibRawError("process", rc);
        return false;
    }
    // The memory image comes out already turned by the file's orientation.
    ProcessedImage image(libraw_dcraw_make_mem_image(raw.get(), &rc));
    if (!image || rc != LIBRAW_SUCCESS) {
        error = LibRawError("convert", rc);
        return false;
    }
    if (image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 ||
        (image->colors != 3 && image->colors != 1)) {
        error = L"LibRaw: unexpected picture layout";
        return false;
    }
    try {
        Magick::Image decoded;
        decoded.read(image->width, image->height, image->colors == 3 ? "RGB" : "I",
                     Magick::CharPixel, image->data);
        out = decoded;
    } catch (const std::exception& e) {
        error = Widen(e.what());
        return false;
    }
    return true;
}
