#include <Magick++.h>
#include <gtest/gtest.h>
#include <lodepng.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "engine/FormatTables.h"
#include "engine/ImageWriters.h"
#include "engine/PngQuantizer.h"
#include "engine/WorkCopy.h"
#include "model/ImgItem.h"
#include "tests/engine/EngineTestSupport.h"

using namespace enginetest;

namespace {

class ImageWriters : public DataHomeTest {
protected:
    void SetUp() override {
        Save(MakePhoto(64, 48), "PNG", dir.File("photo.png"));
        WriteAll(dir.File("junk.jpg"), "this is no picture");
        WriteAll(dir.File("reserved.jpg"), "");  // an output name the batch reserved
    }
    TempDir dir;
};

}  // namespace

TEST_F(ImageWriters, JpegWriteRecordsSizeAndNeverReportsFailure) {
    ImgItem item;
    JpegWrite(dir.WFile("photo.png"), dir.WFile("out.jpg"), &item, 66);
    EXPECT_TRUE(IsJpegData(dir.File("out.jpg")));
    EXPECT_EQ(item.resultSize, FileSize(dir.File("out.jpg")));

    for (const char* source : {"absent.png", "junk.jpg"}) {
        item.resultSize = 777;
        JpegWrite(dir.WFile(source), dir.WFile("reserved.jpg"), &item, 66);
        EXPECT_EQ(item.resultSize, 777u) << source;
        EXPECT_EQ(FileSize(dir.File("reserved.jpg")), 0u) << source;  // left as it was
    }
}

TEST_F(ImageWriters, PngWriteLetsLibraryErrorsThrough) {
    ImgItem item;
    PngWrite(dir.File("photo.png"), dir.File("out.png"), &item, 66);
    EXPECT_TRUE(IsPngData(dir.File("out.png")));
    EXPECT_EQ(item.resultSize, FileSize(dir.File("out.png")));

    EXPECT_THROW(PngWrite(dir.File("junk.jpg"), dir.File("out2.png"), &item, 66), Magick::Error);
    EXPECT_THROW(PngWrite(dir.File("photo.png"), dir.File("no-folder/out.png"), &item, 66),
                 Magick::Error);
    EXPECT_FALSE(fs::exists(dir.File("out2.png")));
}

TEST_F(ImageWriters, ConvertWriteSucceedsOnlyWhenWritten) {
    EXPECT_TRUE(ConvertWrite(dir.WFile("photo.png"), dir.WFile("out.jpg"), L"jpg", 49));
    EXPECT_TRUE(IsJpegData(dir.File("out.jpg")));
    EXPECT_FALSE(ConvertWrite(dir.WFile("junk.jpg"), dir.WFile("reserved.jpg"), L"png", 49));
    EXPECT_EQ(FileSize(dir.File("reserved.jpg")), 0u);
    EXPECT_FALSE(ConvertWrite(dir.WFile("absent.png"), dir.WFile("x.png"), L"png", 49));
}

// The decoder reports a coder warning; the picture it decoded is still
// written (not just "success" with nothing written).
TEST_F(ImageWriters, CoderWarningIsHarmless) {
    WriteAll(dir.File("warning.png"), PngWithCoderWarning(16, 8));
    EXPECT_TRUE(ConvertWrite(dir.WFile("warning.png"), dir.WFile("a.jpg"), L"jpg", 66));
    EXPECT_TRUE(IsJpegData(dir.File("a.jpg")));
    EXPECT_EQ(ConvertFormat(2, dir.WFile("warning.png"), dir.WFile("b.png")), 1);
    EXPECT_TRUE(IsPngData(dir.File("b.png")));
}

TEST_F(ImageWriters, ConvertFormatById) {
    struct Case {
        int id;
        const char* source;
        int result;
        bool (*isFormat)(const std::string&);
    } cases[] = {
        {0, "photo.png", 1, IsJpegData},  {2, "photo.png", 1, IsPngData},
        {60, "photo.png", 1, IsJpegData}, {61, "photo.png", 0, nullptr},
        {-1, "photo.png", 0, nullptr},    {0, "absent.png", 0, nullptr},
        {2, "junk.jpg", 0, nullptr},
    };
    for (const auto& c : cases) {
        const std::string out = dir.File("conv" + std::to_string(c.id) + c.source + ".out");
        EXPECT_EQ(ConvertFormat(c.id, dir.WFile(c.source), Utf82Unicode(out)), c.result)
            << c.id << " " << c.source;
        if (c.isFormat)
            EXPECT_TRUE(c.isFormat(out)) << c.id;
        else
            EXPECT_FALSE(fs::exists(out)) << c.id << " " << c.source;
    }
}

