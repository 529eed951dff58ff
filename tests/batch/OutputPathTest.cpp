#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/Text.h"
#include "batch/OutputPath.h"

namespace fs = std::filesystem;

namespace {

class OutputPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrune-out-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        settings_.operation = Operation::Zip;
        settings_.outputDir = dir_.wstring();
    }
    void TearDown() override { fs::remove_all(dir_); }

    static ImgItem Entry(const std::wstring& srcPath) {
        ImgItem entry;
        entry.srcPath = srcPath;
        entry.fileName = fs::path(srcPath).filename().wstring();
        entry.ext = fs::path(srcPath).extension().wstring().substr(1);
        entry.isPng = entry.ext == L"png";
        entry.tempCopyPath = L"/data/temp/7." + entry.ext;
        return entry;
    }

    fs::path Sub() const { return dir_ / Unicode2Utf8(kOutputSubfolder); }

    fs::path dir_;
    ImgSettings settings_;
};

}  // namespace

TEST_F(OutputPathTest, PngStaysPngEverythingElseBecomesJpeg) {
    ImgItem png = Entry(L"/photos/photo.png");
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(png, settings_)), (Sub() / "photo.png").string());
    EXPECT_EQ(png.outExt, L"png");
    EXPECT_EQ(png.tempCopyPath, L"/data/temp/7.png");

    ImgItem bmp = Entry(L"/photos/scan.bmp");
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(bmp, settings_)), (Sub() / "scan.jpg").string());
    EXPECT_EQ(Unicode2Utf8(bmp.outPath), (Sub() / "scan.jpg").string());
    EXPECT_EQ(bmp.tempCopyPath, L"/data/temp/7.jpg");

    // The names are reserved on disk.
    EXPECT_TRUE(fs::is_regular_file(Sub() / "photo.png"));
    EXPECT_EQ(fs::file_size(Sub() / "scan.jpg"), 0u);
}

TEST_F(OutputPathTest, TakenNamesGetTheZipSuffixThenACounter) {
    fs::create_directory(Sub());
    std::ofstream(Sub() / "photo.jpg") << "earlier output";
    std::ofstream(Sub() / "photo_zip.jpg") << "earlier output";

    ImgItem bmp = Entry(L"/photos/photo.bmp");
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(bmp, settings_)), (Sub() / "photo_zip(0).jpg").string());
    // The earlier files are untouched.
    EXPECT_EQ(fs::file_size(Sub() / "photo.jpg"), 14u);

    ImgItem first = Entry(L"/a/pic.jpg");
    ImgItem second = Entry(L"/b/pic.jpg");
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(first, settings_)), (Sub() / "pic.jpg").string());
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(second, settings_)), (Sub() / "pic_zip.jpg").string());
}

TEST_F(OutputPathTest, WritesIntoTheOutputFolderWhenTheSubfolderCannotBeMade) {
    std::ofstream(Sub()) << "a file where the sub-folder would go";
    ImgItem entry = Entry(L"/photos/photo.jpg");
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(entry, settings_)), (dir_ / "photo.jpg").string());

    settings_.outputDir = dir_.wstring() + L"/";
    ImgItem again = Entry(L"/photos/photo.jpg");
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(again, settings_)), (dir_ / "photo_zip.jpg").string());
}

TEST_F(OutputPathTest, NoOutputFolderReservesNothing) {
    settings_.outputDir.clear();
    ImgItem entry = Entry(L"/photos/photo.jpg");
    EXPECT_EQ(MakeOutputPath(entry, settings_), L"");
    EXPECT_TRUE(fs::is_empty(dir_));
}
