/*
 * Exercises the engine's guarded image reader with hostile and broken input: script and drawing
 * languages under image extensions, SVG references to outside files, a FIFO and a device, headers
 * claiming huge sizes, extensions that do not match the content, file names the library could
 * parse, truncated and multi-frame files, and damaged PNGs. The fixture starts the image library
 * once for the whole suite and gives each test its own temporary folder. Read wraps
 * TryReadImageFile, turning the byte path into a FilePath and the wide error text into UTF-8.
 * Tests check the boolean result and, where the wording matters, parts of the reported reason.
 */
#include <Magick++.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/ImageLimits.h"
#include "engine/SafeImageReader.h"
#include "tests/engine/EngineTestSupport.h"

using namespace enginetest;

namespace {

class SafeImageReader : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, in this order: DataHome, then
    // PrepareProcessForImages, then StartImageLibrary. A failed start stops the suite and prints
    // the library's own error text.
    static void SetUpTestSuite() {
        DataHome();
        PrepareProcessForImages();
        ASSERT_TRUE(StartImageLibrary()) << Unicode2Utf8(ImageLibraryError());
    }

    // The error argument is optional. When it is given it is filled whether or not the read
    // succeeded, so a read that succeeds can still hand back warning text.
    bool Read(const std::string& path, Magick::Image& image, std::string* error = nullptr) {
        std::wstring text;
        bool ok = TryReadImageFile(FilePath::FromBytes(path), image, text);
        if (error) *error = Unicode2Utf8(text);
        return ok;
    }

    // Red channel of a pixel, 0..1.
    static double Red(Magick::Image& image, size_t x, size_t y) {
        // ColorRGB scales each channel to 0..1, so the 0.1 and 0.9 thresholds below do not depend
        // on the library's quantum depth.
        return Magick::ColorRGB(image.pixelColor(x, y)).red();
    }
    static double Green(Magick::Image& image, size_t x, size_t y) {
        return Magick::ColorRGB(image.pixelColor(x, y)).green();
    }

    // gtest builds a new fixture for every test, so each test gets its own empty folder, and
    // File() names paths inside it.
    TempDir dir;
};

}  // namespace

