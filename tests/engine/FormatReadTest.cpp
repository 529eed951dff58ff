// Every accepted extension either reads with this machine's decoders or
// fails cleanly with an error text. Samples are written by the image library
// itself where it can write the format; the rest get a junk file, which must
// be refused, not crash or hang.

#include <Magick++.h>
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>

#include "engine/FormatTables.h"
#include "engine/SafeImageReader.h"
#include "tests/engine/CameraRawTestDng.h"
#include "tests/engine/EngineTestSupport.h"

using namespace enginetest;

namespace {

// The format the library writes a sample in, per extension; absent = it cannot.
const std::map<std::string, std::string>& SampleWriter() {
    // Function-local static, so the table is built once on first call and shared by every later
    // call. An extension missing from it gets a hand-made sample or the junk file below.
    static const std::map<std::string, std::string> table = {
        {"jpg", "JPEG"},    {"jpeg", "JPEG"},   {"png", "PNG"},     {"png8", "PNG8"},
        {"png24", "PNG24"}, {"png32", "PNG32"}, {"png48", "PNG48"}, {"png64", "PNG64"},
        {"gif", "GIF"},     {"bmp", "BMP"},     {"dib", "BMP"},     {"pcx", "PCX"},
        {"dcx", "DCX"},     {"tiff", "TIFF"},   {"tif", "TIFF"},    {"ptif", "PTIF"},
        {"tga", "TGA"},     {"psd", "PSD"},     {"psb", "PSB"},     {"ico", "ICO"},
        {"cur", "CUR"},     {"hdr", "HDR"},     {"heic", "HEIC"},   {"aai", "AAI"},
        {"art", "ART"},     {"cals", "CALS"},   {"dds", "DDS"},     {"dpx", "DPX"},
        {"exr", "EXR"},     {"fax", "FAX"},     {"fits", "FITS"},   {"hrz", "HRZ"},
        {"jng", "JNG"},     {"j2c", "J2C"},     {"j2k", "J2K"},     {"miff", "MIFF"},
        {"mng", "MNG"},     {"mpc", "MPC"},     {"mtv", "MTV"},     {"otb", "OTB"},
        {"pam", "PAM"},     {"pbm", "PBM"},     {"pcd", "PCD"},     {"pcds", "PCDS"},
        {"pgm", "PGM"},     {"pict", "PICT"},   {"pnm", "PNM"},     {"ppm", "PPM"},
        {"sgi", "SGI"},     {"sun", "SUN"},     {"vicar", "VICAR"}, {"viff", "VIFF"},
        {"wbmp", "WBMP"},   {"webp", "WEBP"},   {"xbm", "XBM"},     {"xpm", "XPM"},
    };
    return table;
}

}  // namespace

// Each accepted extension gets exactly one sample file. Its outcome lands in exactly one of three
// sets, so the tally at the end can be checked.
TEST(FormatRead, EveryAcceptedExtensionReadsOrFailsCleanly) {
    // The data home is set and the process prepared before the library starts. A failed start
    // stops the test here, since every Save below needs it.
    DataHome();
    PrepareProcessForImages();
    ASSERT_TRUE(StartImageLibrary());
    TempDir dir;
    std::set<std::string> readable, refused, untried;

    // Only the extension key matters here; the format id is unused.
    for (const auto& [ext, id] : FormatIdByExt()) {
        (void)id;
        const std::string path = dir.File("sample." + ext);
        auto writer = SampleWriter().find(ext);
        bool realSample = false;
        if (writer != SampleWriter().end()) {
            // Each library-written sample is a 40 x 30 stripe picture. A throw stops the whole
            // test and names the extension.
            ASSERT_NO_THROW(Save(MakeStripes(40, 30, 4), writer->second, path)) << ext;
            realSample = true;
        } else if (ext == "svg") {
            // SVG has no writer entry, so a minimal empty document of the same size is written by
            // hand.
            WriteAll(path, "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'/>");
            realSample = true;
        } else if (ext == "dng") {
            ASSERT_TRUE(testdng::WriteDng(path, 40, 30, 1));
            realSample = true;
        } else if (ext == "pfa" && fs::exists("/usr/share/groff/1.22.4/font/devps/freeeuro.pfa")) {
            fs::copy_file("/usr/share/groff/1.22.4/font/devps/freeeuro.pfa", path);
            realSample = true;
        } else {
            // Anything else gets a text line followed by 64 bytes of 0x01.
            WriteAll(path, std::string("not an image at all\n") + std::string(64, '\x01'));
        }

        Magick::Image image;
        std::wstring error;
        bool ok = TryReadImageFile(FilePath::FromBytes(path), image, error);
        if (realSample) {
            // A real sample that fails to read still counts, in `refused`, so the total below
            // stays whole.
            EXPECT_TRUE(ok) << ext << ": " << Unicode2Utf8(error);
            EXPECT_GT(image.columns(), 0u) << ext;
            (ok ? readable : refused).insert(ext);
        } else {
            // Junk must be refused with a non-empty error text, not read as a picture.
            EXPECT_FALSE(ok) << ext << " read junk";
            EXPECT_FALSE(error.empty()) << ext;
            untried.insert(ext);
            std::cout << "  ." << ext << " (no sample here): " << Unicode2Utf8(error) << "\n";
        }
    }
    // Every pass inserts into exactly one set, so the sum is the count of accepted extensions, 80.
    EXPECT_EQ(readable.size() + refused.size() + untried.size(), 80u);
}
