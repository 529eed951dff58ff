#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <map>

#include "batch/BatchOutcome.h"
#include "batch/BuildItem.h"
#include "batch/CBatchTotal.h"
#include "batch/OutputPath.h"
#include "platform/FileSystem.h"
#include "tests/batch/ListFixture.h"

using namespace listtest;

namespace {

class CImgEvtManagerTest : public ListFixture {
protected:
    void AddImages(const std::vector<std::string>& names, size_t width = 160) {
        for (const std::string& name : names) {
            MakeImage(Src(name), width, width * 3 / 4);
            ASSERT_TRUE(ops_->AddFile(WSrc(name)));
        }
    }
    void Settle() {
        ASSERT_TRUE(window_->Pump([&] { return QueueIdle(); }));
        ASSERT_TRUE(window_->Pump([&] { return !estimator_->IsEstimating(); }));
    }
    // As the start button does once the list is not empty and nothing is busy.
    void RunAndWait(int exportIndex = -1) {
        settings_.exportIndex = exportIndex;
        events_->StartBatch(settings_);
        EXPECT_TRUE(estimator_->IsConverting());
        ASSERT_TRUE(window_->Pump([&] {
            return std::count(eventsDone_.begin(), eventsDone_.end(), EventKind::Run) == 1;
        }));
        settings_.exportIndex = -1;
    }
    fs::path OutDir() const { return tmp_ / "out" / Unicode2Utf8(kOutputSubfolder); }
    std::map<std::string, uintmax_t> Outputs() const {
        std::map<std::string, uintmax_t> files;
        if (!fs::exists(tmp_ / "out")) return files;
        for (const auto& e : fs::recursive_directory_iterator(tmp_ / "out"))
            if (e.is_regular_file()) files[e.path().filename().string()] = e.file_size();
        return files;
    }
};

}  // namespace

TEST_F(CImgEvtManagerTest, StoppingAfterTheSecondOfFiveImagesCountsTheRestAsFailed) {
    AddImages({"a.jpg", "b.png", "c.jpg", "d.jpg", "e.jpg"});
    Settle();
    stopAfter_ = 1;
    RunAndWait();

    EXPECT_EQ(outcome_.total, 5);
    EXPECT_EQ(outcome_.done, 2);
    EXPECT_TRUE(outcome_.stopped);
    EXPECT_EQ(imagesDone_, (std::vector<int>{0, 1}));
    const auto outputs = Outputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_GT(outputs.at("a.jpg"), 0u);
    EXPECT_GT(outputs.at("b.png"), 0u);
    const BatchResultView view = MakeResultView(outcome_);
    EXPECT_EQ(view.title, L"导出成功");
    EXPECT_EQ(view.detail, L"成功2个，失败3个");
    EXPECT_TRUE(view.success);
    // The sizes before and after count the two written images only.
    EXPECT_EQ(outcome_.sourceBytes, fs::file_size(Src("a.jpg")) + fs::file_size(Src("b.png")));
    EXPECT_EQ(outcome_.writtenBytes, outputs.at("a.jpg") + outputs.at("b.png"));
    CBatchTotal written;
    written.AddRow(outcome_.sourceBytes, static_cast<int64_t>(outcome_.writtenBytes));
    EXPECT_EQ(view.total, written.Text(CBatchTotal::Kind::Written));
    EXPECT_FALSE(view.total.empty());
    EXPECT_EQ(view.folderToOpen, Utf82Unicode(OutDir().string()));
    EXPECT_FALSE(estimator_->IsConverting());
    EXPECT_TRUE(QueueIdle());
    // The rows of the written images show the sizes written.
    EXPECT_EQ(window_->rows[0].size, static_cast<int64_t>(outputs.at("a.jpg")));
}

