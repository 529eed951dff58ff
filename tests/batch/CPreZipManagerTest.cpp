/*
 * Tests the size estimator on its own. The fixture builds a list and a CPreZipManager whose window
 * is a ListTestWindow served by the test thread, and it records each SizeKnown message as an
 * (index, size) pair. It waits for the worker by pumping sends until IsEstimating turns false.
 * Each test swaps in a measuring step through SetMeasure: either a counter around the real engine,
 * or a ScriptedMeasure whose answers encode path and level. It then checks which measurements ran,
 * which sizes were sent and what the tasks kept. Entries go into the list and the estimator in the
 * same order, so index i names the same picture in both.
 */
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

#include "batch/BuildItem.h"
#include "engine/CImgCompressor.h"
#include "engine/ItemLoader.h"
#include "tests/batch/ListFixture.h"

using namespace listtest;

namespace {

// The estimator alone, with the test thread as the window that receives 1034.
class CPreZipManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareProcessForImages();
        ASSERT_TRUE(StartImageLibrary());
        ASSERT_TRUE(CAppPath::EnsureDir(CAppPath::GetDataDir()));
        ASSERT_TRUE(CAppPath::EnsureDir(CAppPath::GetZipDir()));
        window_ = std::make_shared<ListTestWindow>();
        // The handler runs on the test thread, inside Pump or directly for a send from it, so
        // received_ needs no lock; other messages return 0 and are not recorded.
        window_->handler = [this](unsigned msg, std::uintptr_t w, std::intptr_t l) {
            if (msg == kmsg::SizeKnown) received_.push_back({static_cast<int>(w), l});
            return std::intptr_t{0};
        };
        estimator_ = std::make_unique<CPreZipManager>(&list_, window_);
    }
    void TearDown() override {
        // Detach comes first so a worker blocked in a send gets 0 back instead of waiting for a
        // Pump that will never come; only then is the estimator reset.
        window_->Detach();
        estimator_.reset();
        list_.ClearAll();
    }

    void AddEntries(int count, bool realImages) {
        for (int i = 0; i < count; ++i) {
            // Every third name from index 1 is a PNG: with a count of 4 the names are p0.jpg,
            // p1.png, p2.jpg and p3.jpg.
            const fs::path path = tmp_ / ("p" + std::to_string(i) + (i % 3 == 1 ? ".png" : ".jpg"));
            ImgItem item = BuildItem(path.wstring(), tmp_.dir());
            if (realImages) {
                // Widths grow by 20 per index (200, 220, 240...), so real pictures differ in size;
                // without realImages no file is written and only a scripted measure can answer.
                MakeImage(path, 200 + 20 * i, 150);
                ASSERT_TRUE(LoadItem(item, nullptr));
            }
            // Marked loaded in both cases, so the estimator takes even a missing file as ready to
            // measure.
            item.loaded = true;
            list_.Add(item);
            estimator_->Add(item);
        }
    }

    bool WaitIdle() {
        // Pumping is required because the worker blocks on each size send until the test thread
        // serves it; false if the worker is not idle within Pump's default timeout.
        return window_->Pump([&] { return !estimator_->IsEstimating(); });
    }

    // index -> size of the messages received since the last call.
    std::map<int, int64_t> TakeReceived() {
        std::map<int, int64_t> sizes;
        // A later message for the same index overwrites an earlier one, so the map keeps the last
        // size per index.
        for (const auto& [index, size] : received_) sizes[index] = size;
        received_.clear();
        return sizes;
    }

    TempFolder tmp_;
    CImgItemList list_;
    std::shared_ptr<ListTestWindow> window_;
    std::unique_ptr<CPreZipManager> estimator_;
    std::vector<std::pair<int, int64_t>> received_;
};

