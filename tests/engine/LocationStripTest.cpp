// Location privacy: GPS and serial numbers leave the metadata of JPEG and PNG
// files; orientation, capture time, colour profile and pixels stay.

#include <Magick++.h>
#include <gtest/gtest.h>
#include <lodepng.h>
#include <zlib.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/JpegCodec.h"
#include "engine/LocationStrip.h"
#include "engine/MagickSetup.h"
#include "tests/engine/LocationFixture.h"

namespace lf = locationfixture;

namespace {

// Writes a 32-bit value most significant byte first, the order PNG uses for chunk lengths and
// CRCs; 13 becomes the bytes 00 00 00 0D.
std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// The two length bytes count themselves plus the payload but not the marker, so a 100-byte payload
// is stored with length 102, bytes 0x00 0x66.
std::string Segment(unsigned char marker, const std::string& payload) {
    const size_t length = payload.size() + 2;
    return std::string{char(0xFF), char(marker), char(length >> 8), char(length)} + payload;
}

// The size is computed in size_t, so 32×24×3 gives 2304 bytes. The i*31 pattern wraps modulo 256,
// so neighbouring samples differ and the pixel comparison below has something to detect.
JpegPixels Picture(unsigned width, unsigned height) {
    JpegPixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.components = 3;
    pixels.size = size_t{width} * height * 3;
    pixels.data = std::make_unique<unsigned char[]>(pixels.size);
    for (size_t i = 0; i < pixels.size; ++i) pixels.data[i] = static_cast<unsigned char>(i * 31);
    return pixels;
}

// A camera's JPEG: EXIF (either byte order), XMP and a colour profile.
std::string CameraJpeg(bool little, lf::Maker maker = lf::Maker::Canon) {
    // Each segment string starts with its marker byte: 0xE1 for EXIF and XMP, 0xE2 for the colour
    // profile. The payload follows with its identifying prefix; the ICC prefix ends with part 1 of
    // 1.
    JpegEncodeSettings settings;
    settings.segments = {
        std::string(1, char(0xE1)) + std::string("Exif\0\0", 6) + lf::CameraExif(little, maker),
        std::string(1, char(0xE1)) + std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
            lf::CameraXmp(),
        std::string(1, char(0xE2)) + std::string("ICC_PROFILE\0\x01\x01", 14) + lf::ColourProfile(),
    };
    std::string out, why;
    // A failed encode is recorded against the calling test, but the helper still returns whatever
    // is in out.
    EXPECT_TRUE(EncodeJpeg(Picture(32, 24), settings, out, why)) << why;
    return out;
}

// The length counts only the data, while the CRC covers the type and the data together, as PNG
// requires.
std::string Chunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    return Be32(uint32_t(data.size())) + typed +
           Be32(uint32_t(
               crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// compressBound gives the worst-case output size, compress2 lowers length to the real size, and
// the resize trims the buffer to it.
std::string Deflated(const std::string& text) {
    uLongf length = compressBound(uLong(text.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length,
              reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9);
    out.resize(length);
    return out;
}

// The image library's way of keeping a raw profile as text.
std::string RawProfile(const std::string& name, const std::string& bytes) {
    // Layout: newline, name, newline, byte count in decimal, newline, then two lowercase hex
    // digits per byte with a line break after every 36 bytes. For 40 bytes, the break comes after
    // byte 35.
    static const char kHex[] = "0123456789abcdef";
    std::string text = "\n" + name + "\n" + std::to_string(bytes.size()) + "\n";
    for (size_t i = 0; i < bytes.size(); ++i) {
        text += kHex[static_cast<unsigned char>(bytes[i]) >> 4];
        text += kHex[static_cast<unsigned char>(bytes[i]) & 15];
        if (i % 36 == 35) text += '\n';
    }
    return text + "\n";
}

// A PNG carrying the metadata in the chunks writers use: `chunks` go right
// after IHDR.
std::string CameraPng(const std::function<std::string()>& chunks) {
    // 8×6 pixels at 4 bytes each gives 192 bytes.
    std::vector<unsigned char> rgba(8 * 6 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 13);
    std::vector<unsigned char> png;
    EXPECT_EQ(lodepng::encode(png, rgba, 8, 6), 0u);
    std::string bytes(png.begin(), png.end());
    // Offset 33 is the 8-byte signature plus IHDR's 25 bytes (length 4, type 4, data 13, CRC 4),
    // so IHDR stays the first chunk.
    bytes.insert(8 + 25, chunks());  // signature, then IHDR (13 bytes of data)
    return bytes;
}

// Each field holds what the image library reports for one EXIF attribute; an absent attribute
// gives an empty string.
struct Facts {
    std::string orientation, captured, latitude, serial;
};

Facts Read(const std::string& bytes) {
    Magick::Image image;
    image.read(Magick::Blob(bytes.data(), bytes.size()));
    return {image.attribute("exif:Orientation"), image.attribute("exif:DateTimeOriginal"),
            image.attribute("exif:GPSLatitude"), image.attribute("exif:BodySerialNumber")};
}

bool Holds(const std::string& bytes, const std::string& part) {
    return bytes.find(part) != std::string::npos;
}

// What a reader of the file's metadata gets: a JPEG as it is; a PNG's chunks
// with compressed text inflated and raw profiles decoded from hex.
std::string Readable(const std::string& bytes) {
    // A JPEG is searched as raw bytes, since its EXIF and XMP are stored uncompressed.
    if (!bytes.starts_with("\x89PNG")) return bytes;
    std::string all;
    // Each chunk needs 12 bytes besides its data (length, type, CRC), so a trailing fragment
    // shorter than that ends the walk.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const size_t length = size_t{p[0]} << 24 | size_t{p[1]} << 16 | size_t{p[2]} << 8 | p[3];
        const std::string type = bytes.substr(at + 4, 4);
        std::string data = bytes.substr(at + 8, length);
        at += 12 + length;
        // zTXt holds a keyword, a NUL and one compression-method byte before the zlib stream,
        // hence nul + 2. The keyword and its NUL are kept, so the raw-profile check below still
        // sees the name. Inflated text is capped at 1 MiB.
        if (type == "zTXt") {
            const size_t nul = data.find('\0');
            std::string text(1 << 20, '\0');
            uLongf size = text.size();
            const std::string packed = data.substr(nul + 2);
            uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                       reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size()));
            text.resize(size);
            data = data.substr(0, nul + 1) + text;
        }
        if (data.starts_with("Raw profile type")) {
            std::string decoded;
            // Hex starts at the third newline: the one after the keyword's NUL, then the one after
            // the profile name, then the one after the byte count.
            const size_t hex = data.find('\n', data.find('\n', data.find('\n') + 1) + 1);
            for (size_t i = hex; i + 1 < data.size(); ++i) {
                // Line breaks inside the hex are skipped. Each hex digit found starts a pair, and
                // the extra ++i steps over the pair's second digit.
                if (!std::isxdigit(static_cast<unsigned char>(data[i]))) continue;
                decoded += char(std::stoi(data.substr(i, 2), nullptr, 16));
                ++i;
            }
            // The decoded bytes replace the whole chunk data, keyword included.
            data = decoded;
        }
        all += data;
    }
    return all;
}

}  // namespace

