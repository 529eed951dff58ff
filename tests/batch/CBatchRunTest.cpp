/*
 * Runs RunBatch on real images made with the image library. RecordingWindow stands in for the
 * window: it logs the messages the run sends, and it can clear the processor's running flag after
 * a chosen image, as a stop button would. The fixture wires the list, processor and window
 * together and writes noisy pictures into src. Outputs lists what landed in out. Tests check the
 * stop point, the message order, a failing entry, a one-entry export and a run stopped before it
 * began.
 */
#include <Magick++.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/IMessageTarget.h"
#include "base/Text.h"
#include "batch/BuildItem.h"
#include "batch/CBatchRun.h"
#include "batch/OutputPath.h"
#include "engine/CImgProcessor.h"
#include "engine/MagickSetup.h"
#include "model/CImgItemList.h"
#include "tests/engine/ImageLibraryTest.h"
#include "tests/platform/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Records the run's messages; can stop the run when an image is done, as the
// window's stop button does.
class RecordingWindow : public IMessageTarget {
public:
    // ItemLoaded's wParam points to a path string and ErrorText's to a wide C string; error texts
    // go only into `errors`, while every other message is logged with its wParam as an int.
    std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (msg == kmsg::ItemLoaded)
            loaded.push_back(*reinterpret_cast<const std::wstring*>(wParam));
        if (msg == kmsg::ErrorText) errors.emplace_back(reinterpret_cast<const wchar_t*>(wParam));
        // Clearing `running` on the chosen ImageDone is how the test stops the batch after that
        // image.
        if (msg == kmsg::ImageDone && processor && static_cast<int>(wParam) == stopAfter)
            processor->running = false;
        if (msg != kmsg::ErrorText) messages.emplace_back(msg, static_cast<int>(wParam));
        (void)lParam;
        return 0;
    }

    std::vector<std::pair<unsigned, int>> messages;
    std::vector<std::wstring> loaded;
    std::vector<std::wstring> errors;
    CImgProcessor* processor = nullptr;
    int stopAfter = -1;
};

class BatchRunTest : public ImageLibraryTest {
protected:
    // The base may fail fatally (no image library), so the rest is skipped then. `running` must
    // start true, or RunBatch does nothing, as the last test shows.
    void SetUp() override {
        ImageLibraryTest::SetUp();
        if (HasFatalFailure()) return;
        fs::create_directories(dir_ / "src");
        fs::create_directories(dir_ / "temp");
        fs::create_directories(dir_ / "out");
        settings_.operation = Operation::Zip;
        settings_.outputDir = (dir_ / "out").wstring();
        processor_.itemList = &list_;
        processor_.target = &window_;
        processor_.running = true;
        window_.processor = &processor_;
    }

    void AddImage(const std::string& name, const char* colour) {
        Magick::Image image(Magick::Geometry(320, 200), Magick::Color(colour));
        image.addNoise(Magick::GaussianNoise);
        const fs::path path = dir_ / "src" / name;
        image.write(path.string());
        // Each item is built with the temp folder as a second argument ending in a slash.
        list_.Add(BuildItem(path.wstring(), (dir_ / "temp").wstring() + L"/"));
    }

    std::vector<std::string> Outputs() const {
        std::vector<std::string> names;
        // Recursive, because outputs are written into a subfolder of out; sorted so the comparison
        // does not depend on directory order.
        for (const auto& e : fs::recursive_directory_iterator(dir_ / "out"))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CImgItemList list_;
    CImgProcessor processor_;
    RecordingWindow window_;
    ImgSettings settings_;
};

}  // namespace