// A measuring step that records its calls, answers from the path and the
// level, and can hold the worker at one call until the test lets it go.
class ScriptedMeasure {
public:
    // Runs on the estimator's worker thread; the mutex guards the call log and the hold flags that
    // the test thread reads.
    int32_t operator()(int index, const PreZipTask& task, int level) {
        std::unique_lock<std::mutex> lock(m_mutex);
        calls.push_back({index, level});
        // Holds at most once: after Release, released stays true, so a later call with the same
        // index and level passes straight through.
        if (index == holdIndex && level == holdLevel && !released) {
            holding = true;
            m_cv.notify_all();
            m_cv.wait(lock, [&] { return released; });
        }
        if (onCall) onCall(index);
        // The level is counted in thousands and the path length in units: level 30 on a
        // 40-character path gives 31040, so size / 1000 yields level + 1 while paths stay under
        // 1000 characters.
        return static_cast<int32_t>(1000 * (level + 1) + task.srcPath.size());
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        released = true;
        m_cv.notify_all();
    }
    bool Holding() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return holding;
    }
    std::vector<std::pair<int, int>> Calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return calls;
    }

    int holdIndex = -1;
    int holdLevel = -1;
    std::function<void(int)> onCall;  // on the worker, after the hold

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::pair<int, int>> calls;
    bool released = false;
    bool holding = false;
};

}  // namespace

TEST_F(CPreZipManagerTest, GoingBackToAMeasuredLevelSendsItsSizesWithoutCompressing) {
    AddEntries(4, true);
    std::atomic<int> compressions{0};
    // Each counted call is a real compression, so a size served from the cache shows up as no
    // increment.
    estimator_->SetMeasure([&](CImgCompressor& c, int index, const PreZipTask& task, int level) {
        ++compressions;
        return CPreZipManager::MeasureWithEngine(c, index, task, level);
    });

    estimator_->Start(5);
    ASSERT_TRUE(WaitIdle());
    const std::map<int, int64_t> level5 = TakeReceived();
    ASSERT_EQ(level5.size(), 4u);
    for (const auto& [index, size] : level5) EXPECT_GT(size, 0) << index;
    EXPECT_EQ(compressions.load(), 4);

    // Level 60 has nothing cached, so all four pictures are compressed again, taking the count
    // from 4 to 8.
    estimator_->Start(60);
    ASSERT_TRUE(WaitIdle());
    const std::map<int, int64_t> level60 = TakeReceived();
    ASSERT_EQ(level60.size(), 4u);
    EXPECT_EQ(compressions.load(), 8);
    // A higher level gives smaller files.
    for (int i = 0; i < 4; ++i) EXPECT_LT(level60.at(i), level5.at(i)) << i;

    // Every task already holds a level-5 size, so the same sizes are sent again and the count
    // stays at 8.
    estimator_->Start(5);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(TakeReceived(), level5);
    EXPECT_EQ(compressions.load(), 8);
    // Every measured file was deleted.
    EXPECT_TRUE(fs::is_empty(Unicode2Utf8(CAppPath::GetZipDir())));
}

