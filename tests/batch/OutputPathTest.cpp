/*
 * Tests MakeOutputPath, which picks an output name under the output sub-folder and reserves it on
 * disk. The picked path is both returned and stored in the entry, and the temporary copy's
 * extension is changed to match. Entry builds an ImgItem by hand, without loading a picture. Each
 * test gets a fresh folder from mkdtemp, which TearDown removes, so every reservation made during
 * a test is visible to later calls in that same test.
 */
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
        // mkdtemp fills in the X's in place, so the pattern must be a writable array.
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
        // substr(1) drops the dot, so every path given to Entry needs an extension.
        entry.ext = fs::path(srcPath).extension().wstring().substr(1);
        entry.isPng = entry.ext == L"png";
        // The temporary copy path starts with the source's extension; MakeOutputPath switches it
        // to the output one (bmp becomes jpg).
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
    // A reservation is an empty file, so its size is 0.
    EXPECT_EQ(fs::file_size(Sub() / "scan.jpg"), 0u);
}

TEST_F(OutputPathTest, TakenNamesGetTheZipSuffixThenACounter) {
    fs::create_directory(Sub());
    std::ofstream(Sub() / "photo.jpg") << "earlier output";
    std::ofstream(Sub() / "photo_zip.jpg") << "earlier output";

    ImgItem bmp = Entry(L"/photos/photo.bmp");
    // photo.jpg and photo_zip.jpg are both taken, so a counter starting at 0 follows the suffix.
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(bmp, settings_)), (Sub() / "photo_zip(0).jpg").string());
    // The earlier files are untouched.
    EXPECT_EQ(fs::file_size(Sub() / "photo.jpg"), 14u);

    ImgItem first = Entry(L"/a/pic.jpg");
    ImgItem second = Entry(L"/b/pic.jpg");
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(first, settings_)), (Sub() / "pic.jpg").string());
    // The first call's reservation on disk makes pic.jpg taken for the second.
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(second, settings_)), (Sub() / "pic_zip.jpg").string());
}

TEST_F(OutputPathTest, WritesIntoTheOutputFolderWhenTheSubfolderCannotBeMade) {
    // A plain file where the sub-folder would go makes creating it fail, so output goes into the
    // output folder itself.
    std::ofstream(Sub()) << "a file where the sub-folder would go";
    ImgItem entry = Entry(L"/photos/photo.jpg");
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(entry, settings_)), (dir_ / "photo.jpg").string());

    // The trailing slash names the same folder, where photo.jpg is now reserved, so the suffix is
    // added.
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

// With the folder structure kept, each entry lands in its sub-folder of the
// output sub-folder, names are unique per sub-folder, a sub-folder named like
// the output sub-folder is only a name, and nothing climbs out of the output
// folder: not by "..", not through a link met on the way.
TEST_F(OutputPathTest, KeptStructureStaysInsideTheOutputFolder) {
    settings_.keepStructure = true;
    const std::string sub = Unicode2Utf8(kOutputSubfolder);
    fs::create_directories(Sub());
    fs::create_directories(dir_ / "elsewhere");
    // A link inside the sub-folder that points outside it; cases through link/ must not write
    // there.
    fs::create_directory_symlink(dir_ / "elsewhere", Sub() / "link");
    const struct {
        std::wstring source;
        std::wstring subFolder;
        std::string output;  // relative to the output sub-folder
    } cases[] = {
        {L"/photos/a.jpg", L"", "a.jpg"},
        {L"/photos/2024/a.jpg", L"2024/", "2024/a.jpg"},
        {L"/photos/2024/trip/a.jpg", L"2024/trip/", "2024/trip/a.jpg"},
        // Collisions count per sub-folder.
        {L"/photos/2024/a.png", L"2024/", "2024/a.png"},
        {L"/photos/2024/a.bmp", L"2024/", "2024/a_zip.jpg"},
        {L"/photos/2025/a.jpg", L"2025/", "2025/a.jpg"},
        {L"/photos/named/a.jpg", Utf82Unicode(sub) + L"/", sub + "/a.jpg"},
        // Empty and "." parts are no folders.
        {L"/photos/b.jpg", L"./x//", "x/b.jpg"},
        {L"/photos/c.jpg", L"../../c/", "c.jpg"},
        {L"/photos/d.jpg", L"x/../../", "d.jpg"},
        {L"/photos/e.jpg", L"link/", "e.jpg"},
        {L"/photos/f.jpg", L"link/deeper/", "f.jpg"},
    };
    // Cases share one folder in order, so earlier reservations cause later collisions: a.png in
    // one sub-folder does not clash with a.jpg, but a.bmp becomes a.jpg and gets the suffix.
    for (const auto& c : cases) {
        SCOPED_TRACE(Unicode2Utf8(c.source));
        ImgItem entry = Entry(c.source);
        entry.subFolder = c.subFolder;
        EXPECT_EQ(Unicode2Utf8(MakeOutputPath(entry, settings_)), (Sub() / c.output).string());
    }
    // Nothing was reserved through the link, and no ".." climbed out to make c beside the output
    // folder.
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
    EXPECT_FALSE(fs::exists(dir_ / "c"));

    // Without the setting, the sub-folder is ignored.
    settings_.keepStructure = false;
    ImgItem entry = Entry(L"/photos/2024/g.jpg");
    entry.subFolder = L"2024/";
    EXPECT_EQ(Unicode2Utf8(MakeOutputPath(entry, settings_)), (Sub() / "g.jpg").string());
}