namespace {

// Many colours, every channel in use: the library cannot store it in a
// smaller form behind our back.
std::vector<unsigned char> Pattern(unsigned w, unsigned h, unsigned channels, unsigned bytes) {
    std::vector<unsigned char> v(size_t{w} * h * channels * bytes);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<unsigned char>((i * 2654435761u) >> 11 ^ (i / (w * channels * bytes)));
    return v;
}

}  // namespace

// The quick working copy is the default one with another deflate stream:
// same chunks, same filtered scanlines, so the same decoded picture. And the
// default is exactly what the plain conversion writes.
TEST_F(ImageWriters, QuickPngCopyDiffersOnlyInItsDeflateStream) {
    const unsigned w = 40, h = 24;
    struct Case {
        const char* name;
        LodePNGColorType type;
        unsigned channels, depth;
    } cases[] = {
        {"grey.png", LCT_GREY, 1, 8},    {"grey-alpha.png", LCT_GREY_ALPHA, 2, 8},
        {"rgb16.png", LCT_RGB, 3, 16},   {"rgba.png", LCT_RGBA, 4, 8},
        {"rgba16.png", LCT_RGBA, 4, 16}, {"grey16.png", LCT_GREY, 1, 16},
    };
    std::vector<std::string> sources = {"photo.png"};
    for (const auto& c : cases) {
        auto pixels = Pattern(w, h, c.channels, c.depth / 8);
        ASSERT_EQ(lodepng::encode(dir.File(c.name), pixels, w, h, c.type, c.depth), 0u) << c.name;
        sources.push_back(c.name);
    }
    Save(MakeStripes(w, h, 5), "PNG8", dir.File("palette.png"));
    sources.push_back("palette.png");

    for (const std::string& src : sources) {
        const std::string plain = dir.File(src + ".plain"), def = dir.File(src + ".default"),
                          quick = dir.File(src + ".quick");
        ASSERT_EQ(ConvertFormat(2, dir.WFile(src), Utf82Unicode(plain)), 1) << src;
        ASSERT_TRUE(
            WriteCopy(2, dir.PFile(src), FilePath::FromBytes(def), CopyEncoding::LibraryDefault)
                .written);
        ASSERT_TRUE(
            WriteCopy(2, dir.PFile(src), FilePath::FromBytes(quick), CopyEncoding::Quick).written);
        EXPECT_EQ(WithoutTimeChunk(ReadAll(def)), WithoutTimeChunk(ReadAll(plain))) << src;
        auto chunks = PngChunksInflated(ReadAll(def), {"tIME"});
        ASSERT_FALSE(chunks.empty()) << src;
        EXPECT_EQ(PngChunksInflated(ReadAll(quick), {"tIME"}), chunks) << src;
    }
    // It is another deflate stream indeed.
    EXPECT_NE(WithoutTimeChunk(ReadAll(dir.File("photo.png.quick"))),
              WithoutTimeChunk(ReadAll(dir.File("photo.png.default"))));

    EXPECT_FALSE(WriteCopy(2, dir.PFile("junk.jpg"), dir.PFile("reserved.jpg"), CopyEncoding::Quick)
                     .written);
    EXPECT_EQ(FileSize(dir.File("reserved.jpg")), 0u);
}

// The quick JPEG copy has the default one's quantised coefficients, only
// other Huffman tables: it decodes to the very same pixels at the same
// quality and sampling.
TEST_F(ImageWriters, QuickJpegCopyDecodesToTheSamePixels) {
    Save(MakePhoto(64, 48, 3), "JPEG", dir.File("photo-q80.jpg"), 80);
    Magick::Image grey = MakePhoto(64, 48, 4);
    grey.type(Magick::GrayscaleType);
    Save(grey, "JPEG", dir.File("grey.jpg"), 95);
    auto decode = [](const std::string& path, Magick::Image& image) {
        image.read(Magick::Blob(ReadAll(path).data(), ReadAll(path).size()));
        std::vector<uint16_t> pixels(image.columns() * image.rows() * 3);
        image.write(0, 0, image.columns(), image.rows(), "RGB", Magick::ShortPixel, pixels.data());
        return pixels;
    };
    for (const char* src : {"photo.png", "photo-q80.jpg", "grey.jpg"}) {
        const std::string plain = dir.File(std::string(src) + ".plain.jpg"),
                          def = dir.File(std::string(src) + ".default.jpg"),
                          quick = dir.File(std::string(src) + ".quick.jpg");
        ASSERT_EQ(ConvertFormat(0, dir.WFile(src), Utf82Unicode(plain)), 1) << src;
        ASSERT_TRUE(
            WriteCopy(0, dir.PFile(src), FilePath::FromBytes(def), CopyEncoding::LibraryDefault)
                .written);
        ASSERT_TRUE(
            WriteCopy(0, dir.PFile(src), FilePath::FromBytes(quick), CopyEncoding::Quick).written);
        EXPECT_EQ(ReadAll(def), ReadAll(plain)) << src;
        EXPECT_NE(ReadAll(quick), ReadAll(def)) << src;
        Magick::Image a, b;
        EXPECT_EQ(decode(quick, b), decode(def, a)) << src;
        EXPECT_EQ(b.quality(), a.quality()) << src;
        EXPECT_EQ(b.attribute("jpeg:sampling-factor"), a.attribute("jpeg:sampling-factor")) << src;
    }
}

