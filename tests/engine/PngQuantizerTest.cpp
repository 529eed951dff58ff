/*
 * Exercises the PNG quantizer through three entry points: a file path (QuantizePng), decoded
 * pixels (QuantizeRgba) and ready palette indices (EncodeIndexedPng). Synthetic pictures from
 * fixed random seeds drive every run, so results repeat. The results checked are 1 for a written
 * file, 0 when no file could be written, and -1 for refused input. Only a written file records its
 * size in the item, no file appears after a -1, and nothing is printed to stderr. Further tests
 * refuse huge pictures from their header alone, refuse FIFOs, leave no threads behind, and compare
 * output with what lodepng's own encoder writes from the same data.
 */
#include <gtest/gtest.h>
#include <lodepng.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileBytes.h"
#include "engine/PngQuantizer.h"
#include "model/ImgItem.h"
#include "tests/engine/EngineTestSupport.h"

using namespace enginetest;

namespace {

std::vector<unsigned char> Rgba(unsigned w, unsigned h, int colours, bool noise) {
    // Seed 7 makes even the noise picture identical on every run.
    std::mt19937 rng(7);
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // Columns fall into `colours` vertical bands numbered 0 to colours-1. For example,
            // with w=120 and colours=10, x=37 gives band 3 and the pixel (75, 161, 21).
            int band = static_cast<int>(x * colours / w);
            p[0] =
                noise ? static_cast<unsigned char>(rng()) : static_cast<unsigned char>(band * 25);
            p[1] = noise ? static_cast<unsigned char>(rng())
                         : static_cast<unsigned char>(200 - band * 13);
            p[2] = noise ? static_cast<unsigned char>(rng()) : static_cast<unsigned char>(band * 7);
            p[3] = 255;
        }
    }
    return px;
}

void WritePng(const std::string& path, unsigned w, unsigned h, int colours, bool noise) {
    auto px = Rgba(w, h, colours, noise);
    ASSERT_EQ(lodepng_encode32_file(path.c_str(), px.data(), w, h), 0u);
}

// A valid PNG of a few dozen bytes whose header claims width x height.
std::string PngDeclaring(uint32_t width, uint32_t height) {
    // The header says 8-bit RGBA, so 20000 x 20000 would decode to 1.6 GB. The picture data holds
    // only an empty stream, so the file stays a few dozen bytes.
    std::string ihdr;
    PutU32(ihdr, width);
    PutU32(ihdr, height);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    static const char kEmptyZlib[] = "\x78\x9c\x03\x00\x00\x00\x00\x01";
    std::string png("\x89PNG\r\n\x1A\n", 8);
    PutChunk(png, "IHDR", ihdr);
    // The length 8 is passed explicitly so the array's terminating null is not included.
    PutChunk(png, "IDAT", std::string(kEmptyZlib, 8));
    PutChunk(png, "IEND", "");
    return png;
}

struct QuantizeRun {
    int result;
    std::string stderrText;
    std::string failure;  // the write's reason
};

// q is passed as both of the first two arguments. stderr is captured around the call so that any
// printed message is returned with the result.
QuantizeRun Quantize(int q, const std::string& in, const std::string& out, ImgItem* item) {
    testing::internal::CaptureStderr();
    std::string failure;
    // The failure string receives the reason when the write fails.
    int r = QuantizePng(q, q, FilePath::FromBytes(in), FilePath::FromBytes(out), item, &failure);
    return {r, testing::internal::GetCapturedStderr(), failure};
}

}  // namespace

TEST(PngQuantizer, FewColoursGivePalettePngAndRecordItsSize) {
    TempDir dir;
    WritePng(dir.File("ten.png"), 120, 40, 10, false);
    for (int q : {66, 0}) {  // level 5, and levels 99/100
        ImgItem item;
        QuantizeRun run = Quantize(q, dir.File("ten.png"), dir.File("out.png"), &item);
        EXPECT_EQ(run.result, 1) << q;
        EXPECT_EQ(run.stderrText, "") << q;
        // The recorded size must equal the bytes actually on disk.
        EXPECT_EQ(item.resultSize, FileSize(dir.File("out.png"))) << q;

        std::string bytes = ReadAll(dir.File("out.png"));
        unsigned w = 0, h = 0;
        LodePNGState state;
        lodepng_state_init(&state);
        ASSERT_EQ(
            lodepng_inspect(&w, &h, &state, reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size()),
            0u);
        // Ten flat colours must come out as a palette picture.
        EXPECT_EQ(state.info_png.color.colortype, LCT_PALETTE) << q;
        EXPECT_EQ(w, 120u);
        EXPECT_EQ(h, 40u);
        lodepng_state_cleanup(&state);
    }
}

