// The run journal read back after its writer was killed at any point: a torn
// record is skipped, and what the next writer appends is read correctly.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "batch/RunJournal.h"
#include "tests/platform/TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::string Rec(std::initializer_list<std::string> fields) {
    std::string record;
    for (const std::string& f : fields) record += f + '\0';
    return record + '\0';
}

const std::string kSep(2, '\0');  // what every writer starts with

}  // namespace

TEST(RunJournal, TornRecordsAreSkipped) {
    const std::string doneB = Rec({"D", "5", "100", "7", "40", "src/b.png", "b.png"});
    const struct {
        const char* what;
        std::string bytes;
        std::set<std::string> open;
        std::set<std::string> done;
    } cases[] = {
        {"whole records",
         kSep + Rec({"R", "a.png", "11"}) + Rec({"R", "b.png", "12"}) + Rec({"F", "a.png"}) + doneB,
         {},
         {"src/b.png"}},
        {"killed within a field, then run again",
         kSep + Rec({"R", "a.png", "11"}) + "R" + '\0' + "b.p" + kSep + Rec({"R", "c.png", "13"}),
         {"a.png", "c.png"},
         {}},
        {"killed between fields of a finished image, then run again",
         kSep + Rec({"R", "b.png", "12"}) +
             std::string("D\0"
                         "5\0"
                         "100\0",
                         8) +
             kSep + doneB,
         {},
         {"src/b.png"}},
        {"killed with the last field's end written",
         kSep + Rec({"R", "a.png", "11"}) + std::string("F\0a.png\0", 8),
         {"a.png"},
         {}},
        {"not a number", kSep + Rec({"R", "a.png", "x1"}), {}, {}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = (folder.path() / "journal").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        const JournalState state = ReadJournal(path);
        std::set<std::string> open, done;
        for (const auto& [name, inode] : state.open) open.insert(name);
        for (const auto& [source, record] : state.done) done.insert(source);
        EXPECT_EQ(open, c.open) << c.what;
        EXPECT_EQ(done, c.done) << c.what;
    }
}

// A second writer of a share's journal is refused while the first lives; the
// records the first wrote are read back by the next, with a leftover removed
// only while it is still the very file reserved: a later file that got the
// inode back (another birth time) is kept, and where no birth time is known
// only a file never written to goes; a name the run was about to make goes
// only as the empty file it made.
TEST(RunJournal, LockAndLeftovers) {
    TempFolder folder;
    const std::string path = (folder.path() / "journal").string();
    const auto identity = [&](const char* name) {
        FileIdentity id;
        EXPECT_TRUE(IdentityOf((folder.path() / name).string(), id)) << name;
        return id;
    };
    const struct {
        const char* name;
        const char* bytes;
        std::function<FileIdentity(FileIdentity)> journalled;  // from the file's own
        bool removed;
    } cases[] = {
        {"half.png", "half-written", [](FileIdentity id) { return id; }, true},
        {"replaced.png", "someone else's",
         [](FileIdentity id) {
             return FileIdentity{id.inode + 1000000, id.birth};
         },
         false},
        {"reborn.png", "a later run's output",
         [](FileIdentity id) {
             return FileIdentity{id.inode, id.birth - 1};
         },
         false},
        {"no-birth-written.png", "a later run's output",
         [](FileIdentity id) {
             return FileIdentity{id.inode, -1};
         },
         false},
        {"no-birth-empty.png", "",
         [](FileIdentity id) {
             return FileIdentity{id.inode, -1};
         },
         true},
    };
    {
        RunJournal first;
        JournalState state;
        bool busy = false;
        std::string error;
        ASSERT_TRUE(first.Open(path, true, state, busy, error)) << error;
        for (const auto& c : cases) {
            WriteBytes(folder / c.name, c.bytes);
            first.Reserved(c.name, c.journalled(identity(c.name)));
        }
        // Killed between the intent and the reservation's own record: only
        // an empty file born then is the run's.
        first.Intent("made-then-killed.png");
        WriteBytes(folder / "made-then-killed.png", "");
        first.Intent("taken-by-another.png");
        WriteBytes(folder / "taken-by-another.png", "another run's output");
        first.Reserved("done.png", {5, 6});
        first.Finished("src/done.png", {5, 100, 7, "done.png", 40});

        RunJournal second;
        EXPECT_FALSE(second.Open(path, true, state, busy, error));
        EXPECT_TRUE(busy);
    }
    RunJournal again;
    JournalState state;
    bool busy = false;
    std::string error;
    ASSERT_TRUE(again.Open(path, true, state, busy, error)) << error;
    EXPECT_EQ(state.open.size(), std::size(cases));
    ASSERT_EQ(state.done.count("src/done.png"), 1u);
    EXPECT_EQ(state.done["src/done.png"].output, "done.png");
    RemoveLeftovers(state, folder.path().string() + "/");
    for (const auto& c : cases) EXPECT_EQ(!fs::exists(folder / c.name), c.removed) << c.name;
    EXPECT_FALSE(fs::exists(folder / "made-then-killed.png"));
    EXPECT_TRUE(fs::exists(folder / "taken-by-another.png"));
}
