// The real program crashing: a service module that frees a block twice makes
// the C library abort inside free() while it holds its allocator lock. The
// process must still end (no start of a process from the crash handler, which
// would wait on that lock for ever) and the reporter, started beforehand,
// must take the report.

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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;  // it reports a double free itself, before the C library
#else
constexpr bool kAddressSanitizer = false;
#endif

bool WaitForText(const std::string& path, const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (programrun::Slurp(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(CrashAtStart, DoubleFreeInTheServiceModuleEndsTheProgramAndStartsTheReporter) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer ends the program itself";
    char pattern[] = "/tmp/kestrune-doublefree-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    fs::create_directories(root + "/data/Kestrune/temp");
    fs::create_directories(root + "/scratch");
    fs::create_directories(root + "/run");
    chmod((root + "/run").c_str(), 0700);
    {
        std::ofstream ini(root + "/data/Kestrune/config.ini", std::ios::binary);
        ini.write("\xFF\xFE[\0A\0p\0p\0]\0\r\0\n\0", 16);
    }
    const std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen",
        "XDG_DATA_HOME=" + root + "/data",
        "HOME=" + root,
        "XDG_RUNTIME_DIR=" + root + "/run",
        "KESTRUNE_SETTING_SERVICE_MODULE=" DOUBLE_FREE_SERVICE,
        "KESTRUNE_SETTING_SERVICE_FACTORY=CreateDoubleFree",
        "KESTRUNE_SETTING_CRASH_REPORTER=" KESTRUNE_CRASH_REPORTER,
        "KESTRUNE_SETTING_CRASH_LOGSERVER=",
    };
    const programrun::Outcome run =
        programrun::Run({KESTRUNE_PROGRAM}, env, root + "/scratch", 90s);
    EXPECT_EQ(run.exitCode, 128 + SIGABRT) << run.err;  // -1: it hung and was killed

    bool reported = false;
    for (const auto& entry : fs::directory_iterator(root + "/data/Kestrune/log"))
        if (entry.path().filename().string().starts_with("crash-")) reported = true;
    EXPECT_TRUE(reported);
    // The reporter shares the program's standard error; without a log server
    // it says where the report was kept.
    EXPECT_TRUE(WaitForText(root + "/scratch/stderr.txt", "错误报告已保存在", 60s))
        << programrun::Slurp(root + "/scratch/stderr.txt");
    fs::remove_all(root);
}

}  // namespace