TEST_F(CImgEvtManagerTest, ARunStartedWhileLoadingWaitsForTheCurrentLoadOnly) {
    AddImages({"a.jpg", "b.jpg", "c.jpg"});
    ASSERT_TRUE(events_->IsBusy());
    RunAndWait();
    ASSERT_TRUE(window_->Pump([&] { return QueueIdle(); }));
    ASSERT_GE(eventsDone_.size(), 2u);
    EXPECT_EQ(eventsDone_[0], EventKind::Load);
    EXPECT_EQ(eventsDone_[1], EventKind::Run);
    // The run loaded the two others itself; their queued loads then found
    // them loaded already and changed nothing.
    EXPECT_EQ(loadedMessages_.size(), 3u);
    EXPECT_EQ(outcome_.done, 3);
    EXPECT_EQ(Outputs().size(), 3u);
    ExpectAligned();
    for (const auto& row : window_->rows) EXPECT_TRUE(row.loaded);
}

// Stopped while it still waits behind a load, the run writes nothing; the
// next run is not affected.
TEST_F(CImgEvtManagerTest, AStopAskedWhileTheRunWaitsHolds) {
    AddImages({"a.jpg", "b.jpg", "c.jpg"});
    ASSERT_TRUE(events_->IsBusy());
    events_->StartBatch(settings_);
    events_->RequestStop();
    ASSERT_TRUE(window_->Pump(
        [&] { return std::count(eventsDone_.begin(), eventsDone_.end(), EventKind::Run) == 1; }));
    EXPECT_EQ(outcome_.done, 0);
    EXPECT_TRUE(Outputs().empty());
    Settle();
    eventsDone_.clear();
    RunAndWait();
    EXPECT_EQ(outcome_.done, 3);
    EXPECT_EQ(Outputs().size(), 3u);
}

TEST_F(CImgEvtManagerTest, EventsQueuedDuringARunRunAfterItAndTheRunOnlyOnce) {
    AddImages({"a.jpg", "b.jpg"});
    Settle();
    MakeImage(Src("late.jpg"));
    settings_.exportIndex = -1;
    events_->StartBatch(settings_);
    ASSERT_TRUE(window_->Pump([&] { return !imagesDone_.empty(); }));
    // Handed over while the run goes on (a second start passing files on).
    ASSERT_TRUE(ops_->AddFile(WSrc("late.jpg")));
    ASSERT_TRUE(window_->Pump([&] { return QueueIdle(); }));
    EXPECT_EQ(std::count(eventsDone_.begin(), eventsDone_.end(), EventKind::Run), 1);
    EXPECT_EQ(eventsDone_.back(), EventKind::Load);
    EXPECT_EQ(loadedMessages_.back(), std::make_pair(WSrc("late.jpg"), true));
}

TEST_F(CImgEvtManagerTest, BadEntriesFailAloneWithTrueCountsAndUntouchedSources) {
    AddImages({"good1.jpg", "vanishes.jpg", "good2.png", "truncated.jpg"});
    Settle();
    // Changed on disk after loading: one removed, one cut in half.
    fs::remove(Src("vanishes.jpg"));
    const std::string whole = Bytes(Src("truncated.jpg"));
    WriteBytes(Src("truncated.jpg"), whole.substr(0, 200));
    // Two entries the run has to load itself, one of them unreadable.
    std::ofstream(Src("text.jpg")) << "not a JPEG";
    MakeImage(Src("late.jpg"));
    for (const char* name : {"text.jpg", "late.jpg"}) {
        const ImgItem item = BuildItem(WSrc(name), CAppPath::GetTempDir());
        list_.Add(item);
        estimator_->Add(item);
        window_->AddRow(item.srcPath, item);
    }
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(tmp_ / "src"))
        before[e.path().filename().string()] = Bytes(e.path());

    RunAndWait();

    const auto outputs = Outputs();
    EXPECT_EQ(outcome_.total, 6);
    EXPECT_EQ(outcome_.done, static_cast<int>(outputs.size()));
    EXPECT_TRUE(outputs.count("good1.jpg") && outputs.count("good2.png") &&
                outputs.count("late.jpg"));
    EXPECT_EQ(outputs.count("vanishes.jpg"), 0u);
    EXPECT_EQ(outputs.count("text.jpg"), 0u);
    for (const auto& [name, size] : outputs) EXPECT_GT(size, 0u) << name;
    // Every failed image was reported with its index and its row marked; the
    // entry the run could not load stays listed.
    EXPECT_EQ(static_cast<int>(failedImages_.size()), outcome_.total - outcome_.done);
    EXPECT_NE(std::find(failedImages_.begin(), failedImages_.end(), 1), failedImages_.end());
    EXPECT_NE(std::find(failedImages_.begin(), failedImages_.end(), 4), failedImages_.end());
    EXPECT_TRUE(window_->rows[4].failed);
    EXPECT_FALSE(window_->rows[0].failed);
    EXPECT_EQ(list_.Count(), 6);
    EXPECT_TRUE(list_.At(5).loaded);
    EXPECT_FALSE(list_.At(4).loaded);
    EXPECT_EQ(imagesDone_.size(), 6u);
    for (const auto& [name, bytes] : before) EXPECT_EQ(Bytes(Src(name)), bytes) << name;
}