TEST(LocationStrip, GpsAndSerialsGoOrientationTimeProfileAndPixelsStay) {
    PrepareProcessForImages();
    ASSERT_TRUE(StartImageLibrary());
    const std::string exifLe = lf::CameraExif(true);
    const std::string exifBe = lf::CameraExif(false);
    const lf::TiffBuilder le(true), be(false);
    const struct {
        const char* name;
        std::string bytes;
        // Only the JPEG cases are read back through the image library; the PNG cases are checked
        // by the byte searches alone.
        bool checkByLibrary;      // the image library reads this EXIF carrier
        // A Canon note stores the serial as a 32-bit number in the file's byte order, so the
        // expected bytes depend on endianness. A Nikon note stores it as text.
        std::string makerSerial;  // the maker note's serial as stored
    } cases[] = {
        {"jpeg, little-endian EXIF", CameraJpeg(true), true, le.U32(lf::kMakerSerial)},
        {"jpeg, big-endian EXIF", CameraJpeg(false), true, be.U32(lf::kMakerSerial)},
        {"jpeg, Nikon maker note", CameraJpeg(true, lf::Maker::Nikon), true, lf::kNikonSerial},
        {"jpeg, Nikon maker note, big-endian", CameraJpeg(false, lf::Maker::Nikon), true,
         lf::kNikonSerial},
        {"png, eXIf and XMP text", CameraPng([&] {
             // The 22 bytes are the 17-character keyword, its NUL, compression flag and method 0,
             // and empty language and translated-keyword fields, each ended by NUL.
             return Chunk("eXIf", exifLe) +
                    Chunk("iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) + lf::CameraXmp());
         }),
         false, le.U32(lf::kMakerSerial)},
        {"png, compressed raw profiles", CameraPng([&] {
             // 23 bytes are the 21-character keyword, its NUL and compression method 0. The
             // profile hex-encodes "Exif\0\0" followed by the big-endian TIFF block.
             return Chunk("zTXt",
                          std::string("Raw profile type exif\0\0", 23) +
                              Deflated(RawProfile("exif", std::string("Exif\0\0", 6) + exifBe))) +
                    Chunk("tEXt", std::string("Raw profile type xmp\0", 21) +
                                      RawProfile("xmp", lf::CameraXmp()));
         }),
         false, be.U32(lf::kMakerSerial)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string stripped = c.bytes;
        ASSERT_TRUE(StripLocation(stripped));
        if (c.checkByLibrary) {
            const Facts before = Read(c.bytes);
            const Facts after = Read(stripped);
            // The original must carry both facts; otherwise the empty results after stripping
            // would prove nothing.
            ASSERT_FALSE(before.latitude.empty());
            ASSERT_FALSE(before.serial.empty());
            EXPECT_EQ(after.latitude, "");
            EXPECT_EQ(after.serial, "");
            EXPECT_EQ(after.orientation, "6");
            EXPECT_EQ(after.captured, lf::kCaptured);
        }
        // Whatever carries them, the facts are gone from the metadata; what
        // stays is still there.
        const std::string had = Readable(c.bytes);
        const std::string has = Readable(stripped);
        // The rational byte run 48/1, 51/ is the start of the latitude, searched for in both byte
        // orders, as is the Canon serial.
        for (const std::string& gone :
             {std::string(lf::kSerial), std::string(lf::kNikonSerial),
              std::string(lf::kLatitudeText), std::string("GPSAltitude"),
              le.U32(48) + le.U32(1) + le.U32(51), be.U32(48) + be.U32(1) + be.U32(51),
              le.U32(lf::kMakerSerial), be.U32(lf::kMakerSerial)}) {
            EXPECT_FALSE(Holds(has, gone)) << ::testing::PrintToString(gone);
        }
        // These checks on the original show that the search reaches inside every carrier, decoded
        // PNG text included.
        EXPECT_TRUE(Holds(had, lf::kSerial));
        EXPECT_TRUE(Holds(had, c.makerSerial));
        for (const std::string& kept :
             {std::string(lf::kCaptured), std::string("xmp:CreateDate='2024-05-01T10:20:30'"),
              le.U16(0x0112) + le.U16(3) + le.U32(1) + le.U16(6),
              be.U16(0x0112) + be.U16(3) + be.U32(1) + be.U16(6)}) {
            // Compared with the original because some facts appear in one carrier only. The
            // orientation entry (tag 0x0112, SHORT, count 1, value 6) exists in just one byte
            // order per file.
            EXPECT_EQ(Holds(has, kept), Holds(had, kept));
        }
        EXPECT_TRUE(Holds(has, lf::kCaptured));

        Magick::Image before, after;
        before.read(Magick::Blob(c.bytes.data(), c.bytes.size()));
        after.read(Magick::Blob(stripped.data(), stripped.size()));
        EXPECT_EQ(after.iccColorProfile().length(), before.iccColorProfile().length());
        EXPECT_TRUE(after.compare(before)) << "the pixels changed";
        // Only the JPEG inputs start with 0xFF.
        if (c.bytes[0] == char(0xFF)) {
            // In place: only metadata bytes differ, the profile is the same.
            EXPECT_EQ(stripped.size(), c.bytes.size());
            EXPECT_TRUE(Holds(stripped, lf::ColourProfile()));
        }
        // Stripping again changes nothing.
        std::string again = stripped;
        ASSERT_TRUE(StripLocation(again));
        EXPECT_EQ(again, stripped);
    }
}

// Metadata that lies about its own layout is left as far as it cannot be
// followed, never read or written outside the file.
TEST(LocationStrip, BrokenMetadataIsNoHarm) {
    const std::string exif = lf::CameraExif(true);
    // Each cut truncates the TIFF block. size − 9 ends halfway through the 18-byte Canon maker
    // note at the very end.
    for (size_t cut : {size_t{6}, size_t{20}, size_t{60}, size_t{120}, exif.size() - 9}) {
        SCOPED_TRACE(cut);
        JpegEncodeSettings settings;
        settings.segments = {std::string(1, char(0xE1)) + std::string("Exif\0\0", 6) +
                             exif.substr(0, cut)};
        std::string jpeg, why;
        ASSERT_TRUE(EncodeJpeg(Picture(8, 8), settings, jpeg, why)) << why;
        std::string stripped = jpeg;
        EXPECT_TRUE(StripLocation(stripped));
        EXPECT_EQ(stripped.size(), jpeg.size());
    }
    // A directory pointer aimed at itself, counts past the end.
    std::string loop = lf::CameraExif(true);
    // Offset 8 is IFD0's entry count; 0xFFFF entries would need 786,420 bytes of entries.
    loop.replace(8, 2, std::string("\xFF\xFF", 2));
    // Only SOI, the APP1 segment and EOI, with no image data, and stripping still reports success.
    std::string bytes = "\xFF\xD8" + Segment(0xE1, std::string("Exif\0\0", 6) + loop) + "\xFF\xD9";
    EXPECT_TRUE(StripLocation(bytes));

    // Neither JPEG nor PNG, so both calls refuse and the bytes stay as they were.
    std::string other = "GIF89a and so on";
    EXPECT_FALSE(CanStripLocation(other));
    EXPECT_FALSE(StripLocation(other));
    EXPECT_EQ(other, "GIF89a and so on");
}
