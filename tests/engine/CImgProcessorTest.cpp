#include <Magick++.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/IMessageTarget.h"
#include "engine/CImgProcessor.h"
#include "engine/ImageWriters.h"
#include "model/CImgItemList.h"
#include "model/ImgItem.h"
#include "model/ImgSettings.h"
#include "tests/engine/EngineTestSupport.h"

using namespace enginetest;

namespace {

struct Message {
    unsigned id;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

class RecordingWindow : public IMessageTarget {
public:
    std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        messages.push_back({msg, wParam, lParam});
        return 0;
    }
    std::vector<Message> messages;
};

class ProcessorTest : public DataHomeTest {
protected:
    void SetUp() override {
        processor.itemList = &list;
        processor.target = &window;
        settings.operation = Operation::Zip;
    }

    ImgItem MakeItem(const std::string& src, uint64_t fileSize, bool isPng) {
        ImgItem item;
        item.srcPath = Utf82Unicode(src);
        item.tempCopyPath =
            Utf82Unicode((DataTempDir() / (std::string("t") + (isPng ? ".png" : ".jpg"))).string());
        item.fileSize = fileSize;
        item.isPng = isPng ? 1 : 0;
        return item;
    }
    int Add(const ImgItem& item) {
        list.Add(item);
        return list.Count() - 1;
    }

    CImgItemList list;
    RecordingWindow window;
    CImgProcessor processor;
    ImgSettings settings;
    TempDir dir;
};

}  // namespace

TEST(ImgSettings, ComparisonIgnoresPreviewModeAndExportIndex) {
    ImgSettings a, b;
    EXPECT_EQ(a.effectLevel, 5);
    EXPECT_EQ(a.operation, Operation::Convert);
    EXPECT_EQ(a.exportIndex, -1);
    b.previewMode = 1;
    b.exportIndex = 3;
    EXPECT_TRUE(a == b);
    for (auto change : std::vector<void (*)(ImgSettings&)>{
             [](ImgSettings& s) { s.effectLevel = 6; },
             [](ImgSettings& s) { s.operation = Operation::Zip; },
             [](ImgSettings& s) { s.srcPath = L"a"; }, [](ImgSettings& s) { s.previewPath = L"p"; },
             [](ImgSettings& s) { s.outputDir = L"/o/"; },
             [](ImgSettings& s) { s.useOutputDir = 1; }}) {
        ImgSettings c;
        change(c);
        EXPECT_FALSE(a == c);
    }
}

TEST_F(ProcessorTest, StartsIdleAndWorkCopyFollowsTheSourceKind) {
    EXPECT_FALSE(processor.running.load());
    EXPECT_EQ(processor.previewBusy.load(), 0);

    Save(MakePhoto(50, 40), "BMP", dir.File("photo.bmp"));
    Save(MakeStripes(50, 40, 5), "PNG", dir.File("flat.png"));
    std::wstring jpgWork = processor.PrepareWorkCopy(MakeItem(dir.File("photo.bmp"), 1, false));
    std::wstring pngWork = processor.PrepareWorkCopy(MakeItem(dir.File("flat.png"), 1, true));
    EXPECT_TRUE(IsJpegData(Unicode2Utf8(jpgWork)));
    EXPECT_TRUE(IsPngData(Unicode2Utf8(pngWork)));
    // A name already taken gets the next free one.
    std::wstring again = processor.PrepareWorkCopy(MakeItem(dir.File("photo.bmp"), 1, false));
    EXPECT_NE(again, jpgWork);
    EXPECT_TRUE(IsJpegData(Unicode2Utf8(again)));
}

// The batch replaces a result that is not smaller (equal included) with the
// working copy and reports the source's size.
TEST_F(ProcessorTest, ResultNotSmallerIsReplacedByTheWorkingCopy) {
    Save(MakePhoto(120, 90), "JPEG", dir.File("work.jpg"), 92);
    const std::string work = ReadAll(dir.File("work.jpg"));

    int probe = Add(MakeItem(dir.File("src.jpg"), 50000000, false));
    ASSERT_EQ(processor.CompressItem(list.At(probe), settings, dir.WFile("work.jpg"),
                                     dir.WFile("probe.jpg"), probe),
              1);
    const uint32_t resultSize = FileSize(dir.File("probe.jpg"));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].id, kmsg::SizeKnown);
    EXPECT_EQ(window.messages[0].wParam, static_cast<std::uintptr_t>(probe));
    EXPECT_EQ(window.messages[0].lParam, static_cast<std::intptr_t>(resultSize));

    struct Case {
        const char* out;
        uint64_t fileSize;
        bool replaced;
    } cases[] = {{"equal.jpg", resultSize, true},
                 {"smaller.jpg", resultSize + 1, false},
                 // A source of 4 GiB and more is no small one.
                 {"huge.jpg", (uint64_t{1} << 32) + resultSize, false}};
    for (const auto& c : cases) {
        window.messages.clear();
        ImgItem item = MakeItem(dir.File("src.jpg"), c.fileSize, false);
        int index = Add(item);
        EXPECT_EQ(
            processor.CompressItem(item, settings, dir.WFile("work.jpg"), dir.WFile(c.out), index),
            1);
        EXPECT_EQ(ReadAll(dir.File(c.out)) == work, c.replaced) << c.out;
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0].lParam,
                  static_cast<std::intptr_t>(c.replaced ? c.fileSize : resultSize));
    }
}

