#include <Magick++.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/IMessageTarget.h"
#include "engine/ItemLoader.h"
#include "engine/MagickSetup.h"
#include "tests/engine/ImageLibraryTest.h"
#include "tests/platform/TestEnv.h"

namespace fs = std::filesystem;

TEST(FitThumb, FitsIntoTheThumbnailBox) {
    struct Case {
        unsigned w, h, fitW, fitH;
    };
    const Case cases[] = {
        {1000, 500, 334, 167},  {500, 1000, 92, 184},   {300, 100, 300, 100},
        {300, 200, 276, 184},   {334, 100, 334, 99},    {1920, 1080, 327, 184},
        {4000, 3000, 245, 184}, {1000, 1000, 184, 184}, {500, 184, 334, 122},
        {333, 183, 333, 183},   {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        unsigned w = c.w, h = c.h;
        FitThumb(w, h);
        EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h;
    }
}

namespace {

// Records what LoadItem reports.
class RecordingTarget : public IMessageTarget {
public:
    std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t) override {
        if (msg == kmsg::ErrorText) errors.emplace_back(reinterpret_cast<const wchar_t*>(wParam));
        return 0;
    }
    std::vector<std::wstring> errors;
};

class ItemLoaderTest : public ImageLibraryTest {
protected:
    ImgItem Item(const std::string& name) const {
        ImgItem item;
        item.srcPath = (dir_ / name).wstring();
        item.fileName = fs::path(name).wstring();
        item.ext = fs::path(name).extension().wstring().substr(1);
        item.isPng = item.ext == L"png";
        item.thumbPath = (dir_ / "thumb.png").wstring();
        item.previewPath = (dir_ / "preview.png").wstring();
        item.rawPngPath = item.ext == L"nef" ? (dir_ / "raw.png").wstring() : L"";
        item.supported = true;
        return item;
    }

    void WriteImage(const std::string& name, size_t w, size_t h) {
        Magick::Image image(Magick::Geometry(w, h), Magick::Color("orange"));
        image.write((dir_ / name).string());
    }

    RecordingTarget target_;
};

}  // namespace

// Both a picture just above the box and one far above it (which takes the
// cheap pre-shrink) come out at the fitted size.
TEST_F(ItemLoaderTest, LoadsSizesAndWritesThumbnailAndPreview) {
    for (unsigned width : {1000u, 2000u}) {
        SCOPED_TRACE(width);
        WriteImage("wide.png", width, width / 2);
        ImgItem item = Item("wide.png");
        ASSERT_TRUE(LoadItem(item, &target_));
        EXPECT_TRUE(item.loaded);
        EXPECT_TRUE(target_.errors.empty());
        EXPECT_EQ(item.width, width);
        EXPECT_EQ(item.height, width / 2);
        EXPECT_DOUBLE_EQ(item.aspect, 2.0);
        EXPECT_EQ(item.fileSize, fs::file_size(dir_ / "wide.png"));
        EXPECT_FALSE(item.sizeText.empty());
        EXPECT_DOUBLE_EQ(item.thumbScale, width / 334.0);

        Magick::Image thumb;
        thumb.read((dir_ / "thumb.png").string());
        EXPECT_EQ(thumb.columns(), 334u);
        EXPECT_EQ(thumb.rows(), 167u);
        EXPECT_EQ(thumb.magick(), "PNG");
        EXPECT_EQ(fs::file_size(dir_ / "preview.png"), fs::file_size(dir_ / "thumb.png"));
    }
}

// A JPEG cut short decodes with a library warning only: it still loads.
TEST_F(ItemLoaderTest, DamagedJpegStillLoads) {
    Magick::Image image(Magick::Geometry(400, 300), Magick::Color("teal"));
    image.addNoise(Magick::GaussianNoise);
    image.write((dir_ / "cut.jpg").string());
    fs::resize_file(dir_ / "cut.jpg", fs::file_size(dir_ / "cut.jpg") * 2 / 3);

    ImgItem item = Item("cut.jpg");
    EXPECT_TRUE(LoadItem(item, &target_));
    EXPECT_EQ(item.width, 400u);
    EXPECT_TRUE(target_.errors.empty());
}

// A file that cannot be read is named in the window's language with a plain
// reason; the library's English text (with its source file and line) is not
// what the user reads.
TEST_F(ItemLoaderTest, UnreadableSourceNamesTheFileAndAPlainReason) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: the file is a folder
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"notes.jpg", "just some text\n", L"文件已损坏或不是图片"},
        {"broken.jpg", std::string("\x94\xe6\x01\x02 not a jpeg at all"), L"文件已损坏或不是图片"},
        {"folder.jpg", "", L"文件无法打开或读取"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target_.errors.clear();
        if (c.bytes.empty())
            fs::create_directory(dir_ / c.name);
        else
            std::ofstream(dir_ / c.name, std::ios::binary) << c.bytes;
        ImgItem item = Item(c.name);
        EXPECT_FALSE(LoadItem(item, &target_));
        EXPECT_FALSE(item.loaded);
        ASSERT_EQ(target_.errors.size(), 1u);
        const std::wstring name = fs::path(c.name).wstring();
        EXPECT_EQ(target_.errors[0], L"无法载入“" + name + L"”：" + c.reason);
        EXPECT_FALSE(fs::exists(dir_ / "thumb.png"));
    }
}

