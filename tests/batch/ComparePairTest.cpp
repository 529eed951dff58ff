// The compare window's result, made the batch's way in a scratch folder: the
// bytes a run writes, both pictures decoded, the score, and nothing left
// behind; never-larger and a result that cannot be made.

#include <Magick++.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "base/FilePath.h"
#include "batch/BuildItem.h"
#include "batch/CBatchRun.h"
#include "batch/ComparePair.h"
#include "engine/CImgProcessor.h"
#include "engine/ItemLoader.h"
#include "model/CImgItemList.h"
#include "platform/CAppPath.h"
#include "tests/engine/ImageLibraryTest.h"

namespace fs = std::filesystem;

namespace {

std::wstring NameOf(const std::wstring& path) { return path.substr(path.rfind(L'/') + 1); }

class ComparePairTest : public ImageLibraryTest {
protected:
    void SetUp() override {
        ImageLibraryTest::SetUp();
        if (HasFatalFailure()) return;
        for (const std::wstring& folder : {CAppPath::GetTempDir(), CAppPath::GetZipDir()})
            ASSERT_TRUE(CAppPath::EnsureDir(folder));
        scratch_ = (dir_ / "scratch").wstring();
        fs::create_directories(dir_ / "scratch");
        fs::create_directories(dir_ / "out");
        settings_.operation = Operation::Zip;
        settings_.effectLevel = 30;
    }

    ImgItem Loaded(const fs::path& path) {
        ImgItem item = BuildItem(path.wstring(), CAppPath::GetTempDir());
        EXPECT_TRUE(LoadItem(item, nullptr)) << path;
        return item;
    }
    // What a run writes for the entry with the same settings.
    BatchImageResult Run(const ImgItem& item) {
        CImgItemList list;
        list.Add(item);
        ImgSettings run = settings_;
        run.outputDir = (dir_ / "out").wstring();
        CImgProcessor processor;
        return RunBatchImage(0, run, list, processor, nullptr);
    }
    bool ScratchEmpty() const { return fs::is_empty(dir_ / "scratch"); }

    std::wstring scratch_;
    ImgSettings settings_;
};

TEST_F(ComparePairTest, ShowsTheBytesARunWritesAndScoresThem) {
    struct Case {
        const char* name;
        bool neverLarger;
        double low, high;  // the score's range
    };
    // A noisy photo loses fine structure in the JPEG; a one-pixel PNG that
    // nothing makes smaller is kept as it is with never-larger (identical).
    for (const Case& c : {Case{"noisy.jpg", false, 0.3, 0.97}, Case{"dot.png", true, 1.0, 1.0}}) {
        SCOPED_TRACE(c.name);
        const fs::path source = dir_ / c.name;
        if (c.neverLarger) {
            Magick::Image dot(Magick::Geometry(1, 1), Magick::Color("navy"));
            dot.defineValue("png", "exclude-chunks", "all");
            dot.write(source.string());
        } else {
            Magick::Image photo(Magick::Geometry(320, 240), Magick::Color("olive"));
            photo.addNoise(Magick::GaussianNoise);
            photo.quality(97);
            photo.write(source.string());
        }
        settings_.neverLarger = c.neverLarger;
        const ImgItem item = Loaded(source);
        ComparePair pair = MakeComparePair(item, settings_, scratch_);
        ASSERT_TRUE(pair.Ok()) << FilePath::FromWide(pair.error).Bytes();
        const BatchImageResult written = Run(item);
        ASSERT_TRUE(written.ok);
        EXPECT_EQ(pair.resultBytes, written.outSize);
        EXPECT_EQ(pair.sourceBytes, fs::file_size(source));
        // The output folder's name rules apply in the scratch folder too.
        EXPECT_EQ(NameOf(pair.resultPath), NameOf(written.outPath));
        EXPECT_EQ(pair.result.width, item.width);
        EXPECT_EQ(pair.source.rgba.size(), size_t{item.width} * item.height * 4);

        const std::optional<double> score = ScoreComparePair(pair);
        ASSERT_TRUE(score);
        EXPECT_GE(*score, c.low);
        EXPECT_LE(*score, c.high);
        DropComparePair(pair);
        EXPECT_TRUE(ScratchEmpty());
    }
}

TEST_F(ComparePairTest, SaysWhyWhenNoResultCanBeMade) {
    const fs::path photo = dir_ / "photo.jpg";
    Magick::Image(Magick::Geometry(64, 48), Magick::Color("teal")).write(photo.string());

    ImgItem notLoaded = BuildItem(photo.wstring(), CAppPath::GetTempDir());
    ComparePair pair = MakeComparePair(notLoaded, settings_, scratch_);
    EXPECT_FALSE(pair.Ok());
    EXPECT_FALSE(ScoreComparePair(pair));

    // Loaded, then replaced by something that is no picture.
    ImgItem gone = Loaded(photo);
    fs::resize_file(photo, 10);
    pair = MakeComparePair(gone, settings_, scratch_);
    EXPECT_FALSE(pair.Ok());
    EXPECT_TRUE(pair.resultPath.empty());
    EXPECT_FALSE(ScoreComparePair(pair));
    DropComparePair(pair);
    EXPECT_TRUE(ScratchEmpty());
}

}  // namespace
