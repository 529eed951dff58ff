#include "engine/SafeImageReader.h"

#include <Magick++.h>
#include <lodepng.h>
#include <webp/decode.h>

#include <cstring>
#include <map>
#include <memory>
#include <type_traits>

#include "base/Text.h"
#include "engine/CameraRaw.h"
#include "engine/FileBytes.h"
#include "engine/ImageLimits.h"
#include "engine/MagickSetup.h"
#include "engine/PngMetadataCap.h"
#include "engine/SvgRasterizer.h"
#include "platform/UniqueFd.h"

namespace {

// Decoder of each accepted extension (camera raw aside). Extensions whose
// format this library build lacks keep their name: the library then refuses
// with its own "no decode delegate" text.
const std::map<std::string, std::string>& DecoderByExt() {
    static const std::map<std::string, std::string> table = {
        {"jpg", "JPEG"},  {"jpeg", "JPEG"}, {"png", "PNG"},   {"png8", "PNG"},    {"png24", "PNG"},
        {"png32", "PNG"}, {"png48", "PNG"}, {"png64", "PNG"}, {"gif", "GIF"},     {"bmp", "BMP"},
        {"dib", "BMP"},   {"pcx", "PCX"},   {"dcx", "DCX"},   {"tiff", "TIFF"},   {"tif", "TIFF"},
        {"ptif", "PTIF"}, {"tga", "TGA"},   {"svg", "SVG"},   {"psd", "PSD"},     {"psb", "PSB"},
        {"emf", "EMF"},   {"wmf", "WMF"},   {"ico", "ICO"},   {"cur", "CUR"},     {"hdr", "HDR"},
        {"heic", "HEIC"}, {"aai", "AAI"},   {"art", "ART"},   {"bpg", "BPG"},     {"cals", "CALS"},
        {"dds", "DDS"},   {"dpx", "DPX"},   {"exr", "EXR"},   {"fax", "FAX"},     {"fits", "FITS"},
        {"flif", "FLIF"}, {"hrz", "HRZ"},   {"jng", "JNG"},   {"j2c", "J2C"},     {"j2k", "J2K"},
        {"miff", "MIFF"}, {"mng", "MNG"},   {"mpc", "MPC"},   {"mtv", "MTV"},     {"otb", "OTB"},
        {"pam", "PAM"},   {"pbm", "PBM"},   {"pcd", "PCD"},   {"pcds", "PCDS"},   {"pes", "PES"},
        {"pfa", "PFA"},   {"pfb", "PFB"},   {"pgm", "PGM"},   {"pict", "PICT"},   {"pix", "PIX"},
        {"pnm", "PNM"},   {"ppm", "PPM"},   {"pwp", "PWP"},   {"rla", "RLA"},     {"sct", "SCT"},
        {"sgi", "SGI"},   {"sun", "SUN"},   {"tim", "TIM"},   {"vicar", "VICAR"}, {"viff", "VIFF"},
        {"wbmp", "WBMP"}, {"webp", "WEBP"}, {"wmf", "WMF"},   {"wpg", "WPG"},     {"xbm", "XBM"},
        {"xcf", "XCF"},   {"xpm", "XPM"},   {"dpi", "DPI"},
    };
    return table;
}

bool StartsWith(const unsigned char* head, size_t n, const char* sig, size_t len,
                size_t offset = 0) {
    return n >= offset + len && std::memcmp(head + offset, sig, len) == 0;
}

// The common raster formats by their signature; empty when none matches.
std::string DecoderBySignature(const unsigned char* h, size_t n) {
    if (StartsWith(h, n, "\xFF\xD8\xFF", 3)) return "JPEG";
    if (StartsWith(h, n, "\x89PNG\r\n\x1A\n", 8)) return "PNG";
    if (StartsWith(h, n, "GIF87a", 6) || StartsWith(h, n, "GIF89a", 6)) return "GIF";
    if (StartsWith(h, n, "RIFF", 4) && StartsWith(h, n, "WEBP", 4, 8)) return "WEBP";
    if (StartsWith(h, n, "II*\0", 4) || StartsWith(h, n, "MM\0*", 4)) return "TIFF";
    if (StartsWith(h, n, "8BPS\0\x01", 6)) return "PSD";
    if (StartsWith(h, n, "8BPS\0\x02", 6)) return "PSB";
    if (StartsWith(h, n, "\0\0\0\x0CjP  ", 8)) return "JP2";
    if (StartsWith(h, n, "\xFF\x4F\xFF\x51", 4)) return "J2K";
    if (StartsWith(h, n, "\x8AMNG\r\n\x1A\n", 8)) return "MNG";
    if (StartsWith(h, n, "\x8BJNG\r\n\x1A\n", 8)) return "JNG";
    if (StartsWith(h, n, "v/1\x01", 4)) return "EXR";
    if (StartsWith(h, n, "ftyp", 4, 4)) {
        for (const char* brand : {"heic", "heix", "mif1", "msf1", "hevc", "hevx"}) {
            if (StartsWith(h, n, brand, 4, 8)) return "HEIC";
        }
    }
    return {};
}

bool LooksLikeSvg(const unsigned char* h, size_t n) {
    std::string text(reinterpret_cast<const char*>(h), n < 1024 ? n : 1024);
    return text.find("<svg") != std::string::npos;
}

// Accepts the image as read despite a warning when it holds pixels; a
// warning with nothing decoded becomes an error with the library's text.
void KeepIfDecoded(const Magick::Warning& warning, const Magick::Image& image) {
    if (image.isValid() && image.columns() > 0 && image.rows() > 0) return;
    throw Magick::ErrorCorruptImage(warning.what());
}

void CheckSize(size_t columns, size_t rows, const std::string& path) {
    if (!ImageSizeAllowed(columns, rows)) {
        throw Magick::ErrorResourceLimit("image too large or empty (" + std::to_string(columns) +
                                         "x" + std::to_string(rows) + " pixels, at most " +
                                         std::to_string(kMaxImagePixels) + ") `" + path + "'");
    }
}

void RequireRegularFile(const FilePath& path) {
    const RegularFile file = OpenRegularFile(path.Bytes());
    if (file.openError != 0)
        throw Magick::ErrorFileOpen("unable to open image '" + path.Shown() +
                                    "': " + std::strerror(file.openError));
    if (file.notRegular) throw Magick::ErrorFileOpen("not a regular file `" + path.Shown() + "'");
}

bool DecoderAvailable(const std::string& decoder) {
    std::unique_ptr<MagickCore::ExceptionInfo,
                    MagickCore::ExceptionInfo* (*)(MagickCore::ExceptionInfo*)>
        exception(MagickCore::AcquireExceptionInfo(), MagickCore::DestroyExceptionInfo);
    const MagickCore::MagickInfo* info =
        MagickCore::GetMagickInfo(decoder.c_str(), exception.get());
    return info != nullptr && MagickCore::GetImageDecoder(info) != nullptr;
}

// For a PNG the library could not read: the first fault a strict decoder
// finds, worded for the reader; empty when it finds none.
std::string PngFault(const Magick::Blob& blob) {
    const auto* bytes = static_cast<const unsigned char*>(blob.data());
    LodePNGState state;
    lodepng_state_init(&state);
    unsigned w = 0, h = 0;
    unsigned err = lodepng_inspect(&w, &h, &state, bytes, blob.length());
    if (err == 0 && ImageSizeAllowed(w, h)) {
        state.decoder.read_text_chunks = 0;
        state.decoder.remember_unknown_chunks = 0;
        unsigned char* pixels = nullptr;
        err = lodepng_decode(&pixels, &w, &h, &state, bytes, blob.length());
        std::free(pixels);
    }
    lodepng_state_cleanup(&state);
    if (err == 0) return {};
    std::string text = lodepng_error_text(err);
    // Advice to a programmer using the decoder, not to the reader.
    const size_t advice = text.find(" (checking CRC can be disabled)");
    if (advice != std::string::npos) text.erase(advice);
    return text;
}

// The library's bare "No image was loaded." says nothing of why: a PNG's
// own fault replaces it, or where none is found, a plain word that the data
// is damaged.
void ExplainPngFailure(const std::exception& error, const Magick::Blob& blob,
                       const std::string& decoder, const std::string& path) {
    if (decoder != "PNG" ||
        std::string(error.what()).find("No image was loaded") == std::string::npos)
        return;
    const std::string fault = PngFault(blob);
    throw Magick::ErrorCorruptImage("damaged PNG data" + (fault.empty() ? "" : ": " + fault) +
                                    " `" + path + "'");
}

// KeepIfDecoded, with the PNG's own fault when nothing was decoded.
void KeepIfDecodedFrom(const Magick::Warning& warning, const Magick::Image& image,
                       const Magick::Blob& blob, const std::string& decoder,
                       const std::string& path) {
    try {
        KeepIfDecoded(warning, image);
    } catch (const Magick::Error& e) {
        ExplainPngFailure(e, blob, decoder, path);
        throw;
    }
}

// The library stores a file's EXIF orientation number as it finds it, so the
// field may hold a value outside its enum (183 in a damaged file). It is read
// here as a number, never as the enum, and anything but the eight
// orientations (or none) becomes the first, as most readers take it; the
// library then writes 1 back into the EXIF data it carries.
void KeepOrientationInRange(Magick::Image& image) {
    std::underlying_type_t<MagickCore::OrientationType> raw{};
    static_assert(sizeof raw == sizeof image.constImage()->orientation);
    std::memcpy(&raw, &image.constImage()->orientation, sizeof raw);
    const auto value = static_cast<long long>(raw);
    if (value >= static_cast<long long>(MagickCore::UndefinedOrientation) &&
        value <= static_cast<long long>(MagickCore::LeftBottomOrientation))
        return;
    image.image()->orientation = MagickCore::TopLeftOrientation;
}

uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

uint32_t LittleEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The picture size from the header, read here for the formats whose header
// read in the library costs about as much as decoding them: it decodes a
// WebP in full and walks a BMP's pixel data. False when the decoder is
// another or the header is not one this reads; the library then reads it.
bool HeaderSizeWithoutLibrary(const std::string& decoder, const unsigned char* data, size_t size,
                              size_t& columns, size_t& rows) {
    if (decoder == "WEBP") {
        WebPBitstreamFeatures features;
        if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) return false;
        if (features.width <= 0 || features.height <= 0) return false;
        columns = static_cast<size_t>(features.width);
        rows = static_cast<size_t>(features.height);
        return true;
    }
    if (decoder == "BMP") {
        // File header (14 bytes), then the bitmap header, whose size says
        // its kind: 12 bytes with 16-bit sizes, 40 and more with 32-bit ones
        // (a negative height is a picture stored top-down).
        if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
        const uint32_t headerSize = LittleEndian32(data + 14);
        if (headerSize == 12) {
            columns = static_cast<size_t>(data[18] | data[19] << 8);
            rows = static_cast<size_t>(data[20] | data[21] << 8);
        } else if (headerSize >= 40) {
            const auto width = static_cast<int32_t>(LittleEndian32(data + 18));
            const auto height = static_cast<int32_t>(LittleEndian32(data + 22));
            if (width <= 0 || height == 0 || height == INT32_MIN) return false;
            columns = static_cast<size_t>(width);
            rows = static_cast<size_t>(height < 0 ? -height : height);
        } else {
            return false;
        }
        return columns > 0 && rows > 0;
    }
    return false;
}

