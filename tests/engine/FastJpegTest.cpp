#include <Magick++.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/FastJpeg.h"
#include "engine/ImageWriters.h"
#include "engine/JpegCodec.h"
#include "engine/SafeImageReader.h"
#include "model/ImgItem.h"
#include "tests/engine/EngineTestSupport.h"

using namespace enginetest;

namespace {

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// An APP1 EXIF segment holding only an orientation tag (big-endian TIFF).
std::string ExifOrientation(int orientation) {
    std::string tiff("MM\0*\0\0\0\x08", 8);
    tiff += std::string("\0\x01", 2);                    // one entry
    tiff += std::string("\x01\x12\0\x03\0\0\0\x01", 8);  // Orientation, SHORT, 1
    tiff += std::string{'\0', static_cast<char>(orientation), '\0', '\0'};
    tiff += std::string("\0\0\0\0", 4);  // no next IFD
    return std::string("Exif\0\0", 6) + tiff;
}

// An APP2 segment with a small ICC profile (header and an empty tag table).
std::string IccProfile() {
    std::string profile(132, '\0');
    profile[3] = static_cast<char>(132);
    profile.replace(12, 4, "mntr");
    profile.replace(16, 4, "RGB ");
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    return std::string("ICC_PROFILE\0\x01\x01", 14) + profile;
}

// Puts a segment (marker code, payload) right after SOI.
std::string WithSegment(const std::string& jpeg, unsigned char marker, const std::string& payload) {
    const size_t length = payload.size() + 2;
    std::string segment{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                        static_cast<char>(length & 0xFF)};
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

std::string Encode(Magick::Image image, int quality, const char* sampling, bool progressive) {
    image.magick("JPEG");
    image.quality(static_cast<size_t>(quality));
    if (sampling) image.defineValue("jpeg", "sampling-factor", sampling);
    if (progressive) image.interlaceType(Magick::PlaneInterlace);
    Magick::Blob blob;
    image.write(&blob);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

// What the library itself writes for the source file: its default quality
// (quality 0) or the one given, with the working copy's quick coding or not.
std::string LibraryWrite(const std::string& path, int quality, bool quick) {
    Magick::Image image;
    ReadImageFile(FilePath::FromBytes(path), image);
    image.magick("jpg");
    if (quality > 0) image.quality(static_cast<size_t>(quality));
    SetCopyEncoding(image, quick ? CopyEncoding::Quick : CopyEncoding::LibraryDefault);
    Magick::Blob blob;
    image.write(&blob);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

Magick::Image Decoded(const std::string& jpeg) {
    Magick::Blob blob(jpeg.data(), jpeg.size());
    Magick::Image image;
    image.magick("JPEG");
    image.read(blob);
    return image;
}

// PSNR of b against a over their 8-bit RGB samples (infinity when equal).
double Psnr(const Magick::Image& a, const Magick::Image& b) {
    const size_t n = a.columns() * a.rows() * 3;
    std::vector<unsigned char> pa(n), pb(n);
    const_cast<Magick::Image&>(a).write(0, 0, a.columns(), a.rows(), "RGB", Magick::CharPixel,
                                        pa.data());
    const_cast<Magick::Image&>(b).write(0, 0, b.columns(), b.rows(), "RGB", Magick::CharPixel,
                                        pb.data());
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += (pa[i] - pb[i]) * (pa[i] - pb[i]);
    if (sum == 0) return INFINITY;
    return 10 * std::log10(255.0 * 255.0 / (sum / n));
}

class FastJpegTest : public DataHomeTest {
protected:
    TempDir dir_;
};

}  // namespace

// The fast road gives the file the library would write: same size of picture,
// the same header segments byte for byte (JFIF density, comment, EXIF with
// its orientation, ICC profile), pixels within 45 dB and a size within 2 %,
// both for a working copy (library default quality, quick coding) and for the
// compressed output (quality 66). A CMYK source is left to the library.
TEST_F(FastJpegTest, WritesWhatTheLibraryWrites) {
    Magick::Image photo = MakePhoto(96, 64);
    Magick::Image grey = MakePhoto(80, 60, 7);
    grey.type(Magick::GrayscaleType);
    Magick::Image cmyk = MakePhoto(40, 30, 3);
    cmyk.colorSpace(Magick::CMYKColorspace);
    Magick::Image dense = MakePhoto(50, 40, 5);
    dense.comment("a comment that travels");
    dense.resolutionUnits(Magick::PixelsPerInchResolution);
    dense.density(Magick::Geometry(300, 300));

    struct Case {
        const char* name;
        std::string source;
        bool fast;
    };
    const std::string baseline420 = Encode(photo, 85, "2x2", false);
    const Case cases[] = {
        {"baseline 4:2:0", baseline420, true},
        {"progressive 4:2:0", Encode(photo, 85, "2x2", true), true},
        {"4:4:4 at 95", Encode(photo, 95, "1x1", false), true},
        {"4:2:2 at 100", Encode(photo, 100, "2x1", false), true},
        {"greyscale", Encode(grey, 75, nullptr, false), true},
        {"1x1", Encode(MakePhoto(1, 1, 9), 90, "2x2", false), true},
        {"odd size 33x17", Encode(MakePhoto(33, 17, 11), 80, "2x2", false), true},
        {"EXIF orientation 6", WithSegment(baseline420, 0xE1, ExifOrientation(6)), true},
        {"EXIF orientation 183", WithSegment(baseline420, 0xE1, ExifOrientation(183)), true},
        {"ICC profile", WithSegment(baseline420, 0xE2, IccProfile()), true},
        {"comment and density", Encode(dense, 85, "2x2", false), true},
        {"CMYK", Encode(cmyk, 85, nullptr, false), false},
    };
    for (const Case& c : cases) {
        const std::string path = dir_.File("source.jpg");
        WriteAll(path, c.source);
        for (int quality : {0, 66}) {
            SCOPED_TRACE(std::string(c.name) + ", quality " + std::to_string(quality));
            const bool quick = quality == 0;
            std::string fast;
            const bool took =
                ReencodeJpegAsLibrary(Magick::Blob(c.source.data(), c.source.size()), quality,
                                      quick ? JpegCoding::Quick : JpegCoding::Optimized, fast);
            ASSERT_EQ(took, c.fast);
            if (!took) continue;
            const std::string library = LibraryWrite(path, quality, quick);

            EXPECT_EQ(JpegHeaderSegments(Bytes(fast), fast.size()),
                      JpegHeaderSegments(Bytes(library), library.size()));
            const Magick::Image fastImage = Decoded(fast);
            const Magick::Image libraryImage = Decoded(library);
            EXPECT_EQ(fastImage.columns(), libraryImage.columns());
            EXPECT_EQ(fastImage.rows(), libraryImage.rows());
            EXPECT_EQ(fastImage.colorSpace(), libraryImage.colorSpace());
            EXPECT_GE(Psnr(libraryImage, fastImage), 45.0);
            EXPECT_NEAR(static_cast<double>(fast.size()), static_cast<double>(library.size()),
                        0.02 * library.size());
        }
    }
}

// A JPEG cut short is one the library reads past with a warning: the fast
// road declines it, and the writer's output is the library's own.
TEST_F(FastJpegTest, DamagedJpegIsLeftToTheLibrary) {
    const std::string whole = Encode(MakePhoto(120, 90), 85, "2x2", false);
    const std::string cut = whole.substr(0, whole.size() * 2 / 3);
    std::string fast;
    EXPECT_FALSE(ReencodeJpegAsLibrary(Magick::Blob(cut.data(), cut.size()), 66,
                                       JpegCoding::Optimized, fast));

    const std::string path = dir_.File("cut.jpg");
    WriteAll(path, cut);
    ImgItem item;
    JpegWrite(Utf82Unicode(path), dir_.WFile("out.jpg"), &item, 66);
    const std::string written = ReadAll(dir_.File("out.jpg"));
    EXPECT_EQ(item.resultSize, written.size());
    EXPECT_EQ(written, LibraryWrite(path, 66, false));
}

// An EXIF orientation outside the eight there are (183 here) is taken as the
// first: the output's EXIF says 1, and the value is never loaded as an
// orientation (the sanitizer build stops on such a load). The library's own
// write agrees (the table above compares the two).
TEST_F(FastJpegTest, OrientationOutOfRangeCountsAsTheFirst) {
    const std::string source =
        WithSegment(Encode(MakePhoto(48, 32), 85, "2x2", false), 0xE1, ExifOrientation(183));
    const std::string path = dir_.File("orientation-183.jpg");
    WriteAll(path, source);
    for (int quality : {0, 66}) {
        SCOPED_TRACE(quality);
        std::string fast;
        ASSERT_TRUE(ReencodeJpegAsLibrary(Magick::Blob(source.data(), source.size()), quality,
                                          JpegCoding::Optimized, fast));
        Magick::Image written = Decoded(fast);
        EXPECT_EQ(written.attribute("exif:Orientation"), "1");
        ImgItem item;
        JpegWrite(Utf82Unicode(path), dir_.WFile("out.jpg"), &item, quality == 0 ? 92 : quality);
        Magick::Image viaWriter;
        viaWriter.read(dir_.File("out.jpg"));
        EXPECT_EQ(viaWriter.attribute("exif:Orientation"), "1");
    }
}

namespace {

// Sampling factors of a JPEG file as the library reports them ("2x2,1x1,1x1").
std::string Sampling(const std::string& jpeg) {
    return Decoded(jpeg).attribute("jpeg:sampling-factor");
}

}  // namespace

// The smallest coding changes only which multiples of each step are stored:
// against the library's own encode of the same source it keeps the header
// segments byte for byte, the size of picture, the colour space, the chroma
// sampling and the quantisation tables (the quality a reader estimates is the
// one asked for), decodes to nearly the same picture and is not larger.
TEST_F(FastJpegTest, SmallestKeepsTablesSamplingAndSegments) {
    Magick::Image photo = MakePhoto(160, 120);
    // Large enough for progressive scans.
    Magick::Image large = MakePhoto(520, 512, 3);
    Magick::Image grey = MakePhoto(80, 60, 7);
    grey.type(Magick::GrayscaleType);
    Magick::Image dense = MakePhoto(50, 40, 5);
    dense.comment("a comment that travels");
    dense.resolutionUnits(Magick::PixelsPerInchResolution);
    dense.density(Magick::Geometry(300, 300));
    const std::string baseline420 = Encode(photo, 85, "2x2", false);
    struct Case {
        const char* name;
        std::string source;
    };
    const Case cases[] = {
        {"baseline 4:2:0", baseline420},
        {"progressive 4:2:0", Encode(photo, 85, "2x2", true)},
        {"large 4:2:0", Encode(large, 85, "2x2", false)},
        {"4:4:4 at 95", Encode(photo, 95, "1x1", false)},
        {"4:2:2 at 100", Encode(photo, 100, "2x1", false)},
        {"greyscale", Encode(grey, 75, nullptr, false)},
        {"1x1", Encode(MakePhoto(1, 1, 9), 90, "2x2", false)},
        {"odd size 33x17", Encode(MakePhoto(33, 17, 11), 80, "2x2", false)},
        {"EXIF orientation 6", WithSegment(baseline420, 0xE1, ExifOrientation(6))},
        {"ICC profile", WithSegment(baseline420, 0xE2, IccProfile())},
        {"comment and density", Encode(dense, 85, "2x2", false)},
    };
    for (const Case& c : cases) {
        for (int quality : {0, 40, 66, 95}) {
            SCOPED_TRACE(std::string(c.name) + ", quality " + std::to_string(quality));
            const Magick::Blob source(c.source.data(), c.source.size());
            std::string smallest, library;
            ASSERT_TRUE(ReencodeJpegAsLibrary(source, quality, JpegCoding::Smallest, smallest));
            ASSERT_TRUE(ReencodeJpegAsLibrary(source, quality, JpegCoding::Optimized, library));

            EXPECT_EQ(JpegHeaderSegments(Bytes(smallest), smallest.size()),
                      JpegHeaderSegments(Bytes(library), library.size()));
            const Magick::Image small = Decoded(smallest);
            const Magick::Image reference = Decoded(library);
            EXPECT_EQ(small.columns(), reference.columns());
            EXPECT_EQ(small.rows(), reference.rows());
            EXPECT_EQ(small.colorSpace(), reference.colorSpace());
            EXPECT_EQ(Sampling(smallest), Sampling(library));
            EXPECT_EQ(small.quality(), reference.quality());
            if (quality > 0) {
                EXPECT_EQ(small.quality(), static_cast<size_t>(quality));
            }
            EXPECT_LE(smallest.size(), library.size());
            // Against the source's own pixels, little is lost beside the
            // library's encode (a single pixel's rounding is all its error:
            // no measure there).
            const Magick::Image original = Decoded(c.source);
            if (original.columns() * original.rows() > 1) {
                EXPECT_GE(Psnr(original, small), std::min(Psnr(original, reference) - 1.0, 50.0));
            }
        }
    }
}
