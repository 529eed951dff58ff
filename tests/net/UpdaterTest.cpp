// The updater program end to end: an update document and packages served
// over TLS on the loopback interface, an installation in a temporary folder.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "net/Sha256.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/SelfSignedCert.h"
#include "tests/platform/TestEnv.h"
#include "tests/tools/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

struct Installation {
    TempFolder folder;
    selfsigned::Certificate cert;
    // The installed program; started again, it leaves a mark.
    std::string oldProgram = "#!/bin/sh\necho old > '" + (folder / "old-started").string() + "'\n";
    std::string package;           // what the document describes
    std::string served;            // what the server sends for it
    uint64_t declaredSize = 0;     // the document's size when set, else the package's
    int packageDelayMs = 0;        // how the package is served: held back,
    int packageTrickleMs = 0;      // or one byte at a time
    std::vector<std::string> env;  // the updater's settings and environment
    loopback::Server server{[this](const loopback::Request& r) { return Serve(r); },
                            cert.serverContext()};

    Installation() {
        fs::create_directories(folder / "app");
        WriteBytes(appFile(), oldProgram);
        fs::permissions(appFile(), fs::perms(0755));
        cert.WritePem((folder / "ca.pem").string());
        package = "#!/bin/sh\necho started > '" + (folder / "marker").string() + "'\n";
        served = package;
        env = {"KESTRUNE_SETTING_UPDATE_URL=" + server.url("/u.json"),
               "KESTRUNE_SETTING_UPDATE_CAFILE=" + (folder / "ca.pem").string()};
    }
    loopback::Reply Serve(const loopback::Request& r) {
        if (r.target == "/u.json")
            return loopback::Ok(R"({"version":"9.9","url":")" + server.url("/pkg") +
                                R"(","sha256":")" + Sha256Hex(package) + R"(","size":)" +
                                std::to_string(declaredSize ? declaredSize : package.size()) + "}");
        loopback::Reply reply = loopback::Ok(served);
        reply.delayMs = packageDelayMs;
        reply.trickleMs = packageTrickleMs;
        return reply;
    }
    fs::path appFile() const { return folder / "app/kestrune"; }

    programrun::Outcome RunUpdater(pid_t ppid) {
        fs::create_directories(folder / "run");
        return programrun::Run({KESTRUNE_UPDATER, "/appfile=\"" + appFile().string() + "\"",
                                "/ppid=\"" + std::to_string(ppid) + "\"", "/verinfo=\"v=3.4.6\""},
                               env, (folder / "run").string(), std::chrono::seconds(60));
    }
    // Only the program file itself remains in its folder.
    std::vector<std::string> appFolder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder / "app"))
            names.push_back(e.path().filename().string());
        return names;
    }
};

// Waits for a file another process writes, with a deadline generous enough
// for a loaded machine.
bool WaitForFile(const fs::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(path);
}

