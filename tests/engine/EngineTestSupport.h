#pragma once
// Shared helpers of the engine tests: a private data folder per test binary,
// temporary folders, and small generated images.

#include <Magick++.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/FilePath.h"
#include "base/Text.h"
#include "engine/MagickSetup.h"

// Leaks inside the libraries, not ours, for the sanitizer build: the image
// library's PNM header reader keeps a string when it refuses a header, and
// the HEIC encoder used to write a test sample keeps its buffers.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:AcquireString\nleak:libx265.so\n";
}

namespace enginetest {

namespace fs = std::filesystem;

// A folder that is removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kestrune-engine-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) std::abort();
        m_path = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::wstring WFile(const std::string& name) const { return Utf82Unicode(File(name)); }
    FilePath PFile(const std::string& name) const { return FilePath::FromBytes(File(name)); }

private:
    fs::path m_path;
};

// Points the data folder at a fresh temporary folder (with temp/ and zip/, as
// installation and start-up make them) and starts the image library there.
// Call once per test binary, before anything reads the data folder.
inline const TempDir& DataHome() {
    static TempDir home;  // removed with everything in it when the test ends
    static const bool ready = [] {
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        fs::create_directories(home.path() / "Kestrune" / "temp");
        fs::create_directories(home.path() / "Kestrune" / "zip");
        return true;
    }();
    (void)ready;
    return home;
}

// A test suite on the private data folder with the image library started.
class DataHomeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DataHome();
        PrepareProcessForImages();
        ASSERT_TRUE(StartImageLibrary());
    }
};

inline fs::path DataTempDir() { return DataHome().path() / "Kestrune" / "temp"; }

inline fs::path DataZipDir() { return DataHome().path() / "Kestrune" / "zip"; }

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool IsJpegData(const std::string& path) {
    return ReadAll(path).rfind("\xFF\xD8\xFF", 0) == 0;
}

inline bool IsPngData(const std::string& path) { return ReadAll(path).rfind("\x89PNG", 0) == 0; }

// A photo-like picture: smooth gradients plus noise, thousands of colours.
inline Magick::Image MakePhoto(size_t width, size_t height, unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-24, 24);
    std::vector<unsigned char> rgb(width * height * 3);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(y * width + x) * 3];
            int base[3] = {static_cast<int>(255 * x / width), static_cast<int>(255 * y / height),
                           static_cast<int>(128 + 100 * ((x + y) % 64) / 64 - 50)};
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(std::clamp(base[c] + noise(rng), 0, 255));
        }
    }
    return Magick::Image(width, height, "RGB", Magick::CharPixel, rgb.data());
}

// A flat picture of `colours` vertical stripes.
inline Magick::Image MakeStripes(size_t width, size_t height, int colours) {
    std::vector<unsigned char> rgb(width * height * 3);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            int band = static_cast<int>(x * colours / width);
            unsigned char* p = &rgb[(y * width + x) * 3];
            p[0] = static_cast<unsigned char>(band * 25);
            p[1] = static_cast<unsigned char>(255 - band * 20);
            p[2] = static_cast<unsigned char>((band * 97) % 256);
        }
    }
    return Magick::Image(width, height, "RGB", Magick::CharPixel, rgb.data());
}

// Writes the image with the library directly (test fixtures only).
inline void Save(Magick::Image image, const std::string& format, const std::string& path,
                 int quality = -1) {
    image.magick(format);
    if (quality >= 0) image.quality(static_cast<size_t>(quality));
    Magick::Blob blob;
    image.write(&blob);
    WriteAll(path, std::string(static_cast<const char*>(blob.data()), blob.length()));
}