// Each case starts with resultSize at 12345, so any failure that wrote it would show. Random noise
// gives 0, the write failure gives 0 with a reason, and unreadable or refused input gives -1.
TEST(PngQuantizer, FailuresGiveTheirResultAndMessage) {
    TempDir dir;
    WritePng(dir.File("noise.png"), 128, 128, 0, true);
    WritePng(dir.File("ten.png"), 60, 20, 10, false);
    WriteAll(dir.File("jpeg-data.png"),
             std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(200, 'x'));
    WriteAll(dir.File("huge-header.png"), PngDeclaring(20000, 20000));
    const std::string missingFolderOut = dir.File("no-such-folder/out.png");

    struct Case {
        const char* name;
        std::string in;
        std::string out;
        int result;
        std::string message;
    } cases[] = {
        {"random noise cannot reach 66", dir.File("noise.png"), dir.File("a.png"), 0, ""},
        {"JPEG data under a .png name", dir.File("jpeg-data.png"), dir.File("b.png"), -1, ""},
        {"missing input", dir.File("absent.png"), dir.File("c.png"), -1, ""},
        {"truncated file declaring 20000x20000", dir.File("huge-header.png"), dir.File("d.png"), -1,
         ""},
        {"output folder missing", dir.File("ten.png"), missingFolderOut, 0, ""},
    };
    for (const auto& c : cases) {
        ImgItem item;
        item.resultSize = 12345;
        QuantizeRun run = Quantize(66, c.in, c.out, &item);
        EXPECT_EQ(run.result, c.result) << c.name;
        EXPECT_EQ(run.stderrText, c.message) << c.name;
        EXPECT_EQ(item.resultSize, 12345u) << c.name;
        // Only the write failure has a reason: the path followed by the system's error text.
        if (c.out == missingFolderOut) {
            EXPECT_EQ(run.failure,
                      "unable to open '" + missingFolderOut + "': No such file or directory");
        }
        // A refused input must leave no output file behind.
        if (c.result == -1) {
            EXPECT_FALSE(fs::exists(c.out)) << c.name;
        }
    }
}

// A real, decodable 1-bit 20000 x 20000 PNG of about 50 KB: decoded to RGBA it
// would take 1.6 GB before quantization even starts.
TEST(PngQuantizer, SmallFileDeclaringHugePictureIsRefusedFromItsHeader) {
    TempDir dir;
    // Each row holds 2501 bytes (one filter byte plus 20000 one-bit pixels). 20000 rows make about
    // 50 MB of zeros, which compress to roughly 50 KB.
    const unsigned side = 20000;
    // Every row: filter byte 0 and 2500 zero bytes.
    std::vector<unsigned char> raw(static_cast<size_t>(side / 8 + 1) * side, 0);
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    ASSERT_EQ(
        compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), raw.size(), 9),
        Z_OK);
    packed.resize(packedSize);
    std::string ihdr;
    PutU32(ihdr, side);
    PutU32(ihdr, side);
    ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // 1-bit grey
    std::string png("\x89PNG\r\n\x1A\n", 8);
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    WriteAll(dir.File("huge.png"), png);
    ASSERT_LT(png.size(), 2u * 1024 * 1024);

    // Refusal comes from the declared size in the header, before any decoding.
    EXPECT_EQ(Quantize(66, dir.File("huge.png"), dir.File("out.png"), nullptr).result, -1);
    EXPECT_FALSE(fs::exists(dir.File("out.png")));
}