TEST_F(CPreZipManagerTest, ALevelChangeWhileMeasuringDiscardsThatSizeAndBeginsAgain) {
    // Entries without files; the scripted measure answers from the path alone.
    AddEntries(10, false);
    ScriptedMeasure measure;
    measure.holdIndex = 2;
    measure.holdLevel = 5;
    estimator_->SetMeasure([&](CImgCompressor&, int index, const PreZipTask& task, int level) {
        return measure(index, task, level);
    });

    estimator_->Start(5);
    // Pump serves the sends for images 0 and 1 until the worker blocks inside the level-5 call for
    // image 2.
    ASSERT_TRUE(window_->Pump([&] { return measure.Holding(); }));
    // The level changes while image 2 is still being measured; after Release the worker is
    // expected to begin again at index 0 with level 30.
    estimator_->Start(30);
    measure.Release();
    ASSERT_TRUE(WaitIdle());

    std::vector<std::pair<int, int>> expected = {{0, 5}, {1, 5}, {2, 5}};
    for (int i = 0; i < 10; ++i) expected.push_back({i, 30});
    EXPECT_EQ(measure.Calls(), expected);
    // Images 0 and 1 were shown at level 5, the third's level-5 size never.
    ASSERT_EQ(received_.size(), 12u);
    EXPECT_EQ(received_[0].first, 0);
    EXPECT_EQ(received_[1].first, 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(received_[2 + i].first, i);
        // Each size divided by 1000 must give 31, the level + 1 that ScriptedMeasure encodes; a
        // level-5 leftover would give 6.
        EXPECT_EQ(received_[2 + i].second / 1000, 31) << i;
    }

    // Back to 5: the three measured come from the cache, the rest are measured.
    received_.clear();
    estimator_->Start(5);
    ASSERT_TRUE(WaitIdle());
    // Seven new calls, for entries 3 to 9 only, since entries 0 to 2 already hold level-5 sizes;
    // all ten entries still get a message.
    EXPECT_EQ(measure.Calls().size(), expected.size() + 7);
    EXPECT_EQ(received_.size(), 10u);
}

TEST_F(CPreZipManagerTest, ABatchMakesTheWorkerYieldAfterItsCurrentImage) {
    AddEntries(5, false);
    ScriptedMeasure measure;
    measure.onCall = [&](int index) {
        // Runs on the worker after image 1's measurement, as if a batch had just begun; the worker
        // finishes that image and stops.
        if (index == 1) estimator_->SetConverting(true);
    };
    estimator_->SetMeasure([&](CImgCompressor&, int index, const PreZipTask& task, int level) {
        return measure(index, task, level);
    });

    estimator_->Start(5);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(measure.Calls().size(), 2u);
    EXPECT_EQ(TakeReceived().size(), 1u);  // the second size is kept, not shown

    // Start does nothing while converting, so IsEstimating stays false.
    estimator_->Start(5);  // while the batch runs nothing starts
    EXPECT_FALSE(estimator_->IsEstimating());

    measure.onCall = nullptr;
    estimator_->SetConverting(false);
    estimator_->Start(5);
    ASSERT_TRUE(WaitIdle());
    // Five calls in all: the restart measures images 2, 3 and 4, on top of the first two.
    EXPECT_EQ(measure.Calls().size(), 5u);  // the second came from the cache
    // The first row shows its size already; the others get theirs.
    const std::map<int, int64_t> sizes = TakeReceived();
    EXPECT_EQ(sizes.size(), 4u);
    // Image 0 was sent in the first run and gets no second message; image 1 is sent from the
    // cache, and images 2 to 4 after measuring.
    EXPECT_EQ(sizes.count(0), 0u);
}