// Reads the header only: probe gets the picture's size and properties, no
// pixels. A forged size is refused here.
void PingWithLibrary(const Magick::Blob& blob, const std::string& decoder, const std::string& path,
                     Magick::Image& probe) {
    if (!DecoderAvailable(decoder)) {
        throw Magick::ErrorMissingDelegate("no decode delegate for this image format `" + decoder +
                                           "' `" + path + "'");
    }
    // A GIF's logical screen is its canvas: the library sizes its work by it
    // even to read the header, so a forged one is refused before the library
    // sees the file.
    const auto* h = static_cast<const unsigned char*>(blob.data());
    if (decoder == "GIF" && blob.length() >= 10)
        CheckSize(h[6] | (h[7] << 8), h[8] | (h[9] << 8), path);
    // A PNG's size beyond the limit is refused from its header too: the
    // library refuses some such sizes itself, with no word of why.
    if (decoder == "PNG" && blob.length() >= 24 && std::memcmp(h + 12, "IHDR", 4) == 0)
        CheckSize(BigEndian32(h + 16), BigEndian32(h + 20), path);
    probe.subImage(0);
    probe.subRange(1);
    probe.magick(decoder);
    try {
        probe.ping(blob);
    } catch (const Magick::Warning& w) {
        KeepIfDecodedFrom(w, probe, blob, decoder, path);
    } catch (const Magick::Error& e) {
        ExplainPngFailure(e, blob, decoder, path);
        throw;
    }
    CheckSize(probe.columns(), probe.rows(), path);
    KeepOrientationInRange(probe);
}

