// Two real copies of the program: the second asks the first to come to the
// front and ends with 0 before any dialog; the first raises its window.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/tools/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Re-reads the whole file every 50 ms, so lines the other process writes after the call are still
// found; returns false only once `limit` has passed without a match (60 s allows about 1200
// reads).
bool WaitForText(const std::string& path, const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (programrun::Slurp(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(TwoCopies, SecondCopyRaisesTheFirstAndEndsWithZero) {
    // mkdtemp fills in the six X's in place, so the pattern must be a writable array rather than a
    // pointer to a literal.
    char pattern[] = "/tmp/kestrune-two-XXXXXX";
    // mkdtemp gives null on failure, and the assert stops the test before any path is built on an
    // unfilled pattern.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    // Each copy gets its own working folder, which is where its stderr.txt is read from below.
    fs::create_directories(root + "/data/Kestrune/temp");
    fs::create_directories(root + "/first");
    fs::create_directories(root + "/second");
    fs::create_directories(root + "/run");
    // The folder given as XDG_RUNTIME_DIR is kept private to the user (mode 0700), as that
    // variable's standard expects.
    chmod((root + "/run").c_str(), 0700);
    {
        std::ofstream ini(root + "/data/Kestrune/config.ini", std::ios::binary);
        // Written in binary mode so the 16 bytes reach the file exactly as given, before either
        // copy starts.
        ini.write("\xFF\xFE[\0A\0p\0p\0]\0\r\0\n\0", 16);
    }
    // Both copies get the same environment, so they share one data home and one runtime folder
    // inside `root` and leave the real user's folders alone; the offscreen platform lets Qt run
    // with no display.
    const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                          "XDG_DATA_HOME=" + root + "/data", "HOME=" + root,
                                          "XDG_RUNTIME_DIR=" + root + "/run", "KESTRUNE_DEBUG=1"};

    // Start returns as soon as the process exists; it does not wait for it to end.
    const pid_t first = programrun::Start({KESTRUNE_PROGRAM}, env, root + "/first");
    ASSERT_GT(first, 0);
    // The second copy starts only after the first reports its window, so it finds a running copy
    // to hand over to.
    const bool shown = WaitForText(root + "/first/stderr.txt", "main window shown", 60s);
    EXPECT_TRUE(shown) << programrun::Slurp(root + "/first/stderr.txt");

    // Without a shown window the second copy is skipped, but the kill and cleanup below still run.
    if (shown) {
        // Run waits up to 30 s for the second copy to end and returns its exit code and stderr.
        const programrun::Outcome second =
            programrun::Run({KESTRUNE_PROGRAM}, env, root + "/second", 30s);
        EXPECT_EQ(second.exitCode, 0) << second.err;
        // The second copy must end without showing a window of its own.
        EXPECT_EQ(second.err.find("main window shown"), std::string::npos);
        EXPECT_TRUE(WaitForText(root + "/first/stderr.txt", "brought to the front", 10s))
            << programrun::Slurp(root + "/first/stderr.txt");
    }
    // SIGTERM, then Wait reaps the first copy, before the folder it writes into is removed.
    kill(first, SIGTERM);
    programrun::Wait(first, root + "/first", 10s);
    fs::remove_all(root);
}

// Started with pictures, the program lists them; a later copy started with
// more hands them to the running window instead of opening a second one.
TEST(TwoCopies, PicturesGivenToEitherCopyReachTheRunningWindow) {
    char pattern[] = "/tmp/kestrune-open-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    fs::create_directories(root + "/data/Kestrune/temp");
    for (const char* dir : {"/first", "/second", "/run", "/pictures/more"})
        fs::create_directories(root + dir);
    chmod((root + "/run").c_str(), 0700);
    {
        std::ofstream ini(root + "/data/Kestrune/config.ini", std::ios::binary);
        ini.write("\xFF\xFE[\0A\0p\0p\0]\0\r\0\n\0", 16);
    }
    // Smallest valid BMP pictures (1x1, 24 bits).
    const std::string bmp(
        "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"
        "\0\0\0\0\x04\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\xff\0\0\0",
        58);
    for (const char* name :
         {"/pictures/one.bmp", "/pictures/more/two.bmp", "/pictures/more/three.bmp"})
        std::ofstream(root + name, std::ios::binary) << bmp;
    const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                          "XDG_DATA_HOME=" + root + "/data", "HOME=" + root,
                                          "XDG_RUNTIME_DIR=" + root + "/run", "KESTRUNE_DEBUG=1"};

    // The first copy starts with one picture, so its log should report 1 path added and 1 listed.
    const pid_t first =
        programrun::Start({KESTRUNE_PROGRAM, root + "/pictures/one.bmp"}, env, root + "/first");
    ASSERT_GT(first, 0);
    EXPECT_TRUE(WaitForText(root + "/first/stderr.txt", "1 path(s) added, 1 listed", 60s))
        << programrun::Slurp(root + "/first/stderr.txt");

    const programrun::Outcome second = programrun::Run(
        {KESTRUNE_PROGRAM, "file://" + root + "/pictures/more"}, env, root + "/second", 30s);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err.find("main window shown"), std::string::npos);
    EXPECT_TRUE(WaitForText(root + "/first/stderr.txt", "1 path(s) added, 3 listed", 20s))
        << programrun::Slurp(root + "/first/stderr.txt");

    kill(first, SIGTERM);
    programrun::Wait(first, root + "/first", 10s);
    fs::remove_all(root);
}

}  // namespace