TEST_F(CPreZipManagerTest, ARemovalWhileMeasuringRestartsAndNoSizeLandsInAnotherTask) {
    AddEntries(4, false);
    // A size that tells the pictures apart: "p0.jpg" -> 1000, "p1.png" -> 1001, ...
    const auto sizeOf = [](const std::wstring& path) {
        // Takes the character two past the last slash, the digit after "p": ".../p3.jpg" gives
        // 1003. This needs single-digit indexes, which four entries keep.
        return static_cast<int32_t>(1000 + (path[path.rfind(L'/') + 2] - L'0'));
    };
    bool removed = false;
    std::atomic<int> calls{0};
    estimator_->SetMeasure([&](CImgCompressor&, int index, const PreZipTask&, int) {
        ++calls;
        // The window removes the first entry while the second is measured;
        // like the engine, the measuring step reads its entry by index.
        if (index == 1 && !removed) {
            removed = true;
            // The list and the estimator both lose index 0 from inside the worker's measuring
            // step, so the index 1 the worker holds now names the former entry 2.
            list_.RemoveAt(0);
            estimator_->RemoveAt(0);
        }
        // Reads by index after the removal, so a size kept for the task that was measured would
        // belong to another picture; the loop below checks each task against its own path.
        return sizeOf(list_.At(index).addedPath);
    });

    estimator_->Start(5);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(estimator_->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const PreZipTask task = estimator_->Get(i);
        EXPECT_EQ(task.sizes[5], sizeOf(task.srcPath)) << i;
    }
    // After the restart every remaining task was shown at its new index.
    std::map<int, int64_t> last;
    // Keeps the last message per index; after the restart each of the three indexes must carry the
    // size its task now stores.
    for (const auto& [index, size] : received_) last[index] = size;
    EXPECT_EQ(last.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(last.at(i), estimator_->Get(i).sizes[5]) << i;
}

TEST_F(CPreZipManagerTest, TaskOperationsAndTheBoundsAlert) {
    AddEntries(3, false);
    int alerts = 0;
    estimator_->boundsAlert = [&] { ++alerts; };
    // Index 3 is one past the end of three tasks: Get raises boundsAlert once and returns an empty
    // task.
    const PreZipTask outside = estimator_->Get(3);
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(outside.srcPath.empty());
    // Each temporary path lies in the zip folder and keeps its source's extension, so p1.png gives
    // png.
    EXPECT_EQ(estimator_->Get(0).tmpPath.substr(0, CAppPath::GetZipDir().size()),
              CAppPath::GetZipDir());
    EXPECT_EQ(CAppPath::GetExtension(estimator_->Get(1).tmpPath), L"png");
    EXPECT_EQ(CAppPath::GetExtension(estimator_->Get(2).tmpPath), L"jpg");

    const std::wstring second = estimator_->Get(1).srcPath;
    // StoreSize finds the task by source path and returns its index, or -1 for a path no task has;
    // RemoveByPath answers the same way.
    EXPECT_EQ(estimator_->StoreSize(second, 7, 1234), 1);
    EXPECT_EQ(estimator_->StoreSize(L"/nowhere.jpg", 7, 1), -1);
    EXPECT_EQ(estimator_->Get(1).sizes[7], 1234);
    EXPECT_EQ(estimator_->RemoveByPath(second), 1);
    EXPECT_EQ(estimator_->RemoveByPath(second), -1);
    estimator_->RemoveAt(-1);
    estimator_->RemoveAt(2);
    EXPECT_EQ(estimator_->Count(), 2);
    estimator_->Clear();
    EXPECT_EQ(estimator_->Count(), 0);
    // Still one alert: RemoveAt with -1 or with 2 (out of range once two tasks remain) neither
    // raises it nor removes anything.
    EXPECT_EQ(alerts, 1);
}

TEST_F(CPreZipManagerTest, AnUnreadableSourceIsStoredAsNothingWrittenAndNotRetried) {
    AddEntries(1, true);
    // A file that no decoder reads, added as loaded without LoadItem.
    std::ofstream(tmp_ / "broken.jpg") << "not a picture";
    ImgItem broken = BuildItem((tmp_ / "broken.jpg").wstring(), tmp_.dir());
    broken.loaded = true;  // as if it had changed on disk after loading
    list_.Add(broken);
    estimator_->Add(broken);
    std::atomic<int> compressions{0};
    estimator_->SetMeasure([&](CImgCompressor& c, int index, const PreZipTask& task, int level) {
        ++compressions;
        return CPreZipManager::MeasureWithEngine(c, index, task, level);
    });
    estimator_->Start(5);
    ASSERT_TRUE(WaitIdle());
    // Index 1 is the broken file; its size arrives as -1.
    EXPECT_EQ(TakeReceived().at(1), -1);
    estimator_->Start(5);
    ASSERT_TRUE(WaitIdle());
    // Two compressions in all: the first run measures both files, and the second finds both sizes
    // stored, the -1 included, and measures nothing.
    EXPECT_EQ(compressions.load(), 2);
    EXPECT_TRUE(fs::is_empty(Unicode2Utf8(CAppPath::GetZipDir())));
}
