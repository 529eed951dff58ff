#include <Magick++.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/CImgCompressor.h"
#include "engine/ImageWriters.h"
#include "engine/PngQuantizer.h"
#include "engine/WorkCopy.h"
#include "model/CImgItemList.h"
#include "model/ImgItem.h"
#include "tests/engine/EngineTestSupport.h"

using namespace enginetest;

namespace {

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class CompressorTest : public DataHomeTest {
protected:
    // Adds an entry whose working files live in the data temp folder.
    int AddItem(const std::string& src, uint32_t fileSize, bool isPng) {
        ImgItem item;
        item.srcPath = Utf82Unicode(src);
        item.tempCopyPath = Utf82Unicode(
            (DataTempDir() / ("w" + std::to_string(list.Count()) + (isPng ? ".png" : ".jpg")))
                .string());
        item.fileSize = fileSize;
        item.isPng = isPng ? 1 : 0;
        item.loaded = true;
        list.Add(item);
        return list.Count() - 1;
    }

    CImgItemList list;
    TempDir dir;
};

}  // namespace

TEST(CImgCompressor, LevelGivesTheQualitiesOfBothCallers) {
    struct Row {
        int level;
        int batchPng, batchJpeg, estimatePng, estimateJpeg;
    } rows[] = {
        {0, 70, 70, 70, 70},  {5, 66, 66, 66, 66},  {10, 63, 63, 63, 63}, {20, 56, 56, 56, 56},
        {21, 55, 55, 55, 55}, {50, 35, 35, 35, 35}, {70, 20, 20, 21, 21}, {80, 13, 13, 14, 14},
        {90, 6, 6, 7, 7},     {98, 1, 1, 1, 1},     {99, 0, 1, 0, 1},     {100, 0, 1, 0, 1},
    };
    CImgCompressor c;
    for (const auto& r : rows) {
        c.SetLevelFactor(CImgCompressor::BatchFactor(r.level));
        EXPECT_EQ(c.pngQuality, r.batchPng) << "batch " << r.level;
        EXPECT_EQ(c.jpegQuality, r.batchJpeg) << "batch " << r.level;
        c.SetLevelFactor(CImgCompressor::EstimateFactor(r.level));
        EXPECT_EQ(c.pngQuality, r.estimatePng) << "estimate " << r.level;
        EXPECT_EQ(c.jpegQuality, r.estimateJpeg) << "estimate " << r.level;
    }
    for (int level = 0; level <= 100; ++level) {
        for (double factor :
             {CImgCompressor::BatchFactor(level), CImgCompressor::EstimateFactor(level)}) {
            c.SetLevelFactor(factor);
            EXPECT_EQ(c.jpegQuality, std::max(1, c.pngQuality)) << level;
            // The double pass is possible from level 21 on.
            EXPECT_EQ(c.retryBase - c.jpegQuality >= 10, level >= 21) << level;
        }
    }
}

TEST_F(CompressorTest, NothingIsWrittenForABadIndexOrMissingInput) {
    Save(MakePhoto(40, 30), "JPEG", dir.File("in.jpg"), 92);
    AddItem(dir.File("in.jpg"), 1000000, false);
    CImgCompressor c(&list);
    c.SetLevelFactor(CImgCompressor::BatchFactor(5));
    c.Compress(-1, dir.WFile("in.jpg"), dir.WFile("a.jpg"));
    c.Compress(1, dir.WFile("in.jpg"), dir.WFile("b.jpg"));
    c.Compress(0, dir.WFile("absent.jpg"), dir.WFile("c.jpg"));
    c.CompressForEstimate(1, dir.WFile("in.jpg"), dir.WFile("d.jpg"));
    c.CompressForEstimate(0, dir.WFile("absent.jpg"), dir.WFile("e.jpg"));
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"in.jpg"});
}