// The test programs have no converter beside them.
TEST_F(ItemLoaderTest, NikonRawWithoutConverterFailsWithTheNefText) {
    std::ofstream(dir_ / "shot.nef") << "raw bytes";
    ImgItem item = Item("shot.nef");
    const std::wstring source = item.srcPath;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadItem(item, &target_));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(item.loaded);
    EXPECT_EQ(item.srcPath, source);
    ASSERT_EQ(target_.errors.size(), 1u);
    EXPECT_EQ(target_.errors[0], L"NEF格式读取失败！");
}

// The header alone describes an entry: sizes as a full load gives them, and
// no thumbnail or preview file. What the header cannot describe (or a file
// that is no picture) is left unloaded and untouched for the full load.
TEST_F(ItemLoaderTest, HeaderLoadDescribesWithoutThumbnail) {
    WriteImage("wide.png", 640, 320);
    WriteImage("tall.jpg", 201, 403);
    std::ofstream(dir_ / "notes.jpg") << "just some text\n";
    std::ofstream(dir_ / "shot.nef") << "raw bytes";
    std::ofstream(dir_ / "drawing.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='10' "
                                           "height='10'/>";
    // A link is sized by the picture it points to, never by the link itself.
    fs::create_symlink(dir_ / "wide.png", dir_ / "link.png");
    struct Case {
        const char* name;
        bool described;
        uint32_t width, height;
    };
    const Case cases[] = {{"wide.png", true, 640, 320}, {"link.png", true, 640, 320},
                          {"tall.jpg", true, 201, 403}, {"notes.jpg", false, 0, 0},
                          {"shot.nef", false, 0, 0},    {"drawing.svg", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImgItem item = Item(c.name);
        EXPECT_EQ(LoadItemInfo(item), c.described);
        EXPECT_EQ(item.loaded, c.described);
        EXPECT_EQ(item.width, c.width);
        EXPECT_EQ(item.height, c.height);
        EXPECT_EQ(item.srcPath, (dir_ / c.name).wstring());
        if (c.described) {
            EXPECT_EQ(item.fileSize, fs::file_size(dir_ / c.name));  // links followed
            EXPECT_DOUBLE_EQ(item.aspect, static_cast<double>(c.width) / c.height);
            EXPECT_FALSE(item.sizeText.empty());
        }
        EXPECT_FALSE(fs::exists(dir_ / "thumb.png"));
        EXPECT_FALSE(fs::exists(dir_ / "preview.png"));
    }
}

// WebP and BMP sizes are read from the header without the image library
// (whose header read decodes them): every kind of header gives the size the
// library's full decode gives, and a header this cannot read is left to the
// library.
TEST_F(ItemLoaderTest, WebpAndBmpHeadersGiveTheDecodedSize) {
    auto write = [&](const std::string& name, size_t w, size_t h, const char* format,
                     std::initializer_list<std::pair<const char*, const char*>> defines,
                     bool alpha) {
        Magick::Image image(Magick::Geometry(w, h), Magick::Color(alpha ? "#ff800080" : "orange"));
        image.magick(format);
        for (const auto& [key, value] : defines) image.defineValue(format, key, value);
        image.write((dir_ / name).string());
    };
    write("lossy.webp", 301, 17, "WEBP", {}, false);
    write("lossless.webp", 64, 1000, "WEBP", {{"lossless", "true"}}, false);
    write("alpha.webp", 257, 129, "WEBP", {}, true);
    write("plain.bmp", 33, 7, "BMP3", {}, false);
    write("os2.bmp", 40, 21, "BMP2", {}, false);
    write("v5.bmp", 19, 23, "BMP", {}, true);
    // Stored top-down: the height field is negative.
    write("topdown.bmp", 45, 12, "BMP3", {}, false);
    {
        std::fstream f(dir_ / "topdown.bmp", std::ios::in | std::ios::out | std::ios::binary);
        const int32_t negative = -12;
        f.seekp(22);
        f.write(reinterpret_cast<const char*>(&negative), 4);
    }
    // A bitmap header size no BMP uses: left to the library, which gives the
    // same answer as its full read.
    write("odd.bmp", 30, 10, "BMP3", {}, false);
    {
        std::fstream f(dir_ / "odd.bmp", std::ios::in | std::ios::out | std::ios::binary);
        const uint32_t size = 20;
        f.seekp(14);
        f.write(reinterpret_cast<const char*>(&size), 4);
    }
    struct Case {
        const char* name;
        uint32_t width, height;
    };
    const Case cases[] = {{"lossy.webp", 301, 17},  {"lossless.webp", 64, 1000},
                          {"alpha.webp", 257, 129}, {"plain.bmp", 33, 7},
                          {"os2.bmp", 40, 21},      {"v5.bmp", 19, 23},
                          {"topdown.bmp", 45, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImgItem item = Item(c.name);
        ASSERT_TRUE(LoadItemInfo(item));
        EXPECT_EQ(item.width, c.width);
        EXPECT_EQ(item.height, c.height);
        ImgItem full = Item(c.name);
        ASSERT_TRUE(LoadItem(full, &target_));
        EXPECT_EQ(full.width, c.width);
        EXPECT_EQ(full.height, c.height);
    }
    ImgItem odd = Item("odd.bmp");
    ImgItem oddFull = Item("odd.bmp");
    EXPECT_EQ(LoadItemInfo(odd), LoadItem(oddFull, &target_));
    EXPECT_EQ(odd.width, oddFull.width);
    EXPECT_EQ(odd.height, oddFull.height);
}