// The picture's size from the header, without the library where it can be
// read here, else from the library's header read (probe then holds it). A
// forged size is refused either way.
void ReadHeaderSize(const Magick::Blob& blob, const std::string& decoder, const std::string& path,
                    Magick::Image& probe, size_t& columns, size_t& rows) {
    if (DecoderAvailable(decoder) &&
        HeaderSizeWithoutLibrary(decoder, static_cast<const unsigned char*>(blob.data()),
                                 blob.length(), columns, rows)) {
        CheckSize(columns, rows, path);
        return;
    }
    PingWithLibrary(blob, decoder, path, probe);
    columns = probe.columns();
    rows = probe.rows();
}

void DecodeWithLibrary(Magick::Blob& blob, const std::string& decoder, const std::string& path,
                       Magick::Image& image) {
    // The header first: a forged size is refused before any pixel memory.
    Magick::Image probe;
    size_t columns = 0;
    size_t rows = 0;
    ReadHeaderSize(blob, decoder, path, probe, columns, rows);

    Magick::Image decoded;
    decoded.subImage(0);
    decoded.subRange(1);
    decoded.magick(decoder);
    try {
        decoded.read(blob);
    } catch (const Magick::Warning& w) {
        KeepIfDecodedFrom(w, decoded, blob, decoder, path);
    } catch (const Magick::Error& e) {
        ExplainPngFailure(e, blob, decoder, path);
        throw;
    }
    CheckSize(decoded.columns(), decoded.rows(), path);
    KeepOrientationInRange(decoded);
    image = decoded;
}

}  // namespace