// A JPEG that saves too little: at level 30 (quality 49) the output is the
// second JPEG generation through a PNG scratch file, which is then gone; at
// level 5 (quality 66) there is no second pass.
TEST_F(CompressorTest, RuleASecondGenerationForJpegThatSavesLittle) {
    Save(MakePhoto(160, 120), "JPEG", dir.File("work.jpg"), 92);
    const uint32_t workSize = FileSize(dir.File("work.jpg"));
    ASSERT_LT(workSize, 40000u);  // any result saves at most this much: too little
    int index = AddItem(dir.File("src.jpg"), workSize, false);
    auto tempBefore = Names(DataTempDir());

    CImgCompressor c(&list);
    c.SetLevelFactor(CImgCompressor::BatchFactor(30));
    ASSERT_EQ(c.jpegQuality, 49);
    c.Compress(index, dir.WFile("work.jpg"), dir.WFile("out.jpg"));

    // The same chain by hand: PNG, JPEG at 49, and JPEG at 49 again.
    ASSERT_TRUE(ConvertWrite(dir.WFile("work.jpg"), dir.WFile("chain.png"), L"png", 49));
    JpegWrite(dir.WFile("chain.png"), dir.WFile("chain.png"), nullptr, 49);
    ASSERT_TRUE(ConvertWrite(dir.WFile("chain.png"), dir.WFile("expected.jpg"), L"jpg", 49));
    JpegWrite(dir.WFile("work.jpg"), dir.WFile("single.jpg"), nullptr, 49);

    EXPECT_EQ(ReadAll(dir.File("out.jpg")), ReadAll(dir.File("expected.jpg")));
    EXPECT_NE(ReadAll(dir.File("out.jpg")), ReadAll(dir.File("single.jpg")));
    EXPECT_EQ(Names(DataTempDir()), tempBefore);

    c.SetLevelFactor(CImgCompressor::BatchFactor(5));
    c.Compress(index, dir.WFile("work.jpg"), dir.WFile("out5.jpg"));
    JpegWrite(dir.WFile("work.jpg"), dir.WFile("single5.jpg"), nullptr, 66);
    EXPECT_EQ(ReadAll(dir.File("out5.jpg")), ReadAll(dir.File("single5.jpg")));
}

// A PNG whose palette version saves too little becomes JPEG data under its
// .png name; one that saves enough stays a palette PNG.
TEST_F(CompressorTest, RuleBJpegDataForPngThatSavesLittle) {
    Save(MakeStripes(300, 200, 12), "PNG", dir.File("work.png"));
    struct Case {
        const char* out;
        uint32_t fileSize;
        bool expectJpeg;
    } cases[] = {{"small-source.png", FileSize(dir.File("work.png")), true},
                 {"big-source.png", 5000000, false}};
    for (const auto& k : cases) {
        int index = AddItem(dir.File("src.png"), k.fileSize, true);
        CImgCompressor c(&list);
        c.SetLevelFactor(CImgCompressor::BatchFactor(5));
        c.Compress(index, dir.WFile("work.png"), dir.WFile(k.out));
        EXPECT_EQ(IsJpegData(dir.File(k.out)), k.expectJpeg) << k.out;
        EXPECT_EQ(IsPngData(dir.File(k.out)), !k.expectJpeg) << k.out;
    }
}