// The working copy is encoded the quick way; when it has to take the
// output's place, the output is what the library's default conversion of the
// source writes. A working copy made elsewhere is copied as it is.
TEST_F(ProcessorTest, WorkingCopyInTheOutputsPlaceIsTheDefaultConversion) {
    Save(MakePhoto(90, 60), "PNG", dir.File("src.png"));
    Save(MakePhoto(90, 60, 5), "BMP", dir.File("src.bmp"));
    for (bool isPng : {true, false}) {
        const std::string src = dir.File(isPng ? "src.png" : "src.bmp");
        const std::string ext = isPng ? ".png" : ".jpg";
        const std::string reference = dir.File("reference" + ext);
        // A PNG carries the time it was written; a JPEG must match byte for byte.
        auto bytes = [isPng](const std::string& path) {
            return isPng ? WithoutTimeChunk(ReadAll(path)) : ReadAll(path);
        };
        ASSERT_EQ(ConvertFormat(isPng ? 2 : 0, Utf82Unicode(src), Utf82Unicode(reference)), 1);
        ImgItem item = MakeItem(src, 1, isPng);  // nothing is smaller than 1 byte
        int index = Add(item);

        WorkCopy work = processor.MakeWorkCopy(item);
        EXPECT_NE(bytes(work.path.Bytes()), bytes(reference));
        const std::string out = dir.File("out" + ext);
        ASSERT_TRUE(processor.Compress(item, settings, work, Utf82Unicode(out), index).ok);
        EXPECT_EQ(bytes(out), bytes(reference)) << ext;
        // The path road's working copy is the library's default conversion.
        const std::wstring plain = processor.PrepareWorkCopy(item);
        EXPECT_EQ(bytes(Unicode2Utf8(plain)), bytes(reference)) << ext;

        const std::string other = dir.File("other-work" + ext), out2 = dir.File("out2" + ext);
        Save(MakePhoto(30, 20, 7), isPng ? "PNG" : "JPEG", other);
        ASSERT_EQ(
            processor.CompressItem(item, settings, Utf82Unicode(other), Utf82Unicode(out2), index),
            1);
        EXPECT_EQ(ReadAll(out2), ReadAll(other)) << ext;
    }
}

TEST_F(ProcessorTest, PngWriterFailureGivesZeroAndNoReport) {
    // The palette PNG cannot be written into a missing folder (result 0), so
    // the PNG writer runs, and it throws for the same reason.
    std::vector<unsigned char> noise(64 * 64 * 3);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    Save(Magick::Image(64, 64, "RGB", Magick::CharPixel, noise.data()), "PNG",
         dir.File("noise.png"));
    ImgItem item = MakeItem(dir.File("src.png"), 50000000, true);
    int index = Add(item);
    testing::internal::CaptureStderr();
    WorkCopy work = WorkCopyAt(FilePath::FromBytes(dir.File("noise.png")), true);
    const CompressResult result =
        processor.Compress(item, settings, work, dir.WFile("missing/out.png"), index);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(err, "");
    // The reason travels with the result instead of to stderr.
    EXPECT_EQ(Unicode2Utf8(result.failure),
              "unable to open '" + dir.File("missing/out.png") + "': No such file or directory");
    EXPECT_EQ(processor.CompressItem(item, settings, dir.WFile("noise.png"),
                                     dir.WFile("missing/out.png"), index),
              0);
}

// A working copy the library cannot read leaves nothing to write: that is a
// failed image, not an empty output reported as a success, and no empty file
// is left in the output folder.
TEST_F(ProcessorTest, NothingWrittenIsAFailureAndLeavesNoEmptyFiles) {
    for (bool isPng : {false, true}) {
        const std::string work = dir.File(isPng ? "work.png" : "work.jpg");
        const fs::path outDir = dir.path() / (isPng ? "out-png" : "out-jpg");
        const std::string out = (outDir / (isPng ? "photo.png" : "photo.jpg")).string();
        fs::create_directories(outDir);
        WriteAll(work, "");
        WriteAll(out, "");  // reserved by the batch
        ImgItem item = MakeItem(dir.File("src"), 100000, isPng);
        int index = Add(item);
        EXPECT_EQ(
            processor.CompressItem(item, settings, Utf82Unicode(work), Utf82Unicode(out), index), 0)
            << isPng;
        EXPECT_TRUE(window.messages.empty()) << isPng;
        EXPECT_TRUE(fs::is_empty(outDir)) << isPng;
    }
}

