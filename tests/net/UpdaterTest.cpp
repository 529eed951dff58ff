// The updater program end to end: an update document and packages served
// over TLS on the loopback interface, an installation in a temporary folder.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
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

const std::string kOldProgram = "#!/bin/sh\necho old\n";

struct Installation {
    TempFolder folder;
    selfsigned::Certificate cert;
    std::string package;           // what the document describes
    std::string served;            // what the server sends for it
    std::vector<std::string> env;  // the updater's settings and environment
    loopback::Server server{[this](const loopback::Request& r) { return Serve(r); },
                            cert.serverContext()};

    Installation() {
        fs::create_directories(folder / "app");
        WriteBytes(appFile(), kOldProgram);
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
                                std::to_string(package.size()) + "}");
        return loopback::Ok(served);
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

bool WaitForFile(const fs::path& path) {
    for (int i = 0; i < 250 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(path);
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
            EXPECT_EQ(ReadBytes(install.appFile()), kOldProgram);  // nothing replaced
            EXPECT_FALSE(fs::exists(install.folder / "marker"));
        }
    }
}

TEST(Updater, WaitsForTheOldProgramToEnd) {
    Installation install;
    pid_t old = -1;
    char sleepPath[] = "/bin/sleep";
    char seconds[] = "1";
    char* argv[] = {sleepPath, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&old, sleepPath, nullptr, nullptr, argv, environ), 0);
    std::thread reaper([old] { waitpid(old, nullptr, 0); });  // no zombie stays behind
    const auto start = std::chrono::steady_clock::now();
    const programrun::Outcome outcome = install.RunUpdater(old);
    reaper.join();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(ReadBytes(install.appFile()), install.package);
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
    EXPECT_EQ(ReadBytes(install.appFile()), kOldProgram);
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
    EXPECT_EQ(ReadBytes(install.appFile()), kOldProgram);
    ASSERT_TRUE(WaitForFile(install.folder / "opened"));
    EXPECT_EQ(ReadBytes(install.folder / "opened"), "https://example.com/download\n");
}

}  // namespace