namespace {

// A picture with every sample drawn at random, alpha included (fully
// transparent pixels keep random colours), at 8 or 16 bits.
Magick::Image RandomRgba(size_t width, size_t height, bool sixteenBits, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<unsigned short> samples(width * height * 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<unsigned short>(rng() & 0xFFFF);
        if (!sixteenBits) samples[i] = static_cast<unsigned short>((samples[i] >> 8) * 257);
        if (i % 4 == 3 && samples[i] < 0x4000) samples[i] = 0;
    }
    Magick::Image image(width, height, "RGBA", Magick::ShortPixel, samples.data());
    image.depth(sixteenBits ? 16 : 8);
    return image;
}

// Writes 8-bit samples of colour type `type` as a PNG of that type at `depth`
// bits, with the colour (0, 60, 120) transparent when `keyed`.
void EncodeWithLodepng(const std::string& path, const std::vector<unsigned char>& samples,
                       unsigned width, unsigned height, LodePNGColorType type, unsigned depth,
                       bool keyed = false) {
    LodePNGState state;
    lodepng_state_init(&state);
    state.info_raw.colortype = type;
    state.info_raw.bitdepth = 8;
    state.info_png.color.colortype = type;
    state.info_png.color.bitdepth = depth;
    if (keyed) {
        for (LodePNGColorMode* mode : {&state.info_raw, &state.info_png.color}) {
            mode->key_defined = 1;
            mode->key_r = 0;
            mode->key_g = 60;
            mode->key_b = 120;
        }
    }
    state.encoder.auto_convert = 0;
    unsigned char* png = nullptr;
    size_t size = 0;
    const unsigned error = lodepng_encode(&png, &size, samples.data(), width, height, &state);
    lodepng_state_cleanup(&state);
    ASSERT_EQ(error, 0u) << lodepng_error_text(error);
    WriteAll(path, std::string(reinterpret_cast<const char*>(png), size));
    std::free(png);
}

}  // namespace