// A PNG source's working copy may be a stand-in without the source's
// metadata; wherever a library writer reads the working copy (JPEG data when
// the palette saves too little, the library's PNG when the quantizer misses
// its quality), the output is what the library's own working copy gives,
// comment included.
TEST_F(ProcessorTest, StandInWorkingCopyGivesTheLibrarysOutputs) {
    const std::string comment = "taken on the ridge";
    Magick::Image smooth = MakePhoto(90, 60);
    smooth.comment(comment);
    Save(smooth, "PNG", dir.File("smooth.png"));
    // Random samples: no palette of 256 colours reaches the quality asked.
    std::mt19937 rng(5);
    std::vector<unsigned char> noise(64 * 64 * 3);
    for (unsigned char& sample : noise) sample = static_cast<unsigned char>(rng());
    Magick::Image noisy(64, 64, "RGB", Magick::CharPixel, noise.data());
    noisy.comment(comment);
    Save(noisy, "PNG", dir.File("noisy.png"));
    // The noisy picture's size is set far above its file's, so that its
    // result is kept rather than replaced by the working copy.
    struct Case {
        const char* source;
        int level;
        uint32_t fileSize;  // 0: the file's own
        bool jpegData;      // JPEG data under the .png name, else the library's PNG
    } cases[] = {{"smooth.png", 5, 0, true}, {"noisy.png", 0, 50000000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        settings.effectLevel = c.level;
        const std::string src = dir.File(c.source);
        ImgItem item = MakeItem(src, c.fileSize != 0 ? c.fileSize : FileSize(src), true);
        const int index = Add(item);

        WorkCopy work = processor.MakeWorkCopy(item);
        ASSERT_TRUE(work.standIn);
        ASSERT_EQ(ReadAll(work.path.Bytes()).find(comment), std::string::npos);
        const std::string out = dir.File("out.png");
        ASSERT_TRUE(processor.Compress(item, settings, work, Utf82Unicode(out), index).ok);

        const std::string libraryWork = dir.File("library-work.png");
        ASSERT_TRUE(WriteCopy(2, FilePath::FromBytes(src), FilePath::FromBytes(libraryWork),
                              CopyEncoding::Quick)
                        .written);
        const std::string reference = dir.File("reference.png");
        ASSERT_EQ(processor.CompressItem(item, settings, Utf82Unicode(libraryWork),
                                         Utf82Unicode(reference), index),
                  1);
        EXPECT_EQ(IsJpegData(out), c.jpegData);
        EXPECT_NE(ReadAll(out).find(comment), std::string::npos);
        EXPECT_EQ(WithoutTimeChunk(ReadAll(out)), WithoutTimeChunk(ReadAll(reference)));
    }
}

// JPEG keeps no transparency. A WebP, GIF, TIFF or ICO with a clear ground
// becomes a JPEG whose formerly clear pixels are white (they used to come out
// black, and a dark logo vanished into them), in the batch's output, in the
// working copy that takes its place, and in the estimator's measure.
TEST_F(ProcessorTest, TransparentSourceBecomesJpegOnWhite) {
    // Left half clear (its colour black), right half opaque dark blue.
    std::vector<unsigned char> rgba(40 * 30 * 4, 0);
    for (size_t y = 0; y < 30; ++y) {
        for (size_t x = 20; x < 40; ++x) {
            unsigned char* p = &rgba[(y * 40 + x) * 4];
            p[0] = 10, p[1] = 20, p[2] = 90, p[3] = 255;
        }
    }
    const Magick::Image logo(40, 30, "RGBA", Magick::CharPixel, rgba.data());
    auto brightness = [](const std::string& jpeg, size_t x, size_t y) {
        Magick::Image image;
        image.read(jpeg);
        const Magick::ColorRGB c = image.pixelColor(x, y);
        return (c.red() + c.green() + c.blue()) / 3;
    };
    for (const char* format : {"WEBP", "GIF", "TIFF", "ICO"}) {
        SCOPED_TRACE(format);
        const std::string src = dir.File(std::string("logo.") + format);
        Save(logo, format, src);
        for (uint32_t fileSize : {50000000u, 1u}) {  // kept, or the working copy in its place
            window.messages.clear();
            ImgItem item = MakeItem(src, fileSize, false);
            const int index = Add(item);
            WorkCopy work = processor.MakeWorkCopy(item);
            const std::string out = dir.File("logo-out.jpg");
            ASSERT_TRUE(processor.Compress(item, settings, work, Utf82Unicode(out), index).ok);
            ASSERT_TRUE(IsJpegData(out));
            EXPECT_GT(brightness(out, 5, 15), 0.95) << fileSize;
            EXPECT_LT(brightness(out, 35, 15), 0.3) << fileSize;
        }
        CImgCompressor estimator(&list);
        estimator.SetLevelFactor(CImgCompressor::EstimateFactor(5));
        const std::string scratch = dir.File("logo-estimate.jpg");
        const int index = Add(MakeItem(src, 50000000, false));
        estimator.CompressForEstimate(index, Utf82Unicode(src), Utf82Unicode(scratch));
        ASSERT_TRUE(IsJpegData(scratch));
        EXPECT_GT(brightness(scratch, 5, 15), 0.95);
    }
}