TEST(PngQuantizer, FifoInputIsRefusedWithoutBlocking) {
    TempDir dir;
    // Opening a FIFO for reading blocks until a writer appears, so an attempt to read it would
    // hang the test instead of returning -1.
    ASSERT_EQ(mkfifo(dir.File("pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(Quantize(66, dir.File("pipe.png"), dir.File("out.png"), nullptr).result, -1);
}

namespace {

// Pictures of the kinds the quantizer meets: smooth photo-like colour (dithered
// into busy indices), a flat screenshot with thin text-like strokes, an alpha
// ramp over colour, and grey.
RgbaPicture PictureOfKind(const std::string& kind, unsigned w, unsigned h) {
    RgbaPicture picture;
    picture.width = w;
    picture.height = h;
    picture.rgba.resize(static_cast<size_t>(w) * h * 4);
    // Seed 11 keeps the photo's noise identical from run to run.
    std::mt19937 rng(11);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            unsigned char* p = &picture.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[3] = 255;
            if (kind == "photo") {
                p[0] = static_cast<unsigned char>(x * 255 / w);
                p[1] = static_cast<unsigned char>(y * 255 / h);
                // Up to 7 units of random noise on blue, over smooth gradients, is what produces
                // busy indices once dithered.
                p[2] = static_cast<unsigned char>((x + y) * 127 / (w + h) + rng() % 8);
            } else if (kind == "screenshot") {
                // Cells are 7 px wide and 14 px tall, each with a stroke 2 px wide and 9 px tall,
                // and every third cell is left blank. For example, x=7, y=0 is a stroke, while
                // x=0, y=0 falls in a blank cell.
                const bool stroke = (y % 14 < 9) && (x % 7 < 2) && ((x / 7 + y / 14) % 3 != 0);
                // The top fifth is a darker header band (210), the rest a light background (245).
                const unsigned char v = stroke ? 30 : (y < h / 5 ? 210 : 245);
                p[0] = v;
                p[1] = v;
                p[2] = stroke ? 40 : 250;
            } else if (kind == "alpha") {
                p[0] = static_cast<unsigned char>(200 - x * 100 / w);
                p[1] = 90;
                p[2] = static_cast<unsigned char>(y * 255 / h);
                p[3] = static_cast<unsigned char>(x * 255 / w);
            } else {  // grey
                // The grey ramp runs diagonally and wraps every 256 steps.
                const auto v = static_cast<unsigned char>((x * 3 + y) % 256);
                p[0] = p[1] = p[2] = v;
            }
        }
    }
    return picture;
}

}  // namespace

// The palette PNG's deflate stream is not lodepng's own: it must decode to the
// same picture and be no more than 1 % larger than lodepng would make it from
// the same scanlines.
TEST(PngQuantizer, PalettePngDecodesAndStaysAsSmallAsTheCodecsOwnDeflate) {
    TempDir dir;
    struct Size {
        unsigned w, h;
    };
    // Two sizes times four kinds make eight files.
    for (const Size size : {Size{320, 240}, Size{1024, 768}})
        for (const std::string kind : {"photo", "screenshot", "alpha", "grey"}) {
            const RgbaPicture picture = PictureOfKind(kind, size.w, size.h);
            const std::string out = dir.File(kind + std::to_string(size.w) + ".png");
            ImgItem item;
            ASSERT_EQ(QuantizeRgba(66, 66, picture, FilePath::FromBytes(out), &item), 1) << kind;
            const std::string ours = ReadAll(out);
            const auto* bytes = reinterpret_cast<const unsigned char*>(ours.data());

            // The scanlines in the file's own colour mode, as written.
            LodePNGState decoded;
            lodepng_state_init(&decoded);
            // color_convert=0 keeps the scanlines in the file's own mode (palette indices or grey
            // values) instead of converting them to RGBA.
            decoded.decoder.color_convert = 0;
            unsigned char* raw = nullptr;
            unsigned w = 0, h = 0;
            ASSERT_EQ(lodepng_decode(&raw, &w, &h, &decoded, bytes, ours.size()), 0u) << kind;
            // Grey when every palette entry is grey (the encoder's own choice).
            EXPECT_EQ(decoded.info_png.color.colortype, kind == "grey" ? LCT_GREY : LCT_PALETTE)
                << kind;

            // lodepng's own encode of the same scanlines, mode and palette.
            LodePNGState again;
            lodepng_state_init(&again);
            // auto_convert=0 makes lodepng write exactly the mode and palette copied in. With raw
            // and file modes equal, only its deflate differs from ours.
            again.encoder.auto_convert = 0;
            ASSERT_EQ(lodepng_color_mode_copy(&again.info_raw, &decoded.info_png.color), 0u);
            ASSERT_EQ(lodepng_color_mode_copy(&again.info_png.color, &decoded.info_png.color), 0u);
            unsigned char* reference = nullptr;
            size_t referenceSize = 0;
            ASSERT_EQ(lodepng_encode(&reference, &referenceSize, raw, w, h, &again), 0u) << kind;
            // A 1 % margin: for a 40000-byte reference, ours may be at most 40400 bytes.
            EXPECT_LE(ours.size(), referenceSize + referenceSize / 100) << kind << " " << size.w;

            // The colour mode and palette are what the encoder's automatic choice
            // makes of these scanlines.
            LodePNGState chosen;
            lodepng_state_init(&chosen);
            // Automatic conversion stays on here, so lodepng picks the mode and palette itself
            // from the raw scanlines.
            ASSERT_EQ(lodepng_color_mode_copy(&chosen.info_raw, &decoded.info_png.color), 0u);
            unsigned char* auto_ = nullptr;
            size_t autoSize = 0;
            ASSERT_EQ(lodepng_encode(&auto_, &autoSize, raw, w, h, &chosen), 0u) << kind;
            LodePNGState autoInfo;
            lodepng_state_init(&autoInfo);
            unsigned aw = 0, ah = 0;
            ASSERT_EQ(lodepng_inspect(&aw, &ah, &autoInfo, auto_, autoSize), 0u);
            unsigned char* autoRaw = nullptr;
            // A raw decode is needed so the mode read back is the one the encoder chose.
            autoInfo.decoder.color_convert = 0;
            ASSERT_EQ(lodepng_decode(&autoRaw, &aw, &ah, &autoInfo, auto_, autoSize), 0u);
            const LodePNGColorMode& a = autoInfo.info_png.color;
            const LodePNGColorMode& b = decoded.info_png.color;
            EXPECT_EQ(a.colortype, b.colortype) << kind << " " << size.w;
            EXPECT_EQ(a.bitdepth, b.bitdepth) << kind << " " << size.w;
            // Palettes are compared as RGBA quadruples, four bytes per entry.
            EXPECT_EQ(std::vector<unsigned char>(a.palette, a.palette + a.palettesize * 4),
                      std::vector<unsigned char>(b.palette, b.palette + b.palettesize * 4))
                << kind << " " << size.w;
            std::free(autoRaw);
            std::free(auto_);
            lodepng_state_cleanup(&autoInfo);
            lodepng_state_cleanup(&chosen);

            // Both decode to the same RGBA picture.
            unsigned char* fromOurs = nullptr;
            unsigned char* fromReference = nullptr;
            unsigned w1 = 0, h1 = 0, w2 = 0, h2 = 0;
            ASSERT_EQ(lodepng_decode32(&fromOurs, &w1, &h1, bytes, ours.size()), 0u) << kind;
            ASSERT_EQ(lodepng_decode32(&fromReference, &w2, &h2, reference, referenceSize), 0u);
            ASSERT_EQ(w1, size.w);
            ASSERT_EQ(h1, size.h);
            // Both files are compared after decoding to 8-bit RGBA, four bytes per pixel.
            EXPECT_EQ(std::vector<unsigned char>(fromOurs, fromOurs + w1 * h1 * 4),
                      std::vector<unsigned char>(fromReference, fromReference + w2 * h2 * 4))
                << kind;
            std::free(fromOurs);
            std::free(fromReference);
            std::free(reference);
            std::free(raw);
            lodepng_state_cleanup(&again);
            lodepng_state_cleanup(&decoded);
        }
}

namespace {

size_t ThreadsOfThisProcess() {
    // On Linux each entry under /proc/self/task is one thread of this process.
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

}  // namespace

// The quantizer's OpenMP runtime keeps the team it starts; quantizing must
// leave the process with the threads it had (one per image at a time).
TEST(PngQuantizer, QuantizingStartsNoThreadTeam) {
    // A user-set OpenMP thread count changes how many threads start, so the check does not apply.
    if (std::getenv("OMP_NUM_THREADS")) GTEST_SKIP() << "the user chose the thread count";
    TempDir dir;
    const RgbaPicture picture = PictureOfKind("photo", 1024, 768);
    // Both counts are taken on the same worker thread, so the worker itself is in each count and
    // cancels out.
    std::thread worker([&] {
        const size_t before = ThreadsOfThisProcess();
        EXPECT_EQ(QuantizeRgba(66, 66, picture, dir.PFile("out.png"), nullptr), 1);
        EXPECT_EQ(ThreadsOfThisProcess(), before);
    });
    worker.join();
}

// The palette PNG of a set of indices has the colour mode, palette and
// scanlines lodepng's automatic colour choice gives them, whether the choice
// is made from the indices (few colours, more than 16, duplicate or unused
// entries, rows that end inside a byte) or left to the encoder (grey, tiny).
TEST(PngQuantizer, IndexedPngIsWhatTheEncodersOwnChoiceWrites) {
    struct Case {
        const char* name;
        unsigned entries;  // palette size
        unsigned used;     // indices 0..used-1 appear, in a shuffled order
        unsigned width, height;
        bool grey;
        bool duplicates;  // entry 1 repeats entry 0
    };
    // Sizes reach across the packing thresholds: 2, 3, 5, 16, 17 and 256 entries. Widths such as
    // 13 and 33 leave packed rows ending inside a byte, "unused" gives 30 entries no pixel refers
    // to, and "tiny" is 3 x 2.
    const Case cases[] = {
        {"two", 2, 2, 13, 7, false, false},          {"three", 3, 3, 13, 7, false, false},
        {"five", 5, 5, 21, 9, false, false},         {"sixteen", 16, 16, 33, 17, false, false},
        {"seventeen", 17, 17, 33, 17, false, false}, {"unused", 40, 10, 30, 20, false, false},
        {"duplicates", 20, 20, 30, 20, false, true}, {"many", 256, 256, 64, 64, false, false},
        {"grey", 12, 12, 30, 20, true, false},       {"tiny", 6, 6, 3, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> palette(c.entries * 4);
        // The seed depends on the case, so each case gets its own palette and indices.
        std::mt19937 rng(c.entries * 31 + c.used);
        for (unsigned i = 0; i < c.entries; ++i) {
            unsigned char* p = &palette[i * 4];
            p[0] = static_cast<unsigned char>(rng());
            p[1] = c.grey ? p[0] : static_cast<unsigned char>(rng());
            p[2] = c.grey ? p[0] : static_cast<unsigned char>(rng());
            // Every third entry, starting at index 1, gets a random alpha, so most cases carry
            // translucent entries.
            p[3] = i % 3 == 1 ? static_cast<unsigned char>(rng()) : 255;
        }
        // This copies entry 0 over entry 1, so two indices share one colour.
        if (c.duplicates) std::copy(palette.begin(), palette.begin() + 4, palette.begin() + 4);
        std::vector<unsigned char> indices(c.width * c.height);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<unsigned char>(i < c.used ? c.used - 1 - i : rng() % c.used);

        std::string ours;
        ASSERT_TRUE(
            EncodeIndexedPng(palette.data(), c.entries, indices.data(), c.width, c.height, ours));
        LodePNGState chosen;
        lodepng_state_init(&chosen);
        // The raw input is 8-bit indices with the same palette. Automatic conversion is left on,
        // so lodepng makes its own choice of file mode.
        chosen.info_raw.colortype = LCT_PALETTE;
        chosen.info_raw.bitdepth = 8;
        for (unsigned i = 0; i < c.entries; ++i)
            lodepng_palette_add(&chosen.info_raw, palette[i * 4], palette[i * 4 + 1],
                                palette[i * 4 + 2], palette[i * 4 + 3]);
        unsigned char* reference = nullptr;
        size_t referenceSize = 0;
        ASSERT_EQ(
            lodepng_encode(&reference, &referenceSize, indices.data(), c.width, c.height, &chosen),
            0u);
        const std::string theirs(reinterpret_cast<const char*>(reference), referenceSize);
        std::free(reference);
        lodepng_state_cleanup(&chosen);

        // Each file as written: colour mode, palette and scanlines.
        auto written = [](const std::string& png, LodePNGColorMode& mode,
                          std::vector<unsigned char>& raw) {
            LodePNGState state;
            lodepng_state_init(&state);
            state.decoder.color_convert = 0;
            unsigned char* pixels = nullptr;
            unsigned w = 0, h = 0;
            const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
            ASSERT_EQ(lodepng_decode(&pixels, &w, &h, &state, bytes, png.size()), 0u);
            // The raw size follows the file's bit depth, so 1-, 2- and 4-bit rows are compared
            // packed.
            raw.assign(pixels, pixels + lodepng_get_raw_size(w, h, &state.info_png.color));
            std::free(pixels);
            lodepng_color_mode_copy(&mode, &state.info_png.color);
            lodepng_state_cleanup(&state);
        };
        LodePNGColorMode a, b;
        lodepng_color_mode_init(&a);
        lodepng_color_mode_init(&b);
        std::vector<unsigned char> rawA, rawB;
        written(ours, a, rawA);
        written(theirs, b, rawB);
        EXPECT_EQ(a.colortype, b.colortype);
        EXPECT_EQ(a.bitdepth, b.bitdepth);
        EXPECT_EQ(std::vector<unsigned char>(a.palette, a.palette + a.palettesize * 4),
                  std::vector<unsigned char>(b.palette, b.palette + b.palettesize * 4));
        EXPECT_TRUE(rawA == rawB);
        // Beyond matching mode, palette and scanlines, the two files must be identical byte for
        // byte.
        EXPECT_EQ(ours, theirs);
        lodepng_color_mode_cleanup(&a);
        lodepng_color_mode_cleanup(&b);
    }
}