TEST_F(CImgEvtManagerTest, AnOutputFolderThatIsGoneFailsEveryImageAndReadsAsAFailure) {
    AddImages({"a.jpg", "b.png"});
    Settle();
    settings_.outputDir = (tmp_ / "gone" / "deeper").wstring();
    RunAndWait();
    EXPECT_EQ(outcome_.done, 0);
    EXPECT_EQ(failedImages_.size(), 2u);
    EXPECT_FALSE(fs::exists(tmp_ / "gone"));
    const BatchResultView view = MakeResultView(outcome_);
    EXPECT_EQ(view.title, L"导出失败");
    EXPECT_EQ(view.detail, L"成功0个，失败2个");
    EXPECT_FALSE(view.success);
    EXPECT_TRUE(view.openCustomerService);
}

TEST_F(CImgEvtManagerTest, ExportingOneImage) {
    AddImages({"a.jpg", "b.jpg"});
    Settle();
    RunAndWait(1);
    EXPECT_EQ(outcome_.total, 1);
    EXPECT_EQ(outcome_.done, 1);
    EXPECT_EQ(Outputs().size(), 1u);
    EXPECT_EQ(Outputs().count("b.jpg"), 1u);
    BatchResultView view = MakeResultView(outcome_);
    EXPECT_EQ(view.title, L"导出成功");
    EXPECT_TRUE(view.detail.empty());

    fs::remove(Src("a.jpg"));
    eventsDone_.clear();
    RunAndWait(0);
    EXPECT_EQ(outcome_.done, 0);
    view = MakeResultView(outcome_);
    EXPECT_EQ(view.title, L"导出失败");
    EXPECT_TRUE(view.openCustomerService);
    EXPECT_TRUE(view.folderToOpen.empty());
    EXPECT_EQ(Outputs().size(), 1u);  // no empty file left for the failed one
}

TEST(BatchResultView, LooksAndTexts) {
    struct Case {
        int exportIndex, total, done;
        std::wstring title, detail;
        bool success;
    };
    const Case cases[] = {
        {-1, 5, 5, L"导出成功", L"成功5个，失败0个", true},
        {-1, 5, 2, L"导出成功", L"成功2个，失败3个", true},
        {-1, 3, 0, L"导出失败", L"成功0个，失败3个", false},
        {2, 1, 1, L"导出成功", L"", true},
        {2, 1, 0, L"导出失败", L"", false},
    };
    for (const Case& c : cases) {
        BatchOutcome outcome;
        outcome.exportIndex = c.exportIndex;
        outcome.total = c.total;
        outcome.done = c.done;
        outcome.lastOutputPath = L"/out/sub/photo.jpg";
        const BatchResultView view = MakeResultView(outcome);
        EXPECT_EQ(view.title, c.title) << c.total << " " << c.done;
        EXPECT_EQ(view.detail, c.detail);
        EXPECT_EQ(view.success, c.success);
        EXPECT_EQ(view.openCustomerService, !c.success);
        EXPECT_EQ(view.folderToOpen, c.success ? L"/out/sub" : L"");
        EXPECT_TRUE(view.total.empty());  // no sizes given
    }
}