// The picture handed back with a PNG working copy is, byte for byte, what
// the quantizer's own decode of that file gives, for every kind of PNG the
// library may write; so the palette PNG made from it is the same file too. A
// source whose colours the library keeps in another space hands back none.
// The stand-in working copy (libpng's decode, no library) gives that same
// picture, in a file that decodes to it, for every PNG it accepts; it
// declines what is no PNG and what the library reads in another space.
TEST_F(ImageWriters, PngCopyPictureIsWhatADecodeOfTheCopyGives) {
    Magick::Image grey = MakePhoto(40, 30, 2);
    grey.type(Magick::GrayscaleType);
    Magick::Image greyAlpha = RandomRgba(40, 30, false, 3);
    greyAlpha.type(Magick::GrayscaleMatteType);
    Magick::Image keyed = MakeStripes(40, 30, 6);
    keyed.transparent(Magick::Color(keyed.pixelColor(0, 0)));
    Magick::Image bits = MakeStripes(40, 30, 2);
    bits.type(Magick::BilevelType);
    Magick::Image cmyk = MakePhoto(40, 30, 4);
    cmyk.colorSpace(Magick::CMYKColorspace);
    Magick::Image grey16 = RandomRgba(35, 19, true, 7);
    grey16.type(Magick::GrayscaleType);
    Magick::Image interlaced = RandomRgba(45, 31, false, 9);
    interlaced.interlaceType(Magick::PlaneInterlace);
    // A gamma of 1.0 (the library writes 1/2.2 whatever it is told, so the
    // chunk is changed after): the library reads such a PNG as linear RGB.
    {
        Save(MakePhoto(40, 30, 10), "PNG24", dir.File("linear.png"));
        std::string bytes = ReadAll(dir.File("linear.png"));
        const size_t type = bytes.find("gAMA");
        ASSERT_NE(type, std::string::npos);
        bytes.replace(type + 4, 4, std::string("\x00\x01\x86\xA0", 4));  // 100000
        lodepng_chunk_generate_crc(reinterpret_cast<unsigned char*>(&bytes[type - 4]));
        WriteAll(dir.File("linear.png"), bytes);
    }
    // Two kinds the library does not write on request, made by lodepng: 2-bit
    // grey, and RGB with one colour transparent (tRNS).
    {
        std::vector<unsigned char> grey8(39 * 21);
        for (size_t i = 0; i < grey8.size(); ++i)
            grey8[i] = static_cast<unsigned char>(85 * (i % 4));
        EncodeWithLodepng(dir.File("grey2.png"), grey8, 39, 21, LCT_GREY, 2);
        std::vector<unsigned char> rgb(40 * 30 * 3);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = static_cast<unsigned char>((i * 7) % 5 * 60);
        EncodeWithLodepng(dir.File("rgb-trns.png"), rgb, 40, 30, LCT_RGB, 8, true);
    }
    struct Case {
        const char* name;
        Magick::Image image;
        const char* format;
        bool picture;  // must be handed back
        bool standIn;  // a stand-in must be written
    };
    const Case cases[] = {
        {"rgb.png", MakePhoto(41, 29), "PNG24", true, true},
        {"rgba.png", RandomRgba(37, 23, false, 1), "PNG32", true, true},
        {"rgba16.png", RandomRgba(37, 23, true, 5), "PNG64", true, true},
        {"grey.png", grey, "PNG", true, true},
        {"grey16.png", grey16, "PNG", true, true},
        {"grey2.png", Magick::Image(), nullptr, true, true},
        {"grey-alpha.png", greyAlpha, "PNG", true, true},
        {"palette.png", MakeStripes(40, 30, 10), "PNG8", true, true},
        {"palette-trns.png", keyed, "PNG8", true, true},
        {"rgb-trns.png", Magick::Image(), nullptr, true, true},
        {"bilevel.png", bits, "PNG", true, true},
        {"interlaced.png", interlaced, "PNG", true, true},
        {"one-pixel.png", MakePhoto(1, 1, 12), "PNG24", true, true},
        {"linear.png", Magick::Image(), nullptr, false, false},
        {"jpeg-named.png", MakePhoto(33, 21, 6), "JPEG", true, false},
        {"cmyk-jpeg-named.png", cmyk, "JPEG", true, false},
    };
    auto decodeFile = [](const std::string& path, std::vector<unsigned char>& rgba, unsigned& w,
                         unsigned& h) {
        unsigned char* decoded = nullptr;
        ASSERT_EQ(lodepng_decode32_file(&decoded, &w, &h, path.c_str()), 0u);
        rgba.assign(decoded, decoded + size_t{w} * h * 4);
        std::free(decoded);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.format) Save(c.image, c.format, dir.File(c.name));
        const WorkCopy copy = MakeWorkCopy(dir.PFile(c.name), dir.PFile("copy.png"), true,
                                           CopyEncoding::Quick, StandIn::Refused);
        ASSERT_TRUE(copy.Made());
        const RgbaPicture& picture = copy.picture;
        ASSERT_TRUE(IsPngData(dir.File("copy.png")));
        EXPECT_EQ(!picture.empty(), c.picture);

        const WorkCopy standInCopy = MakeWorkCopy(dir.PFile(c.name), dir.PFile("stand-in.png"),
                                                  true, CopyEncoding::Quick, StandIn::Allowed);
        ASSERT_TRUE(standInCopy.Made());
        const RgbaPicture& fast = standInCopy.picture;
        const bool standIn = standInCopy.standIn;
        EXPECT_EQ(standIn, c.standIn);
        if (standIn) {
            EXPECT_FALSE(picture.empty());
            EXPECT_EQ(fast.width, picture.width);
            EXPECT_EQ(fast.height, picture.height);
            EXPECT_TRUE(fast.rgba == picture.rgba);
            std::vector<unsigned char> standInPixels;
            unsigned w = 0, h = 0;
            decodeFile(dir.File("stand-in.png"), standInPixels, w, h);
            EXPECT_EQ(w, fast.width);
            EXPECT_TRUE(standInPixels == fast.rgba);
        }
        if (picture.empty()) continue;

        std::vector<unsigned char> expected;
        unsigned w = 0, h = 0;
        decodeFile(dir.File("copy.png"), expected, w, h);
        EXPECT_EQ(picture.width, w);
        EXPECT_EQ(picture.height, h);
        EXPECT_TRUE(picture.rgba == expected);

        EXPECT_EQ(QuantizePng(0, 100, dir.PFile("copy.png"), dir.PFile("from-file.png"), nullptr),
                  1);
        EXPECT_EQ(QuantizeRgba(0, 100, picture, dir.PFile("from-picture.png"), nullptr), 1);
        EXPECT_EQ(ReadAll(dir.File("from-picture.png")), ReadAll(dir.File("from-file.png")));
    }
}

