/*
 * Checks CAppPath and the program-folder lookup against controlled environment variables and
 * scratch folders. It covers data paths derived from XDG_DATA_HOME, the fallbacks to HOME, the
 * account's home and TMPDIR, and the download folder read from user-dirs.dirs. It also covers
 * folder creation and deletion rules, file size and free space, splitting a path into pieces, and
 * log file naming. Each ScopedEnv lives only as long as its enclosing block, so the nested blocks
 * below give each case its own environment. TempFolder gives a fresh folder per test, and its
 * dir() ends with a slash, as the concatenations rely on.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "base/Text.h"
#include "platform/CAppPath.h"
#include "platform/KnownFolders.h"
#include "tests/platform/TestEnv.h"

namespace fs = std::filesystem;

// Each accessor is wrapped in std::function so one loop can compare all of them. The expected
// values show that the base data folder has no trailing slash, folders beneath it end with one,
// and file paths do not.
TEST(CAppPath, DataFolderPathsFollowXdgDataHome) {
    ScopedEnv data("XDG_DATA_HOME", "/x/data");
    const struct {
        std::function<std::wstring()> get;
        std::wstring expected;
    } cases[] = {
        {CAppPath::GetLocalAppDataDir, L"/x/data"},
        {CAppPath::GetDataDir, L"/x/data/Kestrune/"},
        {CAppPath::GetTempDir, L"/x/data/Kestrune/temp/"},
        {CAppPath::GetZipDir, L"/x/data/Kestrune/zip/"},
        {CAppPath::GetDngDir, L"/x/data/Kestrune/dng/"},
        {CAppPath::GetCookieDir, L"/x/data/Kestrune/cookie/"},
        {CAppPath::GetCookieFile, L"/x/data/Kestrune/cookie/cookie.dat"},
        {CAppPath::GetLogDir, L"/x/data/Kestrune/log/"},
        {CAppPath::GetMagickTempDir, L"/x/data/Kestrune/magick/"},
        {CAppPath::GetConfigFile, L"/x/data/Kestrune/config.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.get(), c.expected);
}

TEST(CAppPath, FolderFallbacks) {
    ScopedEnv home("HOME", "/home/u");
    {
        // A relative XDG_DATA_HOME is expected to be ignored in favour of HOME plus .local/share.
        ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(CAppPath::GetLocalAppDataDir(), L"/home/u/.local/share");
    }
    {
        // With both variables unset, the expected value is built from the password database entry
        // for the current uid.
        ScopedEnv data("XDG_DATA_HOME", std::nullopt);
        ScopedEnv noHome("HOME", std::nullopt);
        // Never empty, so no path lands at the file-system root.
        const passwd* account = getpwuid(getuid());
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(CAppPath::GetLocalAppDataDir(),
                  Utf82Unicode(std::string(account->pw_dir) + "/.local/share"));
    }
    {
        // TMPDIR is taken as given, with its trailing slash kept.
        ScopedEnv tmp("TMPDIR", "/var/tmp/");
        EXPECT_EQ(CAppPath::GetSystemTempDir(), L"/var/tmp/");
    }
    // This override lives to the end of the test, so the /tmp/ default is checked with TMPDIR
    // unset.
    ScopedEnv tmp("TMPDIR", std::nullopt);
    EXPECT_EQ(CAppPath::GetSystemTempDir(), L"/tmp/");
}

TEST(CAppPath, DownloadsComeFromUserDirsWithHomeFallback) {
    TempFolder config;
    ScopedEnv home("HOME", "/home/u");
    // The config folder starts empty, so the first read sees no user-dirs.dirs and falls back to
    // HOME.
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    EXPECT_EQ(CAppPath::GetDownloadsDir(), L"/home/u/Downloads");  // no user-dirs.dirs
    const struct {
        std::string file;
        std::wstring expected;
    } cases[] = {
        {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n", L"/home/u/下载"},
        {"XDG_DOWNLOAD_DIR=\"/data/dl/\"\n", L"/data/dl"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/\"\n", L"/home/u/Downloads"},  // "$HOME" switches it off
        {"XDG_DOWNLOAD_DIR=\"relative\"\n", L"/home/u/Downloads"},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", L"/home/u/Downloads"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, so every expectation reflects that case's text
        // alone: $HOME is expanded, a trailing slash is dropped, and a relative path or a missing
        // download key falls back.
        WriteBytes(config / "user-dirs.dirs", c.file);
        EXPECT_EQ(CAppPath::GetDownloadsDir(), c.expected) << c.file;
    }
}

// For "b/c/", the missing b is created along with c. "d/e/f/" would need two missing parents, so
// it fails without creating even d.
TEST(CAppPath, EnsureDirCreatesAtMostOneMissingParent) {
    TempFolder root;
    EXPECT_TRUE(CAppPath::EnsureDir(root.dir()));
    EXPECT_TRUE(CAppPath::EnsureDir(root.dir() + L"a/"));
    EXPECT_TRUE(fs::is_directory(root / "a"));
    EXPECT_TRUE(CAppPath::EnsureDir(root.dir() + L"b/c/"));
    EXPECT_TRUE(fs::is_directory(root / "b/c"));
    EXPECT_FALSE(CAppPath::EnsureDir(root.dir() + L"d/e/f/"));
    EXPECT_FALSE(fs::exists(root / "d"));
}

// Links are removed as entries and not followed. The outside target survives, and the link to the
// outside folder is deleted rather than emptied. Subfolders and their files stay.
TEST(CAppPath, DeleteFilesInDirKeepsFoldersAndLinkTargets) {
    TempFolder root;
    TempFolder outside;
    fs::create_directories(root / "sub");
    WriteBytes(root / "a.png", "a");
    WriteBytes(root / "sub/inner.png", "i");
    WriteBytes(outside / "target.txt", "t");
    fs::create_symlink(outside / "target.txt", root / "link");
    fs::create_directory_symlink(outside.path(), root / "dirlink");

    EXPECT_TRUE(CAppPath::DeleteFilesInDir(root.dir()));
    EXPECT_FALSE(fs::exists(root / "a.png"));
    EXPECT_FALSE(fs::is_symlink(root / "link"));
    EXPECT_FALSE(fs::is_symlink(root / "dirlink"));
    EXPECT_TRUE(fs::exists(root / "sub/inner.png"));
    EXPECT_TRUE(fs::exists(outside / "target.txt"));
}

// Only regular files whose names start with lowercase "magick-" go. "Magick-abc" differs by case,
// and a folder with the prefix stays.
TEST(CAppPath, DeleteMagickTempFilesTakesOnlyLowercasePrefixedFiles) {
    TempFolder root;
    WriteBytes(root / "magick-abc", "x");
    WriteBytes(root / "Magick-abc", "x");
    WriteBytes(root / "other", "x");
    fs::create_directories(root / "magick-dir");
    CAppPath::DeleteMagickTempFiles(root.dir());
    EXPECT_FALSE(fs::exists(root / "magick-abc"));
    EXPECT_TRUE(fs::exists(root / "Magick-abc"));
    EXPECT_TRUE(fs::exists(root / "other"));
    EXPECT_TRUE(fs::is_directory(root / "magick-dir"));
}

TEST(CAppPath, FileSizeLowIsTheSizeModulo4GiB) {
    TempFolder root;
    const auto big = root / "big.bin";
    const int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 5 GiB is 5 × 2^30. Modulo 2^32 (4 GiB) that leaves 2^30, the expected low part. ftruncate
    // makes the file sparse without writing data. Where the file system refuses, that check is
    // skipped.
    const off_t fiveGiB = 5LL << 30;
    const bool sparse = ftruncate(fd, fiveGiB) == 0;
    close(fd);
    if (sparse) {
        EXPECT_EQ(CAppPath::GetFileSizeLow(big.wstring()), 1u << 30);
    }
    WriteBytes(root / "small", "12345");
    EXPECT_EQ(CAppPath::GetFileSizeLow((root / "small").wstring()), 5u);
    // A missing file reads as all ones, not as zero.
    EXPECT_EQ(CAppPath::GetFileSizeLow((root / "missing").wstring()), 0xFFFFFFFFu);
}

TEST(CAppPath, DiskFreeBytes) {
    TempFolder root;
    EXPECT_GT(CAppPath::GetDiskFreeBytes(root.dir()), 0u);
    // A folder that does not exist yields 0 free bytes rather than an error.
    EXPECT_EQ(CAppPath::GetDiskFreeBytes(root.dir() + L"missing/"), 0u);
}

// The folder part keeps its trailing slash, and the extension is taken after the last dot of the
// file name only. "name." gives an empty extension with the dot dropped from the base. A bare name
// gives an empty folder.
TEST(CAppPath, PathPieces) {
    const struct {
        std::wstring path, dir, base, ext;
    } cases[] = {
        {L"/a/b/photo.jpg", L"/a/b/", L"photo", L"jpg"},
        {L"/a/b/arch.tar.gz", L"/a/b/", L"arch.tar", L"gz"},
        {L"/a/b/name.", L"/a/b/", L"name", L""},
        {L"/a/b/noext", L"/a/b/", L"noext", L""},
        {L"/a.d/noext", L"/a.d/", L"noext", L""},  // a dot in a folder is no extension
        {L"/a/图片.PNG", L"/a/", L"图片", L"PNG"},
        {L"plain.txt", L"", L"plain", L"txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CAppPath::GetDirPart(c.path), c.dir) << Unicode2Utf8(c.path);
        EXPECT_EQ(CAppPath::GetBaseName(c.path), c.base) << Unicode2Utf8(c.path);
        EXPECT_EQ(CAppPath::GetExtension(c.path), c.ext) << Unicode2Utf8(c.path);
    }
    std::wstring text = L"AbC.JPG Ä";
    // Only ASCII A–Z are lowered; "Ä" is kept as it is.
    CAppPath::ToLowerAscii(text);
    EXPECT_EQ(text, L"abc.jpg Ä");
}

TEST(CAppPath, LogFileIsNamedAfterUtcTime) {
    TempFolder data;
    ScopedEnv env("XDG_DATA_HOME", data.path().string());
    const std::wstring path = CAppPath::MakeLogFilePath();
    // The file name must be a fourteen-digit stamp beginning with 20, followed by .log, inside
    // Kestrune/log.
    const std::wregex name(L".*/Kestrune/log/20\\d{12}\\.log");
    EXPECT_TRUE(std::regex_match(path, name)) << Unicode2Utf8(path);

    CAppPath::WriteLogFile("no folder yet");  // nothing written, nothing thrown
    fs::create_directories(data / "Kestrune/log");
    // The payload is seven bytes including an embedded NUL and a non-UTF-8 byte. The explicit
    // length keeps both, so the file must match byte for byte.
    CAppPath::WriteLogFile(std::string("reply\0\xFF", 7));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(data / "Kestrune/log")) {
        ++files;
        EXPECT_EQ(ReadBytes(entry.path()), std::string("reply\0\xFF", 7));
    }
    // Exactly one file shows that the earlier call, made before the log folder existed, created
    // nothing.
    EXPECT_EQ(files, 1);
}

// ProgramDir must have no trailing slash and must contain this test's own binary.
TEST(KnownFolders, ProgramDirIsTheFolderOfTheRunningExecutable) {
    const std::wstring dir = ProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), L'/');
    EXPECT_TRUE(fs::exists(fs::path(dir) / "platform_CAppPathTest"));
}