// A process id that has ended: the program that closed for the update.
pid_t EndedProcess() {
    pid_t pid = -1;
    char truePath[] = "/bin/true";
    char* argv[] = {truePath, nullptr};
    if (posix_spawn(&pid, truePath, nullptr, nullptr, argv, environ) != 0) return -1;
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(Updater, InstallsOnlyAPackageThatMatchesTheDocument) {
    const struct {
        const char* name;
        int damage;  // 0 good, 1 one byte changed, 2 truncated, 3 longer than announced
        int exitCode;
    } cases[] = {
        {"good", 0, 0},
        {"corrupted", 1, 7},
        {"truncated", 2, 7},
        {"oversized", 3, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation install;
        if (c.damage == 1) install.served[install.served.size() / 2] ^= 0x20;
        if (c.damage == 2) install.served.resize(install.served.size() - 7);
        if (c.damage == 3) install.served += "echo extra\n";
        const programrun::Outcome outcome = install.RunUpdater(0);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        EXPECT_EQ(install.appFolder(), std::vector<std::string>{"kestrune"});  // no leftovers
        if (c.exitCode == 0) {
            EXPECT_EQ(ReadBytes(install.appFile()), install.package);
            EXPECT_EQ(fs::status(install.appFile()).permissions() & fs::perms::all,
                      fs::perms(0755));
            EXPECT_TRUE(WaitForFile(install.folder / "marker"));  // the new version ran
        } else {
            EXPECT_EQ(ReadBytes(install.appFile()), install.oldProgram);  // nothing replaced
            EXPECT_FALSE(fs::exists(install.folder / "marker"));
        }
    }
}

TEST(Updater, WaitsForTheOldProgramToEnd) {
    Installation install;
    pid_t old = -1;
    char sleepPath[] = "/bin/sleep";
    char seconds[] = "600";
    char* argv[] = {sleepPath, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&old, sleepPath, nullptr, nullptr, argv, environ), 0);
    fs::create_directories(install.folder / "run");
    const std::string scratch = (install.folder / "run").string();
    const pid_t updater =
        programrun::Start({KESTRUNE_UPDATER, "/appfile=\"" + install.appFile().string() + "\"",
                           "/ppid=\"" + std::to_string(old) + "\""},
                          install.env, scratch);
    ASSERT_GT(updater, 0);
    // While the old program runs the updater fetches nothing and replaces
    // nothing; it goes on once the old program has ended.
    EXPECT_TRUE(install.server.requests().empty());
    EXPECT_EQ(ReadBytes(install.appFile()), install.oldProgram);
    kill(old, SIGTERM);
    waitpid(old, nullptr, 0);
    const programrun::Outcome outcome =
        programrun::Wait(updater, scratch, std::chrono::seconds(60));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(ReadBytes(install.appFile()), install.package);
}

// Updates that cannot finish after the program closed for them: the updater
// ends (a stalled or endless download is cut), replaces nothing, starts the
// old program again and says why.
TEST(Updater, UpdateThatCannotFinishStartsTheOldProgramAndSaysWhy) {
    const struct {
        const char* name;
        int delayMs;
        int trickleMs;
        uint64_t declaredSize;
        std::vector<std::string> settings;
        const char* why;
    } cases[] = {
        // Holds the package back for longer than the test runs.
        {"stalled-package-server",
         600000,
         0,
         0,
         {"KESTRUNE_SETTING_UPDATE_STALLSECONDS=1"},
         "下载更新失败"},
        // Keeps sending, one byte a tenth of a second, never stalling.
        {"trickling-package-server",
         0,
         100,
         0,
         {"KESTRUNE_SETTING_UPDATE_STALLSECONDS=600", "KESTRUNE_SETTING_UPDATE_DEADLINESECONDS=2"},
         "下载更新失败"},
        // A document declaring 8 GiB: refused before anything is downloaded.
        {"document-declares-8-GiB", 0, 0, 8ull << 30, {}, "超出上限"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation install;
        install.packageDelayMs = c.delayMs;
        install.packageTrickleMs = c.trickleMs;
        install.declaredSize = c.declaredSize;
        for (const std::string& setting : c.settings) install.env.push_back(setting);
        const programrun::Outcome outcome = install.RunUpdater(EndedProcess());
        EXPECT_EQ(outcome.exitCode, 6) << outcome.err;  // -1: it hung and was killed
        EXPECT_NE(outcome.err.find(c.why), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("已重新启动原来的程序"), std::string::npos) << outcome.err;
        EXPECT_EQ(ReadBytes(install.appFile()), install.oldProgram);
        EXPECT_TRUE(WaitForFile(install.folder / "old-started"));
        if (c.declaredSize) {
            for (const auto& request : install.server.requests()) EXPECT_NE(request.target, "/pkg");
        }
    }
}

TEST(Updater, RefusesBadArgumentsAndMissingDocuments) {
    Installation install;
    fs::create_directories(install.folder / "run");
    const std::string scratch = (install.folder / "run").string();
    EXPECT_EQ(programrun::Run({KESTRUNE_UPDATER, "nothing"}, {}, scratch).exitCode, 2);
    EXPECT_EQ(programrun::Run({KESTRUNE_UPDATER, "/appfile=\"relative/x\""}, {}, scratch).exitCode,
              2);
    install.env = {"KESTRUNE_SETTING_UPDATE_URL="};  // no update address
    EXPECT_EQ(install.RunUpdater(0).exitCode, 4);
    EXPECT_EQ(ReadBytes(install.appFile()), install.oldProgram);
}

}  // namespace

namespace {

TEST(Updater, ReadOnlyInstallationOpensTheDownloadPageInstead) {
    if (geteuid() == 0) GTEST_SKIP() << "the super-user may write anywhere";
    Installation install;
    // The desktop opener is found on PATH: a stand-in records the address.
    fs::create_directories(install.folder / "bin");
    const fs::path opener = install.folder / "bin/xdg-open";
    WriteBytes(opener, "#!/bin/sh\necho \"$1\" > '" + (install.folder / "opened").string() + "'\n");
    fs::permissions(opener, fs::perms(0755));
    install.env.push_back("KESTRUNE_SETTING_WEB_WEBSITE=https://example.com/download");
    install.env.push_back("PATH=" + (install.folder / "bin").string() + ":" + std::getenv("PATH"));
    fs::permissions(install.folder / "app", fs::perms(0555));
    const programrun::Outcome outcome = install.RunUpdater(0);
    fs::permissions(install.folder / "app", fs::perms(0755));
    EXPECT_EQ(outcome.exitCode, 5) << outcome.err;
    EXPECT_EQ(ReadBytes(install.appFile()), install.oldProgram);
    ASSERT_TRUE(WaitForFile(install.folder / "opened"));
    EXPECT_EQ(ReadBytes(install.folder / "opened"), "https://example.com/download\n");
}

}  // namespace
