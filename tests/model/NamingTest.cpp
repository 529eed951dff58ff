/*
 * Tests the naming helpers: size and dimension text, operation suffixes, temporary numbers, and
 * MakeUniqueOutputPath, which reserves an output name by creating the file. The reservation tests
 * call it repeatedly on one source and expect each call to take the next free name: the plain
 * name, then the suffixed one, then numbered names from 0. Existing files and symlinks must count
 * as taken without being opened, and names must stay distinct across threads and a forked process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "model/Naming.h"
#include "tests/platform/TestEnv.h"

namespace fs = std::filesystem;

TEST(Naming, FormatSize) {
    const struct {
        int64_t bytes;
        std::wstring expected;
    } cases[] = {
        {-1, L""},
        {0, L"0.00 B"},
        {1023, L"1023.00 B"},
        {1024, L"1.00 KB"},
        {87982, L"85.92 KB"},
        {1048576, L"1.00 MB"},
        {1073741824, L"1.00 GB"},
        {1099511627776, L"1024.00 GB"},  // no unit above GB
    };
    // Units step by 1024 and show two decimals: 87982 / 1024 = 85.918 is printed as "85.92 KB",
    // and a negative size gives an empty string.
    for (const auto& c : cases) EXPECT_EQ(FormatSize(c.bytes), c.expected) << c.bytes;
}

TEST(Naming, DimensionsAndSuffixes) {
    EXPECT_EQ(FormatDimensions(1960, 1180), L"1960*1180");
    const std::pair<Operation, std::wstring> suffixes[] = {
        {Operation::Zip, L"_zip"},
        {Operation::Beautify, L"_beautify"},
        {Operation::Resize, L"_resize"},
        {Operation::Watermark, L"_watermark"},
        {Operation::Convert, L"_convert"},
        {static_cast<Operation>(0), L""},  // a queue event's number names no operation
        {static_cast<Operation>(4), L""},
    };
    for (const auto& [operation, suffix] : suffixes) EXPECT_EQ(OperationSuffix(operation), suffix);
}

// 8 threads each make 1000 calls; the set of all results must hold 8000 distinct strings.
TEST(Naming, NextTempNumberNeverRepeatsAcrossThreads) {
    constexpr int kThreads = 8;
    constexpr int kEach = 1000;
    std::vector<std::vector<std::wstring>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) got[t].push_back(NextTempNumber());
        });
    for (auto& thread : threads) thread.join();
    std::set<std::wstring> all;
    for (const auto& list : got) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
}

TEST(Naming, UniqueNameSequenceReservesEachName) {
    TempFolder folder;
    const std::wstring photo = folder.dir() + L"photo.jpg";
    const std::wstring expected[] = {L"photo.jpg", L"photo_zip.jpg", L"photo_zip(0).jpg",
                                     L"photo_zip(1).jpg"};
    // The source photo.jpg was never written, so the first call returns that name itself. Every
    // call creates its file, so the next call moves on to photo_zip.jpg and then to (0), (1).
    for (const std::wstring& name : expected) {
        const std::wstring got =
            MakeUniqueOutputPath(photo, OutputNaming::WithSuffix, Operation::Zip);
        EXPECT_EQ(got, folder.dir() + name);
        EXPECT_TRUE(fs::exists(got));
    }
    // Plain naming adds no suffix. photo.jpg is already taken, so the first numbered name,
    // photo(0).jpg, is returned.
    EXPECT_EQ(MakeUniqueOutputPath(photo, OutputNaming::Plain, Operation::Zip),
              folder.dir() + L"photo(0).jpg");
}

// photo.jpg exists and photo_zip.jpg is a dangling link into another folder. Both count as taken,
// so the result is photo_zip(0).jpg, the original keeps its bytes, and nothing is created through
// the link.
TEST(Naming, ExistingFilesAndLinksAreNeverOpened) {
    TempFolder folder;
    TempFolder outside;
    WriteBytes(folder / "photo.jpg", "original");
    fs::create_symlink(outside / "created-through-link.jpg", folder / "photo_zip.jpg");

    const std::wstring got =
        MakeUniqueOutputPath(folder.dir() + L"photo.jpg", OutputNaming::WithSuffix, Operation::Zip);
    EXPECT_EQ(got, folder.dir() + L"photo_zip(0).jpg");
    EXPECT_EQ(ReadBytes(folder / "photo.jpg"), "original");
    EXPECT_FALSE(fs::exists(outside / "created-through-link.jpg"));
}

// When the folder is missing, the path comes back unchanged and no folder is created.
TEST(Naming, MissingFolderHandsBackTheNameUnreserved) {
    TempFolder folder;
    const std::wstring path = folder.dir() + L"missing/photo.jpg";
    EXPECT_EQ(MakeUniqueOutputPath(path, OutputNaming::WithSuffix, Operation::Zip), path);
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// Two threads and a child process each reserve 100 names. All 300 must be distinct, and none may
// be the existing source.
TEST(Naming, RacingThreadsAndProcessesGetDistinctFiles) {
    TempFolder folder;
    const std::wstring photo = folder.dir() + L"photo.jpg";
    WriteBytes(folder / "photo.jpg", "original");
    constexpr int kEach = 100;

    // Another process does not share our naming mutex: only the exclusive
    // create keeps the two apart.
    const auto childList = folder.path() / "child.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ofstream out(childList);
        for (int i = 0; i < kEach; ++i)
            out << Unicode2Utf8(
                       MakeUniqueOutputPath(photo, OutputNaming::WithSuffix, Operation::Zip))
                << '\n';
        out.close();
        // _exit skips atexit handlers and static destructors, so the child leaves without running
        // the test framework's cleanup.
        _exit(0);
    }
    std::vector<std::vector<std::wstring>> got(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                got[t].push_back(
                    MakeUniqueOutputPath(photo, OutputNaming::WithSuffix, Operation::Zip));
        });
    for (auto& thread : threads) thread.join();
    int status = 0;
    // Waiting for the child first makes sure its list file is complete before it is read.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    std::multiset<std::wstring> all;
    for (const auto& list : got) all.insert(list.begin(), list.end());
    std::ifstream in(childList);
    for (std::string line; std::getline(in, line);) all.insert(Utf82Unicode(line));
    EXPECT_EQ(all.size(), 3u * kEach);
    EXPECT_EQ(std::set<std::wstring>(all.begin(), all.end()).size(), all.size())
        << "a name was handed out twice";
    // photo.jpg already exists, so no call may return it.
    EXPECT_EQ(all.count(photo), 0u);
    EXPECT_EQ(ReadBytes(folder / "photo.jpg"), "original");
}

// A name over the file-system limit keeps getting names: the stem is cut at
// a character boundary just enough for the suffix; names that fit are kept.
TEST(Naming, LongNamesAreCutToFitTheFolder) {
    TempFolder folder;
    const std::wstring ascii(251, L'n');                          // "nnn….png": 255 bytes
    const std::wstring accents(125, L'\u00e9');                   // 250 bytes in UTF-8
    const std::wstring cjk = L"a" + std::wstring(84, L'\u56fe');  // 253 bytes: over with ".jpg"
    const struct {
        std::wstring name;
        std::vector<std::wstring> expected;  // three reservations in a row
    } cases[] = {
        {ascii + L".png",
         {ascii + L".png", ascii.substr(0, 247) + L"_zip.png",
          ascii.substr(0, 244) + L"_zip(0).png"}},
        {accents + L".png",
         {accents + L".png", accents.substr(0, 123) + L"_zip.png",
          accents.substr(0, 122) + L"_zip(0).png"}},
        {cjk + L".jpg",
         {cjk.substr(0, 84) + L".jpg", cjk.substr(0, 83) + L"_zip.jpg",
          cjk.substr(0, 82) + L"_zip(0).jpg"}},
        {L"photo.jpg", {L"photo.jpg", L"photo_zip.jpg", L"photo_zip(0).jpg"}},
    };
    // Worked sizes. 251 'n' plus ".png" is 255 bytes and fits; "_zip" needs 4 more bytes, so the
    // stem drops to 247, and "_zip(0)" drops it to 244. 125 two-byte characters are 250 bytes; 123
    // of them leave 246 + 8 = 254. 'a' plus 84 three-byte characters is 253 bytes, and 257 with
    // ".jpg", so even the plain name loses one character: 250 + 4 = 254.
    for (const auto& c : cases) {
        for (const std::wstring& name : c.expected) {
            const std::wstring got = MakeUniqueOutputPath(folder.dir() + c.name,
                                                          OutputNaming::WithSuffix, Operation::Zip);
            EXPECT_EQ(got, folder.dir() + name) << Unicode2Utf8(c.name);
            EXPECT_TRUE(fs::exists(Unicode2Utf8(got))) << Unicode2Utf8(name);
            // Every expected name is at most 255 bytes in UTF-8.
            EXPECT_LE(Unicode2Utf8(name).size(), 255u);
        }
    }
}
