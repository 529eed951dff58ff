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

bool WaitForText(const std::string& path, const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (programrun::Slurp(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(TwoCopies, SecondCopyRaisesTheFirstAndEndsWithZero) {
    char pattern[] = "/tmp/kestrune-two-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    fs::create_directories(root + "/data/Kestrune/temp");
    fs::create_directories(root + "/first");
    fs::create_directories(root + "/second");
    fs::create_directories(root + "/run");
    chmod((root + "/run").c_str(), 0700);
    {
        std::ofstream ini(root + "/data/Kestrune/config.ini", std::ios::binary);
        ini.write("\xFF\xFE[\0A\0p\0p\0]\0\r\0\n\0", 16);
    }
    const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                          "XDG_DATA_HOME=" + root + "/data", "HOME=" + root,
                                          "XDG_RUNTIME_DIR=" + root + "/run", "KESTRUNE_DEBUG=1"};

    const pid_t first = programrun::Start({KESTRUNE_PROGRAM}, env, root + "/first");
    ASSERT_GT(first, 0);
    const bool shown = WaitForText(root + "/first/stderr.txt", "main window shown", 60s);
    EXPECT_TRUE(shown) << programrun::Slurp(root + "/first/stderr.txt");

    if (shown) {
        const programrun::Outcome second =
            programrun::Run({KESTRUNE_PROGRAM}, env, root + "/second", 30s);
        EXPECT_EQ(second.exitCode, 0) << second.err;
        EXPECT_EQ(second.err.find("main window shown"), std::string::npos);
        EXPECT_TRUE(WaitForText(root + "/first/stderr.txt", "brought to the front", 10s))
            << programrun::Slurp(root + "/first/stderr.txt");
    }
    kill(first, SIGTERM);
    programrun::Wait(first, root + "/first", 10s);
    fs::remove_all(root);
}

}  // namespace
