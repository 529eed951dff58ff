#include <Magick++.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/CameraRaw.h"
#include "engine/MagickSetup.h"
#include "tests/engine/CameraRawTestDng.h"
#include "tests/engine/ImageLibraryTest.h"
#include "tests/platform/TestEnv.h"

namespace fs = std::filesystem;

namespace {

class CameraRawTest : public ImageLibraryTest {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
};

// Red channel (0..1) of the decoded pixel at (x, y).
double Brightness(Magick::Image& image, size_t x, size_t y) {
    return Magick::ColorRGB(image.pixelColor(x, y)).red();
}

}  // namespace

TEST(CameraRawExt, KnowsTheRawFormatsOfTheTableAndNothingElse) {
    for (const char* ext : {"nef", "dng", "cr2", "crw", "arw", "orf", "pef", "mrw", "raf", "rw2"})
        EXPECT_TRUE(IsCameraRawExt(ext)) << ext;
    for (const char* ext : {"jpg", "png", "tif", "tiff", "psd", "", "nefx"})
        EXPECT_FALSE(IsCameraRawExt(ext)) << ext;
}

// The bright half of the generated picture is its left half; each orientation
// must bring it to the expected side, with width and height swapped for the
// quarter turns.
TEST_F(CameraRawTest, DecodesDngWithItsOrientationApplied) {
    struct Case {
        uint16_t orientation;
        size_t width, height;
        size_t brightX, brightY, darkX, darkY;
    };
    const Case cases[] = {
        {1, 64, 32, 4, 16, 60, 16},  // as stored: bright left
        {3, 64, 32, 60, 16, 4, 16},  // half turn: bright right
        {6, 32, 64, 16, 4, 16, 60},  // quarter turn clockwise: bright top
        {8, 32, 64, 16, 60, 16, 4},  // quarter turn counter-clockwise: bright bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string path = Path("o" + std::to_string(c.orientation) + ".dng");
        ASSERT_TRUE(testdng::WriteDng(path, 64, 32, c.orientation));
        Magick::Image image;
        std::wstring error;
        ASSERT_TRUE(ReadCameraRaw(FilePath::FromBytes(path), image, error))
            << std::string(error.begin(), error.end());
        EXPECT_TRUE(error.empty());
        ASSERT_EQ(image.columns(), c.width);
        ASSERT_EQ(image.rows(), c.height);
        EXPECT_GT(Brightness(image, c.brightX, c.brightY),
                  Brightness(image, c.darkX, c.darkY) + 0.3);
    }
}

TEST_F(CameraRawTest, BadFilesFailWithAReasonAndLeaveTheImageAlone) {
    const std::string good = Path("good.dng");
    ASSERT_TRUE(testdng::WriteDng(good, 64, 32, 1));
    const auto size = fs::file_size(good);

    const std::string truncated = Path("truncated.dng");
    fs::copy_file(good, truncated);
    fs::resize_file(truncated, size / 3);  // the directory at the end is gone

    const std::string text = Path("notes.dng");
    std::ofstream(text) << "not a raw file\n";

    const std::string empty = Path("empty.nef");
    std::ofstream(empty).close();

    // A header declaring 100000 x 100000 pixels over a few bytes of data.
    const std::string huge = Path("huge.dng");
    ASSERT_TRUE(testdng::WriteDng(huge, 64, 32, 1));
    {
        std::fstream f(huge, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        // Patch the width and height tags (256, 257; type LONG) in the directory.
        for (size_t i = 0; i + 12 <= bytes.size(); i += 2) {
            const unsigned tag = static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8;
            const unsigned type = static_cast<unsigned char>(bytes[i + 2]);
            if ((tag == 256 || tag == 257) && type == 4 && bytes[i + 4] == 1) {
                const uint32_t v = 100000;
                for (int k = 0; k < 4; ++k)
                    bytes[i + 8 + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
            }
        }
        f.seekp(0);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    for (const std::string& path : {truncated, text, empty, huge, Path("missing.dng")}) {
        SCOPED_TRACE(path);
        Magick::Image image(Magick::Geometry(3, 2), Magick::Color("blue"));
        std::wstring error;
        EXPECT_FALSE(ReadCameraRaw(FilePath::FromBytes(path), image, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(image.columns(), 3u);
        EXPECT_EQ(image.rows(), 2u);
    }
}
