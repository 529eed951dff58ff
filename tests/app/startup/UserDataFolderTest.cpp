// The user's data folder made on the first start from the installed
// defaults: every missing level, what the user has kept left alone, and the
// failures that must show.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/startup/UserDataFolder.h"
#include "base/Text.h"
#include "tests/platform/TestEnv.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

unsigned Mode(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class UserDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.path().empty());
        fs::create_directories(m_folder / "defaults/sub");
        Put(m_folder / "defaults/config.ini", std::string("\xFF\xFE[\0A\0p\0p\0]\0", 12));
        Put(m_folder / "defaults/extra.ini", "shipped");
        Put(m_folder / "defaults/sub/nested.txt", "not copied");
    }
    std::wstring Defaults() const { return (m_folder / "defaults/").wstring(); }
    // The data home two levels below anything that exists.
    fs::path DataHome() const { return m_folder / "home/.local/share"; }
    fs::path Data() const { return DataHome() / "Kestrune"; }

    TempFolder m_folder;
    ScopedEnv m_dataHome{"XDG_DATA_HOME", (m_folder / "home/.local/share").string()};
};

TEST_F(UserDataFolderTest, AFreshHomeGetsThePrivateFolderTempAndEveryShippedFile) {
    // The image library's set-up may have made the folder a moment earlier,
    // with the default mode.
    fs::create_directories(Data());
    fs::permissions(Data(), fs::perms(0755));
    std::string error;
    ASSERT_TRUE(PrepareUserDataFolder(Defaults(), error)) << error;
    EXPECT_EQ(Mode(Data()), 0700u);
    EXPECT_EQ(Mode(Data() / "temp"), 0700u);
    EXPECT_EQ(Slurp(Data() / "config.ini"), Slurp(m_folder / "defaults/config.ini"));
    EXPECT_EQ(Slurp(Data() / "extra.ini"), "shipped");
    EXPECT_FALSE(fs::exists(Data() / "sub"));
    // Only the copies: no scratch file is left beside them.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Data())) ++entries;
    EXPECT_EQ(entries, 3u);  // temp, config.ini, extra.ini
}

TEST_F(UserDataFolderTest, WhatTheUserHasIsKeptAndOnlyTheMissingIsAdded) {
    fs::create_directories(Data());
    fs::permissions(Data(), fs::perms(0750));
    Put(Data() / "config.ini", "the user's own settings");
    std::string error;
    ASSERT_TRUE(PrepareUserDataFolder(Defaults(), error)) << error;
    EXPECT_EQ(Mode(Data()), 0750u);
    EXPECT_EQ(Slurp(Data() / "config.ini"), "the user's own settings");
    EXPECT_EQ(Slurp(Data() / "extra.ini"), "shipped");
    // A second start changes nothing.
    Put(Data() / "extra.ini", "changed by the user");
    ASSERT_TRUE(PrepareUserDataFolder(Defaults(), error)) << error;
    EXPECT_EQ(Slurp(Data() / "extra.ini"), "changed by the user");
    EXPECT_EQ(Slurp(Data() / "config.ini"), "the user's own settings");
}

TEST_F(UserDataFolderTest, NoDefaultsMakesTheFoldersButNoConfig) {
    for (const std::wstring& defaults : {std::wstring(), (m_folder / "missing/").wstring()}) {
        std::string error;
        EXPECT_TRUE(PrepareUserDataFolder(defaults, error)) << error;
        EXPECT_TRUE(fs::is_directory(Data() / "temp"));
        EXPECT_FALSE(fs::exists(Data() / "config.ini"));
    }
}

TEST_F(UserDataFolderTest, AFolderThatCannotBeMadeIsReported) {
    // A file where the data home's parent should be.
    fs::create_directories(m_folder / "home");
    Put(m_folder / "home/.local", "a file, not a folder");
    std::string error;
    EXPECT_FALSE(PrepareUserDataFolder(Defaults(), error));
    EXPECT_NE(error.find(".local"), std::string::npos) << error;
}

// A copy that cannot be written whole (here the file-size limit stops it
// half-way, as a full disk would) fails and leaves neither a cut config.ini
// nor its scratch file.
TEST_F(UserDataFolderTest, ACopyCutShortIsReportedAndLeavesNothing) {
    Put(m_folder / "defaults/config.ini", std::string(64 * 1024, 'x'));
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const bool ok = PrepareUserDataFolder(Defaults(), error);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(Data() / "config.ini"));
    for (const auto& entry : fs::directory_iterator(Data()))
        EXPECT_EQ(entry.path().filename(), "temp") << entry.path();
}

// The defaults the build reads are those the installation ships: a config.ini
// the program can read as UTF-16LE.
TEST(ShippedDefaults, HoldAUtf16Config) {
    const std::wstring dir = ShippedDefaultsDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(Slurp(Unicode2Utf8(dir) + "config.ini").starts_with("\xFF\xFE"));
}

}  // namespace