// Pictures with transparency that would take the JPEG-data rule (the palette
// result saves too little, or the quantizer misses the quality) stay PNG
// with their transparency: JPEG data would make it black or opaque.
TEST_F(CompressorTest, TransparentPngNeverBecomesJpegData) {
    // A photo whose alpha falls from left to right.
    Magick::Image gradient = MakePhoto(150, 100);
    gradient.matte(true);
    std::vector<unsigned char> rgba(150 * 100 * 4);
    gradient.write(0, 0, 150, 100, "RGBA", Magick::CharPixel, rgba.data());
    for (size_t i = 0; i < 150 * 100; ++i)
        rgba[i * 4 + 3] = static_cast<unsigned char>(255 - (i % 150) * 255 / 150);
    Save(Magick::Image(150, 100, "RGBA", Magick::CharPixel, rgba.data()), "PNG",
         dir.File("gradient.png"));
    // A small graphic: an opaque square on a clear background.
    std::vector<unsigned char> icon(24 * 24 * 4, 0);
    for (size_t y = 6; y < 18; ++y)
        for (size_t x = 6; x < 18; ++x)
            icon[(y * 24 + x) * 4 + 0] = icon[(y * 24 + x) * 4 + 3] = 255;
    Save(Magick::Image(24, 24, "RGBA", Magick::CharPixel, icon.data()), "PNG",
         dir.File("icon.png"));

    for (const char* name : {"gradient.png", "icon.png"}) {
        for (int level : {5, 60}) {
            const std::string out = std::string("out-") + std::to_string(level) + "-" + name;
            int index = AddItem(dir.File(name), FileSize(dir.File(name)), true);
            CImgCompressor c(&list);
            c.SetLevelFactor(CImgCompressor::BatchFactor(level));
            testing::internal::CaptureStderr();
            c.Compress(index, dir.WFile(name), dir.WFile(out));
            testing::internal::GetCapturedStderr();
            ASSERT_TRUE(IsPngData(dir.File(out))) << out;
            Magick::Image result;
            result.read(dir.File(out));
            EXPECT_TRUE(result.matte() && !result.isOpaque()) << out;
        }
    }
}

TEST_F(CompressorTest, PngThatCannotBeDecodedLeavesJpegBesideTheOutput) {
    Save(MakePhoto(80, 60), "JPEG", dir.File("work.png"), 90);  // JPEG data, .png name
    int index = AddItem(dir.File("src.png"), 5000000, true);
    fs::create_directories(dir.path() / "out");
    WriteAll(dir.File("out/photo.png"), "");  // reserved by the batch
    CImgCompressor c(&list);
    c.SetLevelFactor(CImgCompressor::BatchFactor(5));
    testing::internal::CaptureStderr();
    c.Compress(index, dir.WFile("work.png"), dir.WFile("out/photo.png"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(IsJpegData(dir.File("out/photo.png")));
    EXPECT_TRUE(IsJpegData(dir.File("out/photo.jpg")));
    EXPECT_EQ(ReadAll(dir.File("out/photo.png")), ReadAll(dir.File("out/photo.jpg")));
}

// The estimator keeps a result of the source's size and replaces only a
// larger one with a copy of the source; its scratch files are gone after.
TEST_F(CompressorTest, EstimateKeepsEqualResultAndReplacesLargerBySource) {
    Save(MakePhoto(120, 90), "JPEG", dir.File("src.jpg"), 92);
    const std::string source = ReadAll(dir.File("src.jpg"));
    auto zipBefore = Names(DataZipDir());

    int probe = AddItem(dir.File("src.jpg"), 50000000, false);
    CImgCompressor c(&list);
    c.SetLevelFactor(CImgCompressor::EstimateFactor(5));
    c.CompressForEstimate(probe, dir.WFile("src.jpg"), dir.WFile("probe.jpg"));
    const std::string result = ReadAll(dir.File("probe.jpg"));
    ASSERT_TRUE(IsJpegData(dir.File("probe.jpg")));
    ASSERT_NE(result, source);
    const auto resultSize = static_cast<uint32_t>(result.size());

    int equal = AddItem(dir.File("src.jpg"), resultSize, false);
    c.CompressForEstimate(equal, dir.WFile("src.jpg"), dir.WFile("equal.jpg"));
    EXPECT_EQ(ReadAll(dir.File("equal.jpg")), result);

    int larger = AddItem(dir.File("src.jpg"), resultSize - 1, false);
    c.CompressForEstimate(larger, dir.WFile("src.jpg"), dir.WFile("larger.jpg"));
    EXPECT_EQ(ReadAll(dir.File("larger.jpg")), source);

    EXPECT_EQ(Names(DataZipDir()), zipBefore);
}

TEST_F(CompressorTest, EstimateOfPhotoPngFallsBackAndLeavesNoScratch) {
    Save(MakePhoto(80, 60), "PNG", dir.File("src.png"));
    int index = AddItem(dir.File("src.png"), 50000000, true);
    CImgCompressor c(&list);
    c.SetLevelFactor(CImgCompressor::EstimateFactor(5));
    auto zipBefore = Names(DataZipDir());
    testing::internal::CaptureStderr();
    c.CompressForEstimate(index, dir.WFile("src.png"), dir.WFile("scratch.png"));
    testing::internal::GetCapturedStderr();
    EXPECT_GT(FileSize(dir.File("scratch.png")), 0u);
    EXPECT_EQ(Names(DataZipDir()), zipBefore);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"src.png", "scratch.png"}));
}