// Every read must fail, and the marker file must never appear: only a running MSL script could
// write it.
TEST_F(SafeImageReader, ScriptsUnderImageNamesAreRefusedAndNeverRun) {
    const std::string marker = dir.File("written-by-script.png");
    // If this MSL script were interpreted, it would read a solid colour, resize it and write the
    // result to the marker path.
    const std::string msl =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<image>\n<read filename=\"xc:red\" />\n"
        "<resize geometry=\"4x4\" />\n<write filename=\"" +
        marker + "\" />\n</image>\n";
    // MVG drawing commands that would paste a system text file into the picture through the text
    // coder.
    const std::string mvg =
        "push graphic-context\nviewbox 0 0 20 20\nimage over 0,0 0,0 'text:/etc/passwd'\n"
        "pop graphic-context\n";
    // Plain text that a text coder would accept and render as an image.
    const std::string text = "root:x:0:0:root:/root:/bin/bash\n";
    // content refers to the strings above, which live until the end of the test, so the array
    // needs no copies.
    struct Case {
        const char* name;
        const std::string& content;
    } cases[] = {{"evil.jpg", msl}, {"evil.png", msl},   {"evil.gif", mvg},
                 {"evil.xpm", mvg}, {"notes.jpg", text}, {"notes.tga", text}};
    for (const auto& c : cases) {
        WriteAll(dir.File(c.name), c.content);
        Magick::Image image;
        EXPECT_FALSE(Read(dir.File(c.name), image)) << c.name;
    }
    EXPECT_FALSE(fs::exists(marker));

    // Behind the explicit decoders, the policy refuses the script coders too.
    for (const char* coder : {"MSL", "MVG", "TXT"}) {
        Magick::Image image;
        try {
            // An explicit coder prefix skips the reader's own choice of decoder, so only the
            // library policy can stop the read. Magick::ErrorPolicy is the one accepted outcome; a
            // successful read or any other exception counts as a failure.
            image.read(std::string(coder) + ":" + dir.File("evil.jpg"));
            ADD_FAILURE() << coder << " was read";
        } catch (const Magick::ErrorPolicy&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << coder << ": " << e.what();
        }
    }
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(SafeImageReader, SvgRendersButFollowsNoOutsideReference) {
    // MakeStripes with a single stripe gives one solid colour. The check below confirms it has no
    // red, so a followed reference would be visible as a loss of red.
    Save(MakeStripes(8, 8, 1), "PNG", dir.File("red.png"));  // one stripe: a solid colour
    Magick::Image check;
    ASSERT_TRUE(Read(dir.File("red.png"), check));
    const double stripeRed = Red(check, 4, 4);
    ASSERT_LT(stripeRed, 0.1);  // the stripe colour is (0, 255, 0): green, no red
    const std::string head =
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
        "width='40' height='20'>";

    WriteAll(dir.File("plain.svg"),
             head + "<rect x='0' y='0' width='20' height='20' fill='#ff0000'/></svg>");
    Magick::Image plain;
    ASSERT_TRUE(Read(dir.File("plain.svg"), plain));
    // The SVG's width and height attributes set the raster size, 40x20.
    EXPECT_EQ(plain.columns(), 40u);
    EXPECT_EQ(plain.rows(), 20u);
    // The red rectangle covers x 0 to 19, so (5,5) lies inside it and (30,5) lies on the white
    // background, where red and green are both near 1.
    EXPECT_GT(Red(plain, 5, 5), 0.9);     // the rectangle
    EXPECT_GT(Green(plain, 30, 5), 0.9);  // white background
    EXPECT_GT(Red(plain, 30, 5), 0.9);

    // Each reference names an existing green picture: if it were followed the
    // area would turn green (no red).
    const std::string refs[] = {
        "<image x='0' y='0' width='40' height='20' href='file://" + dir.File("red.png") + "'/>",
        "<image x='0' y='0' width='40' height='20' xlink:href='" + dir.File("red.png") + "'/>",
        "<image x='0' y='0' width='40' height='20' xlink:href='red.png'/>",
        "<image x='0' y='0' width='40' height='20' href='http://127.0.0.1:9/red.png'/>",
        "<image x='0' y='0' width='40' height='20' href='file:///etc/passwd'/>",
    };
    for (const auto& ref : refs) {
        WriteAll(dir.File("ref.svg"), head + ref + "</svg>");
        Magick::Image image;
        ASSERT_TRUE(Read(dir.File("ref.svg"), image)) << ref;
        // (20,10) is the centre of the canvas and every reference covers it. With no reference
        // followed it stays white, so its red stays above 0.9.
        EXPECT_GT(Red(image, 20, 10), 0.9) << "followed: " << ref;
    }
}

// A plain open for reading on a FIFO would wait for a writer. The test can only finish if the
// reader refuses the file by its type, and the reason must say it is not a regular file.
TEST_F(SafeImageReader, FifoNamedLikeAnImageIsRefusedWithoutBlocking) {
    ASSERT_EQ(mkfifo(dir.File("photo.png").c_str(), 0600), 0);
    Magick::Image image;
    std::string error;
    EXPECT_FALSE(Read(dir.File("photo.png"), image, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // The character device is refused too; its reason is not checked here.
    EXPECT_FALSE(Read("/dev/zero", image));
}

// A header beyond the pixel limit is refused before any pixel memory, and
// the refusal says so: the library refuses some PNG sizes itself with a bare
// "No image was loaded.", which says nothing of why.
TEST_F(SafeImageReader, HeaderAbovePixelLimitIsRefused) {
    // Builds a minimal PNG with a small IDAT and an IEND, so only the IHDR's width and height
    // claim the large size.
    auto pngHeader = [](uint32_t w, uint32_t h) {
        std::string ihdr;
        PutU32(ihdr, w);
        PutU32(ihdr, h);
        ihdr += std::string("\x08\x06\x00\x00\x00", 5);
        std::string png("\x89PNG\r\n\x1A\n", 8);
        PutChunk(png, "IHDR", ihdr);
        PutChunk(png, "IDAT", std::string("\x78\x9C\x63\x00\x00\x00\x01\x00\x01", 9));
        PutChunk(png, "IEND", "");
        return png;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* size;
    } cases[] = {
        // 900 MP in a 1-bit PBM of 112 MB would be big; the header alone shows
        // the refusal comes first.
        {"huge.pbm", "P4\n30000 30000\n", "30000x30000"},
        {"square.png", pngHeader(100000, 100000), "100000x100000"},
        {"tall.png", pngHeader(1, 0x7FFFFFFF), "1x2147483647"},
    };
    for (const Case& k : cases) {
        WriteAll(dir.File(k.name), k.bytes);
        Magick::Image image;
        std::string error;
        EXPECT_FALSE(Read(dir.File(k.name), image, &error)) << k.name;
        // The reason must give the header's size as columns x rows, for example "30000x30000" for
        // the PBM, or "1x2147483647" for the tallest height a PNG can record (2^31 - 1).
        EXPECT_NE(error.find(std::string("image too large or empty (") + k.size + " pixels"),
                  std::string::npos)
            << k.name << ": " << error;
        size_t columns = 0, rows = 0;
        // ReadImageHeaderSize itself must throw with "image too large". A plain false return would
        // reach ADD_FAILURE, so its result is discarded.
        try {
            (void)ReadImageHeaderSize(FilePath::FromBytes(dir.File(k.name)), columns, rows);
            ADD_FAILURE() << k.name << ": header read accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("image too large"), std::string::npos)
                << k.name << ": " << e.what();
        }
    }
}

// A PNG saved as .jpg and a JPEG saved as .png must both decode at their real 30-column width, so
// the decoder is chosen from the bytes and not from the name.
TEST_F(SafeImageReader, ContentSignatureWinsOverTheExtension) {
    Save(MakeStripes(30, 10, 3), "PNG", dir.File("really-png.jpg"));
    Save(MakeStripes(30, 10, 3), "JPEG", dir.File("really-jpeg.png"));
    for (const char* name : {"really-png.jpg", "really-jpeg.png"}) {
        Magick::Image image;
        EXPECT_TRUE(Read(dir.File(name), image)) << name;
        EXPECT_EQ(image.columns(), 30u) << name;
    }
}

TEST_F(SafeImageReader, FileNamesAreNeverInterpreted) {
    // Names the library would read as a frame list, a format prefix, a
    // format string or an indirect list.
    for (const char* name : {"pic[1].png", "png:pic.png", "pic%d.png", "@pic.png", "|pic.png"}) {
        Save(MakeStripes(12, 6, 2), "PNG", dir.File(name));
        Magick::Image image;
        // Save writes each name literally. Reading back the 12x6 picture shows the reader hands
        // the name over without the library parsing brackets, a prefix, a percent sign, @ or a
        // pipe.
        EXPECT_TRUE(Read(dir.File(name), image)) << name;
        EXPECT_EQ(image.columns(), 12u) << name;
    }
}

TEST_F(SafeImageReader, DecoderWarningKeepsTheDecodedPicture) {
    Save(MakePhoto(200, 120), "JPEG", dir.File("full.jpg"), 90);
    std::string bytes = ReadAll(dir.File("full.jpg"));
    // Integer division keeps two thirds of the file: a 3000-byte JPEG keeps its first 2000 bytes.
    // The read must still succeed at the full 200x120 size.
    WriteAll(dir.File("truncated.jpg"), bytes.substr(0, bytes.size() * 2 / 3));
    Magick::Image image;
    std::string error;
    EXPECT_TRUE(Read(dir.File("truncated.jpg"), image, &error)) << error;
    EXPECT_EQ(image.columns(), 200u);
    EXPECT_EQ(image.rows(), 120u);
}

TEST_F(SafeImageReader, OnlyTheFirstFrameIsKept) {
    std::vector<Magick::Image> frames = {MakeStripes(10, 10, 1), MakeStripes(20, 20, 2)};
    // Every frame is marked GIF so that writeImages encodes the blob as one multi-frame GIF. Its
    // first frame is 10x10 and its second 20x20.
    for (auto& f : frames) f.magick("GIF");
    Magick::Blob blob;
    Magick::writeImages(frames.begin(), frames.end(), &blob);
    WriteAll(dir.File("anim.gif"),
             std::string(static_cast<const char*>(blob.data()), blob.length()));
    Magick::Image image;
    ASSERT_TRUE(Read(dir.File("anim.gif"), image));
    EXPECT_EQ(image.columns(), 10u);
}

// Broken PNGs that the image library refuses with a bare "No image was
// loaded." are reported with their own fault and the file's name.
TEST_F(SafeImageReader, BrokenPngSaysWhatIsWrong) {
    const std::string good = PngWithCoderWarning(16, 8);
    std::string ihdr;
    PutU32(ihdr, 16);
    PutU32(ihdr, 8);
    // The first 8 bytes of the good file are the PNG signature, reused for every damaged case.
    std::string sig = good.substr(0, 8);
    auto withIhdr = [&](const std::string& body, uint32_t crc) {
        std::string png = sig;
        PutChunk(png, "IHDR", body, crc);
        // 8 + 25 skips the signature and the good file's IHDR chunk (4 length, 4 type, 13 data and
        // 4 CRC bytes), so the new IHDR goes in front of the good file's remaining chunks. The
        // header-crc case passes 1 and expects a CRC fault; the bit-depth case passes 0 and
        // expects the reader to reach the bit-depth check instead.
        return png + good.substr(8 + 25);
    };
    std::string badZlib = sig;
    // A complete PNG whose IDAT holds plain text instead of zlib data, so decompression fails at
    // the zlib header check.
    PutChunk(badZlib, "IHDR", ihdr + std::string("\x08\x02\x00\x00\x00", 5));
    PutChunk(badZlib, "IDAT", "not zlib at all");
    PutChunk(badZlib, "IEND", "");
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"header-crc.png", withIhdr(ihdr + std::string("\x08\x02\x00\x00\x00", 5), 1),
         "invalid CRC encountered"},
        {"bit-depth.png", withIhdr(ihdr + std::string("\x07\x02\x00\x00\x00", 5), 0),
         "illegal bit depth for this color type given"},
        {"bad-zlib.png", badZlib, "invalid FCHECK in zlib header"},
    };
    for (const Case& k : cases) {
        WriteAll(dir.File(k.name), k.bytes);
        Magick::Image image;
        std::string error;
        EXPECT_FALSE(Read(dir.File(k.name), image, &error));
        // The whole reason is compared: the "damaged PNG data: " prefix, then the fault text, then
        // the path quoted with a backquote and an apostrophe.
        EXPECT_EQ(error,
                  std::string("damaged PNG data: ") + k.fault + " `" + dir.File(k.name) + "'")
            << k.name;
    }
}

// Found by fuzzing: a 110-byte GIF whose logical screen is 32862 x 24124
// kept the library busy for seconds and a gigabyte before it failed. Its
// header is now refused first.
TEST_F(SafeImageReader, GifWithForgedScreenIsRefusedFromItsHeader) {
    static const char bytes[] =
        "\x47\x49\x46\x38\x39\x61\x5E\x80\x3C\x5E\xD0\x80\x3C\x5E\xD0\x80"
        "\x3C\x5E\xD0\xD0\x80\x3C\x5E\x80\xD0\x3C\x80\x3C\x5E\xD0\x80\x3C"
        "\x5E\xF0\xFB\xC0\x4D\x4D\x4D\x4D\xA6\x8F\x2C\x54\x6E\x65\x64\x00"
        "\x30\x3A\x20\x76\x61\x6C\x75\x65\x20\x69\x73\x20\x6E\x6F\x74\x20"
        "\x64\x65\x66\x69\x6E\x65\x64\x07\x02\x00\x00\xFF\xFF\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xFF\x7F\x5E\xD0\x80\x00"
        "\x00\x00\x64\x00\x00\x00\x0A\x1A\x44\xAE\x42\x60\x0A\x82";
    // The length is given explicitly because the array holds zero bytes inside it and an extra
    // terminator at the end.
    WriteAll(dir.File("screen.gif"), std::string(bytes, 110));
    Magick::Image image;
    std::string error;
    EXPECT_FALSE(Read(dir.File("screen.gif"), image, &error));
    // The size in the expected reason is the logical screen the header declares, so the refusal
    // comes from the header alone.
    EXPECT_NE(error.find("image too large or empty (32862x24124 pixels"), std::string::npos)
        << error;
}

// A reason is given once, in the reader's words: the library's text loses
// the program's name it starts with and the source location it ends with.
TEST_F(SafeImageReader, ReasonsCarryNoProgramNameOrSourceLocation) {
    // Reading a missing file makes the library throw. ReasonOf must drop the leading client-name
    // prefix and the trailing " @ " source location, and keep the file name.
    try {
        Magick::Image image;
        image.read(dir.File("missing.png"));
        FAIL() << "read a missing file";
    } catch (const std::exception& e) {
        const std::string raw = e.what();
        const std::string reason = ReasonOf(e);
        EXPECT_NE(raw, reason);
        EXPECT_EQ(reason.find(MagickCore::GetClientName() + std::string(":")), std::string::npos)
            << reason;
        EXPECT_EQ(reason.find(" @ "), std::string::npos) << reason;
        EXPECT_NE(reason.find("missing.png"), std::string::npos) << reason;
    }
    // An exception already in the reader's own words passes through unchanged.
    const std::runtime_error ours("not a regular file `x'");
    EXPECT_EQ(ReasonOf(ours), "not a regular file `x'");
}