TEST(FormatTables, SizesAndAcceptedExtensions) {
    EXPECT_EQ(FormatIdByExt().size(), 80u);
    EXPECT_EQ(ExtByFormatId().size(), 61u);
    EXPECT_EQ(ExtByFormatId().begin()->first, 0);
    EXPECT_EQ(ExtByFormatId().rbegin()->first, 60);
    FillExtByFormatId();  // filling again changes nothing
    EXPECT_EQ(ExtByFormatId().size(), 61u);

    struct Case {
        const wchar_t* name;
        bool accepted;
    } cases[] = {
        {L"photo.jpg", true}, {L"photo.png", true}, {L"scan.nef", true},   {L"diagram.svg", true},
        {L"PHOTO.JPG", true}, {L"a.b.TIFF", true},  {L"notes.txt", false}, {L"noext", false},
        {L"dot.", false},     {L"pdf.pdf", false},  {L"x.jpeg", true},     {L"x.art", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSupportedExt(c.name), c.accepted) << Unicode2Utf8(c.name);
}

// A PNG libpng cannot read is left to the library, quietly: the stand-in
// declines, nothing is printed, and the library's own reason comes back.
TEST_F(ImageWriters, DamagedPngIsLeftToTheLibraryWithoutNoise) {
    Save(MakePhoto(300, 200, 13), "PNG24", dir.File("whole.png"));
    const std::string whole = ReadAll(dir.File("whole.png"));
    std::string badCrc = whole;
    badCrc[badCrc.find("IDAT") + 40] ^= 0x5A;
    WriteAll(dir.File("truncated.png"), whole.substr(0, whole.size() / 2));
    WriteAll(dir.File("bad-crc.png"), badCrc);
    for (const char* name : {"truncated.png", "bad-crc.png"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        const WorkCopy copy = MakeWorkCopy(dir.PFile(name), dir.PFile("copy.png"), true,
                                           CopyEncoding::Quick, StandIn::Allowed);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(copy.standIn);
        const WorkCopy library = MakeWorkCopy(dir.PFile(name), dir.PFile("copy2.png"), true,
                                              CopyEncoding::Quick, StandIn::Refused);
        EXPECT_EQ(copy.Made(), library.Made());
        EXPECT_EQ(copy.failure, library.failure);
    }
}

// The same picture gives the same bytes on every run: no chunk of the clock
// or of the source file's times, whatever writes the PNG. A text chunk the
// source carries still comes along.
TEST_F(ImageWriters, LibraryPngsCarryNoClockOrFileTimes) {
    WriteAll(dir.File("titled.png"),
             WithTextChunk(ReadAll(dir.File("photo.png")), "Title", "Lake"));
    using Writer = std::function<void(const std::string& out)>;
    const std::pair<const char*, Writer> writers[] = {
        {"library PNG",
         [&](const std::string& out) {
             ASSERT_TRUE(WritePng(dir.PFile("titled.png"), FilePath::FromBytes(out), 66).written);
         }},
        {"working copy",
         [&](const std::string& out) {
             ASSERT_TRUE(WriteCopy(2, dir.PFile("titled.png"), FilePath::FromBytes(out),
                                   CopyEncoding::LibraryDefault)
                             .written);
         }},
        {"conversion",
         [&](const std::string& out) {
             ASSERT_EQ(ConvertFormat(2, dir.WFile("titled.png"), Utf82Unicode(out)), 1);
         }},
    };
    for (const auto& [name, write] : writers) {
        fs::last_write_time(dir.File("titled.png"), fs::file_time_type::clock::now());
        write(dir.File("first.png"));
        fs::last_write_time(dir.File("titled.png"),
                            fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
        write(dir.File("second.png"));
        const std::string first = ReadAll(dir.File("first.png"));
        EXPECT_EQ(first, ReadAll(dir.File("second.png"))) << name;
        EXPECT_EQ(first, WithoutTimeChunk(first)) << name;
        EXPECT_NE(first.find("Lake"), std::string::npos) << name;
    }
}
