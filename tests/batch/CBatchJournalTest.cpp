// The window's journal of reserved output names: what a window killed during
// its batch leaves is removed at the next start, and nothing else is.

#include <sys/stat.h>

#include "batch/CBatchJournal.h"
#include "tests/batch/ListFixture.h"
#include "tests/tools/ProgramRun.h"

using namespace listtest;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

class CBatchJournalTest : public ListFixture {
protected:
    std::wstring JournalFolder() const { return CAppPath::GetTempDir() + L"window/"; }
};

// The killed batch: a window killed with one image finished, one name reserved
// and never written and one written in part.
TEST_F(CBatchJournalTest, KilledWindowsReservationsGoAtTheNextStartAndNothingElse) {
    const fs::path out = tmp_ / "out";
    // The user's own empty file, never reserved by any run.
    std::ofstream(out / "users-own-empty.jpg").close();
    fs::create_directories(tmp_ / "run");
    const programrun::Outcome killed =
        programrun::Run({KESTRUNE_KILLED_WINDOW, Unicode2Utf8(JournalFolder()), out.string() + "/"},
                        {}, (tmp_ / "run").string(), std::chrono::seconds(60));
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.err;
    const std::vector<std::string> paths = Lines(killed.out);
    ASSERT_EQ(paths.size(), 4u) << killed.out;
    ASSERT_EQ(paths[3], "killed");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(fs::exists(paths[i])) << paths[i];

    CBatchJournal next;
    ASSERT_TRUE(next.Open(JournalFolder()));
    const struct {
        std::string path;
        bool kept;
    } cases[] = {
        {paths[0], true},                                // finished
        {paths[1], false},                               // reserved, never written
        {paths[2], false},                               // written in part
        {(out / "users-own-empty.jpg").string(), true},  // not ours
    };
    for (const auto& c : cases) EXPECT_EQ(fs::exists(c.path), c.kept) << c.path;
    EXPECT_EQ(Bytes(paths[0]), "a whole picture");
}

// A batch of the window, journalled: each finished image is released, so a
// later start (after a kill, say) never takes a result for a leftover.
TEST_F(CBatchJournalTest, AWindowsFinishedImagesAreNeverTakenForLeftovers) {
    {
        CBatchJournal journal;
        ASSERT_TRUE(journal.Open(JournalFolder()));
        for (const char* name : {"a.jpg", "b.png"}) {
            MakeImage(Src(name));
            ASSERT_TRUE(ops_->AddFile(WSrc(name)));
        }
        ASSERT_TRUE(window_->Pump([&] { return QueueIdle(); }));
        events_->StartBatch(settings_);
        ASSERT_TRUE(window_->Pump([&] {
            return std::count(eventsDone_.begin(), eventsDone_.end(), EventKind::Run) == 1;
        }));
        EXPECT_EQ(outcome_.done, 2);
        Close();
    }
    std::vector<fs::path> written;
    for (const auto& e : fs::recursive_directory_iterator(tmp_ / "out"))
        if (e.is_regular_file()) written.push_back(e.path());
    ASSERT_EQ(written.size(), 2u);

    CBatchJournal next;
    ASSERT_TRUE(next.Open(JournalFolder()));
    for (const fs::path& path : written) EXPECT_TRUE(fs::exists(path)) << path;
}

}  // namespace
