// The real program started from a folder of the user's: it keeps that folder
// as its working folder (a relative name given on the command line is found
// there), and with no web page to show it never loads the web engine's
// plug-in; with the advertising page switched on, the page brings it in.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/ProgramRun.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Polls until done() holds or the time is up (no fixed wait: the deadline is
// only the most a slow machine may need).
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrune-programstart-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root + "/data/Kestrune/temp");
        fs::create_directories(m_root + "/run");
        fs::create_directories(m_root + "/scratch");
        fs::create_directories(m_root + "/pictures");
        chmod((m_root + "/run").c_str(), 0700);
        std::ofstream(m_root + "/data/Kestrune/config.ini", std::ios::binary)
            .write("\xFF\xFE[\0A\0p\0p\0]\0\r\0\n\0", 16);
        // The smallest valid BMP picture (1x1, 24 bits).
        std::ofstream(m_root + "/pictures/one.bmp", std::ios::binary)
            .write(
                "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"
                "\0\0\0\0\x04\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\xff\0\0\0",
                58);
    }
    void TearDown() override {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            programrun::Wait(m_pid, m_root + "/scratch", 30s);
        }
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // Starts the program in folder with the arguments and extra settings.
    void Start(const std::string& folder, const std::vector<std::string>& args,
               std::vector<std::string> env) {
        env.insert(env.end(),
                   {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + m_root + "/data",
                    "HOME=" + m_root, "XDG_RUNTIME_DIR=" + m_root + "/run", "KESTRUNE_DEBUG=1"});
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const std::string& extra : env)
                replaced = replaced || entry.starts_with(extra.substr(0, extra.find('=') + 1));
            if (!replaced) envStrings.push_back(entry);
        }
        envStrings.insert(envStrings.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (std::string& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> argStrings{KESTRUNE_PROGRAM};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (std::string& s : argStrings) argp.push_back(s.data());
        argp.push_back(nullptr);

        const std::string err = m_root + "/scratch/stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        const int rc = posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(rc, 0);
    }
    std::string Said() const { return programrun::Slurp(m_root + "/scratch/stderr.txt"); }
    bool SaysSoon(const std::string& text, std::chrono::seconds limit = 90s) const {
        return WaitUntil([&] { return Said().find(text) != std::string::npos; }, limit);
    }
    // Whether a library whose file name holds name is mapped into the program.
    bool Maps(const std::string& name) const {
        return programrun::Slurp("/proc/" + std::to_string(m_pid) + "/maps").find(name) !=
               std::string::npos;
    }

    std::string m_root;
    pid_t m_pid = -1;
};

TEST_F(ProgramStartTest, KeepsTheUsersFolderAndNoPageMeansNoWebEngine) {
    Start(m_root + "/pictures", {"one.bmp"},
          {"KESTRUNE_SETTING_SERVICE_ADVERTISING=0",
           "KESTRUNE_SETTING_ADVERT_PAGE=", "KESTRUNE_SETTING_SERVICE_SIGNIN=0"});
    // The relative name is the user's folder's picture.
    ASSERT_TRUE(SaysSoon("1 path(s) added, 1 listed")) << Said();
    ASSERT_TRUE(SaysSoon("main window shown")) << Said();
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(m_pid) + "/cwd"), m_root + "/pictures");
    EXPECT_FALSE(Maps("kestrune-webengine")) << "the plug-in was loaded with no page to show";
    EXPECT_FALSE(Maps("Qt6WebEngineCore"));
}

// The installed program finds its translations beside itself: the locale
// decides the window's language.
TEST_F(ProgramStartTest, TheLocaleChoosesTheWindowsLanguage) {
    for (const char* locale : {"en_US.UTF-8", "zh_CN.UTF-8"}) {
        Start(m_root, {},
              {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", std::string("LANG=") + locale,
               "KESTRUNE_SETTING_SERVICE_ADVERTISING=0", "KESTRUNE_SETTING_SERVICE_SIGNIN=0"});
        const std::string expected = locale[0] == 'e' ? "en" : "zh";
        EXPECT_TRUE(SaysSoon("startup: window language " + expected)) << Said();
        ASSERT_TRUE(SaysSoon("main window shown")) << Said();
        kill(m_pid, SIGTERM);
        programrun::Wait(m_pid, m_root + "/scratch", 30s);
        m_pid = -1;
    }
}

// A user who never ran it (a system-wide installation): no data folder at
// all. The program makes it and starts; it is not "damaged".
TEST_F(ProgramStartTest, AFreshHomeStartsAndGetsItsDataFolder) {
    fs::remove_all(m_root + "/data");
    Start(m_root, {},
          {"KESTRUNE_SETTING_SERVICE_ADVERTISING=0", "KESTRUNE_SETTING_SERVICE_SIGNIN=0"});
    ASSERT_TRUE(SaysSoon("main window shown")) << Said();
    EXPECT_TRUE(fs::is_regular_file(m_root + "/data/Kestrune/config.ini"));
    EXPECT_TRUE(fs::is_directory(m_root + "/data/Kestrune/temp"));
}

TEST_F(ProgramStartTest, TheAdvertisingPageStartsTheWebEngine) {
#ifndef KESTRUNE_WEBENGINE_PLUGIN
    GTEST_SKIP() << "web engine plug-in not built";
#endif
    std::ofstream(m_root + "/pictures/ad.html") << "<title>ad</title>";
    Start(m_root, {},
          {"KESTRUNE_SETTING_SERVICE_ADVERTISING=1",
           "KESTRUNE_SETTING_ADVERT_PAGE=" + m_root + "/pictures/ad.html"});
    ASSERT_TRUE(SaysSoon("engine started for the first page")) << Said();
    EXPECT_TRUE(Maps("kestrune-webengine"));
}

}  // namespace