// The roads that leave the palette read the library's picture once. For a
// stand-in working copy the library reads the source instead of writing its
// own lossless copy over the stand-in: the outputs are the bytes the
// library's copy gives, and the stand-in is never rewritten.
TEST_F(CompressorTest, FallbackRoadsFromTheStandInGiveTheLibraryCopysBytes) {
    Magick::Image photo = MakePhoto(160, 120, 7);
    std::vector<unsigned char> rgba(160 * 120 * 4);
    photo.write(0, 0, 160, 120, "RGBA", Magick::CharPixel, rgba.data());
    for (size_t i = 0; i < 160 * 120; ++i) rgba[i * 4 + 3] = 128;
    Magick::Image translucent(160, 120, "RGBA", Magick::CharPixel, rgba.data());
    Magick::Image deep = photo;
    deep.depth(16);
    Magick::Image grey = photo;
    grey.type(Magick::GrayscaleType);
    Magick::Image annotated = photo;
    annotated.comment("taken on a Tuesday");
    annotated.density(Magick::Geometry(300, 300));
    annotated.resolutionUnits(Magick::PixelsPerInchResolution);
    Save(MakeStripes(300, 200, 12), "PNG", dir.File("stripes.png"));
    ASSERT_EQ(QuantizePng(66, 66, dir.PFile("stripes.png"), dir.PFile("palette.png"), nullptr), 1);

    struct Case {
        const char* name;
        Magick::Image* picture;  // saved as the source; null: already there
        bool jpegData;           // the output holds JPEG data
    } cases[] = {
        {"photo.png", &photo, true},               // quality missed, then too little saved
        {"translucent.png", &translucent, false},  // the library's PNG keeps the alpha
        {"deep.png", &deep, true},
        {"grey.png", &grey, true},
        {"annotated.png", &annotated, true},
        {"palette.png", nullptr, true},  // a palette already: too little saved
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.picture) Save(*k.picture, "PNG", dir.File(k.name));
        const FilePath source = dir.PFile(k.name);
        const std::string stem = fs::path(k.name).stem().string();
        WorkCopy library = MakeWorkCopy(source, dir.PFile(stem + "-library.png"), true,
                                        CopyEncoding::Quick, StandIn::Refused);
        WorkCopy standIn = MakeWorkCopy(source, dir.PFile(stem + "-standin.png"), true,
                                        CopyEncoding::Quick, StandIn::Allowed);
        ASSERT_TRUE(library.Made() && standIn.Made());
        ASSERT_TRUE(standIn.standIn);
        const std::string standInBytes = ReadAll(dir.File(stem + "-standin.png"));

        CImgCompressor c(&list);
        c.SetLevelFactor(CImgCompressor::BatchFactor(5));
        ImgItem fromLibrary = list.At(AddItem(dir.File(k.name), FileSize(dir.File(k.name)), true));
        ImgItem fromStandIn = fromLibrary;
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.CompressWorkCopy(fromLibrary, library, dir.PFile(stem + "-a.out")), "");
        EXPECT_EQ(c.CompressWorkCopy(fromStandIn, standIn, dir.PFile(stem + "-b.out")), "");
        testing::internal::GetCapturedStderr();

        const std::string a = ReadAll(dir.File(stem + "-a.out"));
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, ReadAll(dir.File(stem + "-b.out")));
        EXPECT_EQ(fromLibrary.resultSize, fromStandIn.resultSize);
        EXPECT_EQ(IsJpegData(dir.File(stem + "-a.out")), k.jpegData);
        EXPECT_EQ(ReadAll(dir.File(stem + "-standin.png")), standInBytes);
    }
}
