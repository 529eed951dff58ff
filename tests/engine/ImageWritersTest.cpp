#include <Magick++.h>
#include <gtest/gtest.h>

#include "batch/ImgItem.h"
#include "engine/FormatTables.h"
#include "engine/ImageWriters.h"
#include "tests/engine/EngineTestSupport.h"

using namespace enginetest;

namespace {

class ImageWriters : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DataHome();
        ASSERT_TRUE(StartImageLibrary());
    }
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
