/*
 * Builds the list core the way the main window wires it. SetUp creates the app folders, then the
 * window, the estimator, the event manager and the list operations in that order, each given the
 * ones made before it. Handle is the window's message handler: it forwards loads and finished
 * events to the operations and the event manager, copies sizes and failures into the window's
 * rows, and records every message in fields that tests inspect. Close tears everything down in
 * reverse, window first.
 */
#pragma once
// The list's core wired as the main window wires it, with ListTestWindow
// standing in for the window (the test thread is the window thread), in a
// private data folder, with small generated pictures.

#include <Magick++.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/IMessageTarget.h"
#include "base/Text.h"
#include "batch/CImgEvtManager.h"
#include "batch/CImgListOps.h"
#include "batch/CPreZipManager.h"
#include "model/CImgItemList.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"
#include "tests/batch/ListTestWindow.h"
#include "tests/engine/ImageLibraryTest.h"
#include "tests/platform/TestEnv.h"

namespace listtest {

namespace fs = std::filesystem;

// A noisy picture written at a high quality, so compressing it saves a lot.
inline void MakeImage(const fs::path& path, size_t width = 160, size_t height = 120,
                      const char* colour = "olive") {
    Magick::Image image(Magick::Geometry(width, height), Magick::Color(colour));
    image.addNoise(Magick::GaussianNoise);
    image.quality(97);
    image.write(path.string());
}

inline std::string Bytes(const fs::path& path) { return ReadBytes(path); }

class ListFixture : public ImageLibraryTest {
protected:
    void SetUp() override {
        ImageLibraryTest::SetUp();
        if (HasFatalFailure()) return;
        // All four app folders must exist before any manager runs; a failure ends SetUp.
        for (const std::wstring& dir : {CAppPath::GetDataDir(), CAppPath::GetTempDir(),
                                        CAppPath::GetZipDir(), CAppPath::GetDngDir()})
            ASSERT_TRUE(CAppPath::EnsureDir(dir));
        fs::create_directories(tmp_ / "src");
        fs::create_directories(tmp_ / "out");
        settings_.operation = Operation::Zip;
        settings_.outputDir = (tmp_ / "out").wstring();

        window_ = std::make_shared<ListTestWindow>();
        estimator_ = std::make_unique<CPreZipManager>(&list_, window_);
        // The event manager gets a raw pointer to the estimator, which is why Close resets them in
        // reverse order of creation.
        events_ = std::make_unique<CImgEvtManager>(&list_, estimator_.get(), window_);
        ops_ = std::make_unique<CImgListOps>(list_, *estimator_, *events_, *window_, settings_,
                                             CAppPath::GetTempDir());
        // clearList calls back into ops_, so it is set only after ops_ exists; closeWindow only
        // counts requests.
        events_->clearList = [this] { ops_->ClearList(); };
        events_->closeWindow = [this] { ++closeRequests_; };
        window_->handler = [this](unsigned msg, std::uintptr_t w, std::intptr_t l) {
            return Handle(msg, w, l);
        };
    }

    void TearDown() override { Close(); }

    // The window goes first, then what it owned, in reverse order.
    void Close() {
        if (!window_) return;
        window_->Detach();
        ops_.reset();
        events_.reset();
        estimator_.reset();
        list_.ClearAll();
    }

    std::intptr_t Handle(unsigned msg, std::uintptr_t w, std::intptr_t l) {
        switch (msg) {
            case kmsg::ItemLoaded: {
                // wParam carries a pointer to the path string, which is read only during the
                // blocking send; lParam 1 means the load succeeded.
                const std::wstring& path = *reinterpret_cast<const std::wstring*>(w);
                loadedMessages_.push_back({path, l == 1});
                ops_->OnItemLoaded(path, l == 1);
                break;
            }
            case kmsg::EventDone: {
                const auto kind = static_cast<EventKind>(l);
                eventsDone_.push_back(kind);
                // The run's outcome is read before OnEventDone handles the event.
                if (kind == EventKind::Run) outcome_ = events_->LastOutcome();
                events_->OnEventDone(kind);
                break;
            }
            case kmsg::ImageDone:
                imagesDone_.push_back(static_cast<int>(w));
                // stopAfter_ of -1 matches no index, so a stop is requested only when a test sets
                // it.
                if (static_cast<int>(w) == stopAfter_) events_->RequestStop();
                break;
            case kmsg::PreviewReady:
                ++previews_;
                break;
            case kmsg::SizeKnown:
                ++sizeMessages_;
                // A size for an index past the last row is still counted but shown nowhere.
                if (w < window_->rows.size()) {
                    window_->rows[w].size = l;
                    window_->rows[w].estimate = FormatSize(l);
                }
                break;
            case kmsg::ErrorText:
                errors_.emplace_back(reinterpret_cast<const wchar_t*>(w));
                break;
            case kmsg::ItemFailed:
                if (w < window_->rows.size()) window_->rows[w].failed = true;
                failedImages_.push_back(static_cast<int>(w));
                break;
        }
        return 0;
    }

    // Nothing queued, nothing running.
    bool QueueIdle() const { return events_->PendingCount() == 0 && !events_->IsBusy(); }
    // A row size of 0 means no SizeKnown has reached that row yet; -1, from an unreadable source,
    // counts as estimated.
    bool AllEstimated() const {
        if (estimator_->IsEstimating()) return false;
        for (const auto& row : window_->rows)
            if (row.size == 0) return false;
        return true;
    }

    fs::path Src(const std::string& name) const { return tmp_ / "src" / name; }
    std::wstring WSrc(const std::string& name) const { return Src(name).wstring(); }

    // Rows, entries and tasks line up: row i shows entry i, task i was made for it.
    void ExpectAligned() const {
        // An ASSERT here ends only this helper, not the calling test.
        ASSERT_EQ(static_cast<int>(window_->rows.size()), list_.Count());
        ASSERT_EQ(estimator_->Count(), list_.Count());
        for (int i = 0; i < list_.Count(); ++i) {
            const ImgItem entry = list_.At(i);
            EXPECT_EQ(window_->rows[i].name, entry.fileName) << i;
            EXPECT_EQ(estimator_->Get(i).srcPath, entry.addedPath) << i;
        }
    }

    CImgItemList list_;
    ImgSettings settings_;
    std::shared_ptr<ListTestWindow> window_;
    std::unique_ptr<CPreZipManager> estimator_;
    std::unique_ptr<CImgEvtManager> events_;
    std::unique_ptr<CImgListOps> ops_;

    int closeRequests_ = 0;
    int previews_ = 0;
    int sizeMessages_ = 0;
    int stopAfter_ = -1;
    std::vector<std::pair<std::wstring, bool>> loadedMessages_;
    std::vector<EventKind> eventsDone_;
    std::vector<int> imagesDone_;
    std::vector<int> failedImages_;
    std::vector<std::wstring> errors_;
    BatchOutcome outcome_;
};

}  // namespace listtest