std::string ChooseDecoder(const std::string& lowerExt, const unsigned char* head, size_t n) {
    std::string bySignature = DecoderBySignature(head, n);
    if (!bySignature.empty()) return bySignature;
    const auto& table = DecoderByExt();
    auto it = table.find(lowerExt);
    if (it == table.end()) return LooksLikeSvg(head, n) ? "SVG" : std::string();
    if (it->second != "SVG" && LooksLikeSvg(head, n)) return "SVG";
    return it->second;
}

namespace {

enum class ReadMode { Decode, HeaderOnly };

// The one read path; HeaderOnly stops after the header (false for camera raw
// and SVG, which have no header to read alone) and gives the picture's size
// (image may or may not be filled then).
bool ReadFileWithLibrary(const FilePath& path, Magick::Image& image, ReadMode mode,
                         size_t* headerColumns = nullptr, size_t* headerRows = nullptr) {
    if (!StartImageLibrary()) throw Magick::ErrorPolicy(Unicode2Utf8(ImageLibraryError()));
    if (path.Empty()) throw Magick::ErrorFileOpen("the file name cannot be expressed");
    // Named in messages as a person reads it (stray bytes as \xNN).
    const std::string shown = path.Shown();
    const std::string ext = path.LowerExtension();

    if (IsCameraRawExt(ext)) {
        if (mode == ReadMode::HeaderOnly) return false;
        RequireRegularFile(path);
        Magick::Image raw;
        std::wstring error;
        if (!ReadCameraRaw(path, raw, error)) throw Magick::ErrorCorruptImage(Unicode2Utf8(error));
        CheckSize(raw.columns(), raw.rows(), shown);
        image = raw;
        return true;
    }

    FileBytes file;
    std::string error;
    if (!ReadRegularFile(path, file, error)) throw Magick::ErrorFileOpen(error);
    std::string decoder = ChooseDecoder(ext, file.data.get(), file.size);
    if (decoder.empty())
        throw Magick::ErrorMissingDelegate("no decode delegate for this image format `" + ext +
                                           "' `" + shown + "'");

    if (decoder == "SVG") {
        if (mode == ReadMode::HeaderOnly) return false;
        Magick::Image rendered;
        if (!RasterizeSvg(file.data.get(), file.size, rendered, error))
            throw Magick::ErrorCorruptImage(error + " `" + shown + "'");
        image = rendered;
        return true;
    }

    Magick::Blob blob;
    std::string capped;
    if (decoder == "PNG" && CapPngMetadata(file.data.get(), file.size, capped)) {
        blob.update(capped.data(), capped.size());
    } else {
        const size_t size = file.size;
        blob.updateNoCopy(file.data.release(), size, Magick::Blob::MallocAllocator);
    }
    if (mode == ReadMode::HeaderOnly) {
        size_t columns = 0;
        size_t rows = 0;
        ReadHeaderSize(blob, decoder, shown, image, columns, rows);
        if (headerColumns) *headerColumns = columns;
        if (headerRows) *headerRows = rows;
        return true;
    }
    DecodeWithLibrary(blob, decoder, shown, image);
    return true;
}

}  // namespace

void ReadImageFile(const FilePath& path, Magick::Image& image) {
    (void)ReadFileWithLibrary(path, image, ReadMode::Decode);
}

bool ReadImageHeaderSize(const FilePath& path, size_t& columns, size_t& rows) {
    Magick::Image probe;
    return ReadFileWithLibrary(path, probe, ReadMode::HeaderOnly, &columns, &rows);
}

void PingImageBlob(const Magick::Blob& file, const std::string& decoder, Magick::Image& probe) {
    if (!StartImageLibrary()) throw Magick::ErrorPolicy(Unicode2Utf8(ImageLibraryError()));
    PingWithLibrary(file, decoder, "(in memory)", probe);
}

std::string ReasonOf(const std::exception& error) {
    std::string text = error.what();
    const char* client = MagickCore::GetClientName();
    if (client && *client) {
        const std::string prefix = std::string(client) + ": ";
        if (text.starts_with(prefix)) text.erase(0, prefix.size());
    }
    for (const char* where : {" @ error/", " @ warning/", " @ fatal/"}) {
        const size_t at = text.find(where);
        if (at != std::string::npos) text.erase(at);
    }
    return text;
}

bool TryReadImageFile(const FilePath& path, Magick::Image& image, std::wstring& error) {
    try {
        ReadImageFile(path, image);
        return true;
    } catch (const std::exception& e) {
        error = Utf82Unicode(ReasonOf(e));
        return false;
    }
}