TEST_F(CImgEvtManagerTest, QuickSettingChangesRunOneWorkerThatEndsAtTheLastLevel) {
    AddImages({"a.jpg", "b.jpg"});
    Settle();
    for (int level = 1; level <= 40; ++level) {
        settings_.effectLevel = level;
        ops_->RefreshSettings();
    }
    ASSERT_TRUE(window_->Pump([&] {
        return events_->Processor().previewBusy.load() == 0 && !estimator_->IsEstimating();
    }));
    EXPECT_EQ(estimator_->CurrentLevel(), 40);
    EXPECT_GT(estimator_->Get(0).sizes[40], 0);
    EXPECT_GT(estimator_->Get(1).sizes[40], 0);
}

TEST_F(CImgEvtManagerTest, ClosingDuringARunEndsCleanly) {
    AddImages({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}, 600);
    Settle();
    settings_.exportIndex = -1;
    events_->StartBatch(settings_);
    ASSERT_TRUE(window_->Pump([&] { return !imagesDone_.empty(); }));
    // The window goes while the run is between images or inside one.
    Close();
    // The image in progress was completed; nothing half-written, no empty
    // reservation left behind.
    const auto outputs = Outputs();
    EXPECT_GE(outputs.size(), 1u);
    EXPECT_LT(outputs.size(), 6u);
    for (const auto& [name, size] : outputs) EXPECT_GT(size, 0u) << name;
}

TEST_F(CImgEvtManagerTest, ShuttingDownWhileLoadsAndEstimatesRunServesTheWindowUntilTheyEnd) {
    AddImages({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, 400);
    ASSERT_TRUE(window_->Pump([&] { return !loadedMessages_.empty(); }));
    // The window still exists and keeps serving while the workers finish.
    events_->Shutdown([&] { window_->ServeOne(std::chrono::milliseconds(1)); });
    estimator_->Shutdown();
    EXPECT_FALSE(estimator_->IsEstimating());
    // No job starts afterwards, and nothing reaches the window.
    const size_t loads = loadedMessages_.size();
    ops_->RemoveItem(0);
    events_->PushBack({EventKind::Load, WSrc("a.jpg")});
    events_->ProcessNext();
    ops_->RefreshSettings();
    window_->PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(loadedMessages_.size(), loads);
    EXPECT_FALSE(estimator_->IsEstimating());
    EXPECT_EQ(events_->Processor().previewBusy.load(), 0);
}

// A data folder that cannot be written (read-only, full, or not a folder at
// all) makes every load fail where its thumbnail is written. Added images
// must not vanish without a word: one tip names the folder and the reason.
TEST_F(CImgEvtManagerTest, UnwritableDataFolderIsSaidOnceWithTheFolderAndTheReason) {
    const struct {
        const char* name;
        int probeError;  // 0: the real check
        const wchar_t* reason;
    } cases[] = {
        {"read-only-data-folder", EROFS, L"文件夹是只读的"},
        {"full-data-folder", ENOSPC, L"磁盘空间已满"},
        {"data-folder-is-a-file", 0, L"Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The data folder's temp/ lies under a plain file: nothing can be
        // written there, whoever runs the test.
        const fs::path blocked = tmp_ / c.name;
        std::ofstream(blocked).close();
        const std::wstring tempDir = (blocked / "temp").wstring() + L"/";
        ops_ = std::make_unique<CImgListOps>(list_, *estimator_, *events_, *window_, settings_,
                                             tempDir);
        if (c.probeError != 0)
            events_->SetFolderProbe([&c](const std::wstring&) { return c.probeError; });
        else
            events_->SetFolderProbe(FolderWriteError);
        errors_.clear();
        AddImages({std::string(c.name) + "-1.jpg", std::string(c.name) + "-2.jpg",
                   std::string(c.name) + "-3.jpg"});
        Settle();
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(tempDir), std::wstring::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.reason), std::wstring::npos) << errors_[0];
        EXPECT_EQ(list_.Count(), 0);
        // Writable again: a later problem is said again.
        events_->SetFolderProbe([](const std::wstring&) { return 0; });
        ops_ = std::make_unique<CImgListOps>(list_, *estimator_, *events_, *window_, settings_,
                                             CAppPath::GetTempDir());
        AddImages({std::string(c.name) + "-fine.jpg"});
        Settle();
        ops_->ClearList();
    }
}