TEST_F(BatchRunTest, StopAfterTheSecondOfFiveImages) {
    for (const char* name : {"a.jpg", "b.png", "c.jpg", "d.jpg", "e.jpg"}) AddImage(name, "olive");
    window_.stopAfter = 1;
    std::wstring lastOutput;

    // stopAfter 1 clears running at image 1's ImageDone, so the count is 2 and c, d and e are
    // never loaded.
    EXPECT_EQ(RunBatch(settings_, &list_, processor_, &window_, &lastOutput), 2);

    EXPECT_EQ(Outputs(), (std::vector<std::string>{"a.jpg", "b.png"}));
    // The last output is b.png in the output subfolder.
    EXPECT_EQ(Unicode2Utf8(lastOutput),
              (dir_ / "out" / Unicode2Utf8(kOutputSubfolder) / "b.png").string());
    const std::vector<std::pair<unsigned, int>> expected = {
        {kmsg::ItemLoaded, 0}, {kmsg::SizeKnown, 0}, {kmsg::ImageDone, 0},
        {kmsg::ItemLoaded, 1}, {kmsg::SizeKnown, 1}, {kmsg::ImageDone, 1},
    };
    // ItemLoaded carries a path, not an index: compare the ids only there.
    ASSERT_EQ(window_.messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(window_.messages[i].first, expected[i].first) << i;
        // ItemLoaded's second field is a pointer cast to int, so only the other messages have
        // their index compared.
        if (expected[i].first != kmsg::ItemLoaded) {
            EXPECT_EQ(window_.messages[i].second, expected[i].second) << i;
        }
    }
    EXPECT_EQ(window_.loaded,
              (std::vector<std::wstring>{list_.At(0).srcPath, list_.At(1).srcPath}));
    EXPECT_TRUE(list_.At(1).loaded);
    EXPECT_FALSE(list_.At(2).loaded);
}

TEST_F(BatchRunTest, AnUnreadableEntryFailsAloneWithoutAnOutputFile) {
    AddImage("good.jpg", "navy");
    // A text file with a .jpg name, placed between two real pictures.
    std::ofstream(dir_ / "src" / "notes.jpg") << "this is text, not a JPEG\n";
    list_.Add(BuildItem((dir_ / "src" / "notes.jpg").wstring(), (dir_ / "temp").wstring() + L"/"));
    AddImage("last.png", "maroon");

    std::vector<BatchImageResult> results;
    BatchObserver observer;
    observer.finished = [&](const BatchImageResult& r) { results.push_back(r); };

    // One failure does not stop the run: the images on either side still give 2 outputs, and each
    // of the 3 entries gets a result.
    EXPECT_EQ(RunBatch(settings_, &list_, processor_, &window_, nullptr, &observer), 2);

    EXPECT_EQ(Outputs(), (std::vector<std::string>{"good.jpg", "last.png"}));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_FALSE(results[1].ok);
    EXPECT_TRUE(results[1].outPath.empty());
    EXPECT_FALSE(results[1].error.empty());
    // The window is told in its language, naming the file; the result keeps
    // the library's reason for a report in a terminal.
    ASSERT_EQ(window_.errors.size(), 1u);
    EXPECT_EQ(window_.errors[0], L"无法载入“notes.jpg”：文件已损坏或不是图片");
    // The window's message differs from the error text kept in the result.
    EXPECT_NE(results[1].error, window_.errors[0]);
    EXPECT_TRUE(results[2].ok);
    EXPECT_GT(results[2].outSize, 0u);
    // The reported size matches the size of the file on disk.
    EXPECT_EQ(results[2].outSize, fs::file_size(Unicode2Utf8(results[2].outPath)));
    // Every image, failed or not, is reported done.
    int done = 0;
    for (const auto& m : window_.messages) done += m.first == kmsg::ImageDone;
    // The failed image also gets its ImageDone, so 3 are sent.
    EXPECT_EQ(done, 3);
}

TEST_F(BatchRunTest, ExportsOnlyTheChosenEntry) {
    for (const char* name : {"one.jpg", "two.jpg", "three.jpg"}) AddImage(name, "teal");
    // exportIndex 1 selects only the second of the three entries.
    settings_.exportIndex = 1;
    EXPECT_EQ(RunBatch(settings_, &list_, processor_, &window_), 1);
    EXPECT_EQ(Outputs(), std::vector<std::string>{"two.jpg"});
}

TEST_F(BatchRunTest, NothingRunsWhenStoppedBeforeTheStart) {
    AddImage("one.jpg", "teal");
    // Cleared before the call, so no image is processed, no file is written and no message is
    // sent.
    processor_.running = false;
    EXPECT_EQ(RunBatch(settings_, &list_, processor_, &window_), 0);
    EXPECT_TRUE(Outputs().empty());
    EXPECT_TRUE(window_.messages.empty());
}
