// Files whose compressed metadata inflates a thousandfold: each decoder of
// the engine reads them with bounded memory and without their oversized text.

#include <Magick++.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "engine/PngMetadataCap.h"
#include "engine/PngQuantizer.h"
#include "engine/SafeImageReader.h"
#include "tests/engine/EngineTestSupport.h"

using namespace enginetest;

namespace {

// `bytes` of one repeated letter, zlib-compressed (about a thousandth).
std::string Deflated(size_t bytes) {
    // Each size is compressed once per process and then reused: the 40 chunks of one case all ask
    // for the same size, so only the first call deflates. operator[] inserts an empty string for a
    // new size, and that empty value marks a size not yet computed.
    static std::map<size_t, std::string> cache;
    auto& packed = cache[bytes];
    if (!packed.empty()) return packed;
    z_stream z{};
    deflateInit(&z, 9);
    std::string block(1 << 20, 'a');
    char out[65536];
    // The same 1 MB block of letters is fed in again and again instead of building the whole
    // input. For example, 6 MB takes six refills. The loop also continues while input is still
    // pending, so the last refill is drained before the loop ends.
    for (size_t left = bytes; left > 0 || z.avail_in > 0;) {
        if (z.avail_in == 0) {
            const size_t n = std::min(left, block.size());
            z.next_in = reinterpret_cast<Bytef*>(block.data());
            z.avail_in = static_cast<uInt>(n);
            left -= n;
        }
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            // Z_FINISH is passed only once the last piece has been handed in. The inner loop
            // drains output in 64 KB pieces and stops when deflate leaves room in the buffer.
            deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return packed;
}

// A 64x48 opaque RGB PNG with `extra` chunks after its header.
std::string PngWith(const std::vector<std::pair<std::string, std::string>>& extra) {
    // Only the 8-byte signature and the 25-byte IHDR chunk (12 bytes of framing plus 13 of data)
    // are kept from the front of this picture.
    const std::string plain = PngWithCoderWarning(64, 48);  // its tEXt has a bad CRC
    std::string png = plain.substr(0, 8 + 25);              // signature, IHDR
    for (const auto& [type, data] : extra) PutChunk(png, type.c_str(), data);
    size_t at = 8 + 25;
    // This skips the broken chunk, taking its data to be 13 bytes long. What follows it, the
    // picture data and the end chunk, is appended unchanged after the extra chunks.
    at += 12 + 13;  // the broken tEXt
    png += plain.substr(at);
    return png;
}

// zTXt layout: keyword, a null separator, compression method 0, then the zlib stream.
std::string ZtxtChunk(size_t inflated, const std::string& keyword = "Comment") {
    return keyword + std::string("\0\0", 2) + Deflated(inflated);
}
// iTXt layout: keyword and null, compression flag 1, method 0, the language tag "en" and null,
// then an empty translated keyword and null: seven bytes before the stream.
std::string ItxtChunk(size_t inflated, const std::string& keyword = "Comment") {
    return keyword + std::string("\0\1\0en\0\0", 7) + Deflated(inflated);
}

// `count` chunks, each with its own keyword, each inflating to `inflated`.
std::vector<std::pair<std::string, std::string>> Many(const char* type, int count, size_t inflated,
                                                      std::string (*make)(size_t,
                                                                          const std::string&)) {
    std::vector<std::pair<std::string, std::string>> chunks;
    for (int i = 0; i < count; ++i)
        chunks.emplace_back(type, make(inflated, "Note" + std::to_string(i)));
    return chunks;
}
// iCCP layout: profile name "icc", a null, compression method 0, then the compressed profile.
std::string IccpChunk(size_t inflated) { return std::string("icc\0\0", 5) + Deflated(inflated); }

// Runs `work` in a child process; returns how far the child's peak resident
// memory grew, in megabytes, or -1 when the child failed.
long PeakGrowthMb(const std::function<bool()>& work) {
    // The work runs in a forked child, so memory it takes cannot raise the parent's peak. The
    // growth travels back through the pipe as one long.
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const bool ok = work();
        getrusage(RUSAGE_SELF, &after);
        // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. For example, a
        // growth of 150000 KB yields 146.
        const long grown = ok ? (after.ru_maxrss - before.ru_maxrss) / 1024 : -1;
        (void)!write(fds[1], &grown, sizeof grown);
        // _exit ends the child without running exit handlers or test teardown in the forked copy.
        _exit(0);
    }
    close(fds[1]);
    long grown = -1;
    // A short read, such as when the child died before writing, reports -1.
    if (read(fds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return grown;
}

// Sums the lengths of every property value and every profile attached to the image. This measures
// how much metadata the reader kept.
size_t PropertyBytes(Magick::Image& image) {
    size_t total = 0;
    const MagickCore::Image* core = image.constImage();
    MagickCore::ResetImagePropertyIterator(core);
    while (const char* key = MagickCore::GetNextImageProperty(core))
        if (const char* value = MagickCore::GetImageProperty(core, key))
            total += std::strlen(value);
    MagickCore::ResetImageProfileIterator(core);
    while (const char* name = MagickCore::GetNextImageProfile(core)) {
        const MagickCore::StringInfo* profile = MagickCore::GetImageProfile(core, name);
        if (profile) total += MagickCore::GetStringInfoLength(profile);
    }
    return total;
}

class MetadataBomb : public ::testing::Test {
protected:
    // The library is started once for the whole suite, in the order the setup requires: data
    // folder, process preparation, then start.
    static void SetUpTestSuite() {
        DataHome();
        PrepareProcessForImages();
        ASSERT_TRUE(StartImageLibrary()) << Unicode2Utf8(ImageLibraryError());
    }
    TempDir dir;
};

}  // namespace

TEST_F(MetadataBomb, CompressedChunksAreReadWithinTheBudget) {
    // 40 chunks of 6 MB each inflate to 240 MB per file.
    const size_t chunk = 6 << 20;  // under the budget alone, far over it together
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> chunks;
    } cases[] = {
        {"ztxt-bomb.png", Many("zTXt", 40, chunk, ZtxtChunk)},
        {"itxt-bomb.png", Many("iTXt", 40, chunk, ItxtChunk)},
        {"iccp-bomb.png", {{"iCCP", IccpChunk(size_t{64} << 20)}}},
        {"one-huge-ztxt.png", {{"zTXt", ZtxtChunk(size_t{64} << 20)}}},
    };
    for (const Case& k : cases) {
        const std::string png = PngWith(k.chunks);
        // Under 500 KB on disk for hundreds of megabytes inflated confirms each file really is a
        // bomb.
        ASSERT_LT(png.size(), 500u * 1024) << k.name;
        WriteAll(dir.File(k.name), png);

        Magick::Image image;
        std::wstring error;
        ASSERT_TRUE(TryReadImageFile(dir.PFile(k.name), image, error))
            << k.name << ": " << Unicode2Utf8(error);
        EXPECT_EQ(image.columns(), 64u);
        // The kept metadata may exceed the cap by at most 4096 bytes.
        EXPECT_LE(PropertyBytes(image), kMaxPngMetadataBytes + 4096) << k.name;

        const long readMb = PeakGrowthMb([&] {
            Magick::Image again;
            std::wstring e;
            return TryReadImageFile(dir.PFile(k.name), again, e);
        });
        EXPECT_GE(readMb, 0) << k.name;
        EXPECT_LT(readMb, 100) << k.name;
        const long quantizeMb = PeakGrowthMb([&] {
            // A result of 1 means the quantized file was written. The quantizer decodes the file
            // on its own path, so it is measured separately.
            return QuantizePng(0, 100, dir.PFile(k.name), dir.PFile("q.png"), nullptr) == 1;
        });
        EXPECT_GE(quantizeMb, 0) << k.name;
        EXPECT_LT(quantizeMb, 100) << k.name;
    }
}

// Ordinary metadata passes untouched; the file is not even copied.
TEST_F(MetadataBomb, OrdinaryMetadataIsKept) {
    const std::string png = PngWith({{"zTXt", ZtxtChunk(4000)},
                                     {"iTXt", ItxtChunk(4000)},
                                     {"iCCP", IccpChunk(3000)},
                                     {"tEXt", std::string("Title\0x", 7)}});
    std::string out;
    // Chunks inflating to 4000 and 3000 bytes stay under the cap, so CapPngMetadata reports no
    // change.
    EXPECT_FALSE(
        CapPngMetadata(reinterpret_cast<const unsigned char*>(png.data()), png.size(), out));
    WriteAll(dir.File("ordinary.png"), png);
    Magick::Image image;
    ReadImageFile(dir.PFile("ordinary.png"), image);
    // The zTXt text under the "Comment" keyword is read back whole, all 4000 bytes.
    EXPECT_EQ(image.comment().size(), 4000u);
}