inline uint32_t FileSize(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

inline void PutU32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A PNG chunk; crc 0 means the correct one.
inline void PutChunk(std::string& s, const char* type, const std::string& data, uint32_t crc = 0) {
    PutU32(s, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    s += body;
    PutU32(s, crc ? crc
                  : static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
}

// The PNG with a text chunk (keyword, text) right after its header chunk.
inline std::string WithTextChunk(const std::string& png, const std::string& keyword,
                                 const std::string& text) {
    const size_t afterHeader = 8 + 12 + 13;
    std::string chunk;
    PutChunk(chunk, "tEXt", keyword + std::string(1, '\0') + text);
    return png.substr(0, afterHeader) + chunk + png.substr(afterHeader);
}

// A small opaque red RGB PNG whose comment chunk has a wrong checksum: the PNG
// decoder reads it with a coder warning.
inline std::string PngWithCoderWarning(uint32_t w, uint32_t h) {
    std::string raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back('\0');
        for (uint32_t x = 0; x < w; ++x) raw += std::string("\xFF\x00\x00", 3);
    }
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 6);
    packed.resize(packedSize);
    std::string ihdr;
    PutU32(ihdr, w);
    PutU32(ihdr, h);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1A\n", 8);
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "tEXt", std::string("Comment\0hello", 13), 0x12345678);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    return png;
}

// The file without its tIME chunk (the library stamps the time of writing).
// A chunk that records when the file was written: tIME, or a text chunk with
// a "date:" keyword (the image library writes date:create and date:modify).
// Two writes of the same picture differ in these when a second ticks between.
inline bool IsWriteTimeChunk(const std::string& type, const std::string& data) {
    if (type == "tIME") return true;
    return (type == "tEXt" || type == "zTXt" || type == "iTXt") && data.rfind("date:", 0) == 0;
}

inline std::string WithoutTimeChunk(const std::string& png) {
    std::string out = png.substr(0, 8);
    for (size_t i = 8; i + 12 <= png.size();) {
        uint32_t n = 0;
        for (int k = 0; k < 4; ++k) n = (n << 8) | static_cast<unsigned char>(png[i + k]);
        if (!IsWriteTimeChunk(png.substr(i + 4, 4), png.substr(i + 8, n)))
            out += png.substr(i, 12 + n);
        i += 12 + n;
    }
    return out;
}

// The chunks of a PNG file in order, as (type, data), with the IDAT chunks
// replaced by one "IDAT" entry holding the inflated scanlines (filter bytes
// included), and the chunks named in `skip` left out ("tIME" also leaves out
// the other write-time chunks). Empty when the file is
// not a PNG or its image data does not inflate.
inline std::vector<std::pair<std::string, std::string>> PngChunksInflated(
    const std::string& png, const std::vector<std::string>& skip = {}) {
    std::vector<std::pair<std::string, std::string>> chunks;
    if (png.rfind("\x89PNG\r\n\x1A\n", 0) != 0) return {};
    std::string deflated;
    size_t idatAt = 0;
    for (size_t i = 8; i + 12 <= png.size();) {
        uint32_t n = 0;
        for (int k = 0; k < 4; ++k) n = (n << 8) | static_cast<unsigned char>(png[i + k]);
        if (i + 12 + n > png.size()) return {};
        std::string type = png.substr(i + 4, 4);
        std::string data = png.substr(i + 8, n);
        i += 12 + n;
        if (type == "IDAT") {
            if (deflated.empty()) idatAt = chunks.size();
            deflated += data;
            continue;
        }
        const bool skipTime = std::find(skip.begin(), skip.end(), "tIME") != skip.end();
        if (skipTime && IsWriteTimeChunk(type, data)) continue;
        if (std::find(skip.begin(), skip.end(), type) == skip.end())
            chunks.emplace_back(type, data);
    }
    std::string inflated;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(deflated.data());
    z.avail_in = static_cast<uInt>(deflated.size());
    int r = Z_OK;
    char buf[65536];
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        inflated.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    if (r != Z_STREAM_END) return {};
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(idatAt), {"IDAT", inflated});
    return chunks;
}

}  // namespace enginetest
