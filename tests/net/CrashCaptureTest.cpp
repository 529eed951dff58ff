// Crash capture: loading the catcher, the upload observer against a loopback
// server, and whole crashes of a test program (report file, reporter
// process, upload).

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "net/CBLLDumpCatchUpload.h"
#include "net/CCatchHelperDll.h"
#include "platform/CModule.h"
#include "tests/net/LoopbackServer.h"
#include "tests/platform/TestEnv.h"
#include "tests/tools/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Records each caption and text the uploader would show, in order.
class RecordingUi : public IReportUi {
public:
    void ShowMessage(const std::wstring& caption, const std::wstring& text) override {
        shown.emplace_back(caption, text);
    }
    std::vector<std::pair<std::wstring, std::wstring>> shown;
};

// A private data folder and settings file for one test.
struct Sandbox {
    // folder is declared first, so it exists before data points XDG_DATA_HOME into it and is
    // destroyed after data.
    TempFolder folder;
    ScopedEnv data{"XDG_DATA_HOME", (folder / "data").string()};
    // Product settings for this test (and the programs it starts), through
    // their environment overrides; a later value of a key replaces the first.
    std::vector<std::unique_ptr<ScopedEnv>> overrides;
    // The key is prefixed to form the environment variable name. Each override lives as long as
    // the sandbox.
    void set(const std::string& key, const std::string& value) {
        overrides.push_back(
            std::make_unique<ScopedEnv>(("KESTRUNE_SETTING_" + key).c_str(), value));
    }
    // The log folder under the sandbox data directory, where crash reports and stored server
    // replies land.
    fs::path logDir() const { return folder.path() / "data/Kestrune/log"; }
    // Lists files whose names start with prefix, sorted by path. A missing folder gives an empty
    // list instead of an iterator error.
    std::vector<fs::path> logs(const std::string& prefix) const {
        std::vector<fs::path> found;
        if (!fs::exists(logDir())) return found;
        for (const auto& e : fs::directory_iterator(logDir()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        std::sort(found.begin(), found.end());
        return found;
    }
};

// The fields of a form body as a form server decodes them, in order.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body) {
    // Turns "+" into a space and "%XY" into one byte. A "%" followed by fewer than two characters
    // is kept as it is.
    const auto decode = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out.push_back(' ');
            } else if (text[i] == '%' && i + 2 < text.size()) {
                out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
                i += 2;
            } else {
                out.push_back(text[i]);
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> fields;
    size_t at = 0;
    // Runs while at is at most the body size, so an empty body or a trailing "&" still yields one
    // more field. A pair without "=" gets an empty value: "a=1&" gives ("a","1") and ("","").
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(at, end - at);
        const size_t equals = pair.find('=');
        fields.emplace_back(decode(pair.substr(0, equals)),
                            equals == std::string::npos ? "" : decode(pair.substr(equals + 1)));
        at = end + 1;
    }
    return fields;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// Polls pred every 20 ms until it holds or limit passes (15 s by default), and returns whether it
// held.
template <class Pred>
bool WaitFor(Pred pred, std::chrono::seconds limit = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(CBLLDumpCatchUpload, PostsTheReportAndKeepsTheReply) {
    Sandbox box;
    loopback::Server server([](const loopback::Request&) {
        return loopback::Ok("\xE5\xB7\xB2\xE6\x94\xB6\xE5\x88\xB0");
    });
    box.set("CRASH_LOGSERVER", server.url("/"));
    RecordingUi ui;
    CBLLDumpCatchUpload upload({L"M1", L"U2", L"V=3&x"}, &ui, L"/r.log");
    EXPECT_EQ(upload.notify(nullptr, "line1 a&b=c\r\nline2"), 1);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/DoLoadLog.php");
    EXPECT_EQ(DecodeForm(requests[0].body), (Fields{{"exception", "line1 a&b=c\r\nline2"},
                                                    {"mcode", "M1"},
                                                    {"uid", "U2"},
                                                    {"vform", "V=3&x"}}));
    // The reply is shown once under the tip caption and also kept verbatim in a log file whose
    // name starts with "2".
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].first, L"提示");
    EXPECT_EQ(ui.shown[0].second, L"已收到");
    const auto replies = box.logs("2");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(ReadBytes(replies[0]), "\xE5\xB7\xB2\xE6\x94\xB6\xE5\x88\xB0");
}

// Reports whose characters a form server would read differently when sent
// unencoded: each arrives exactly, and none adds or cuts a field.
TEST(CBLLDumpCatchUpload, ReportTextArrivesExactlyAndCannotInjectFields) {
    Sandbox box;
    loopback::Server server([](const loopback::Request&) { return loopback::Ok("ok"); });
    // An empty path; the uploader adds its own script path to the server address.
    box.set("CRASH_LOGSERVER", server.url(""));
    const struct {
        const char* name;
        std::string report;
        std::wstring userId;
    } cases[] = {
        {"backtrace-offset-plus", "./kestrune(+0x1f2a3) [0x55d0]", L"u1"},
        {"escape-lookalike", "%41%2", L"u1"},
        {"ampersand-injects-uid", "cut here&uid=attacker&x=1", L"u1"},
        {"identity-with-ampersand", "r", L"u1&uid=attacker"},
        {"utf8-and-line-ends", "\xE4\xB8\xAD a=b;c\r\n", L"u1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUi ui;
        // "+" and a space in the identity check that those fields are escaped too. Each case
        // builds a fresh uploader and inspects only the newest request.
        CBLLDumpCatchUpload upload({L"M+1", c.userId, L"v 3"}, &ui, L"/r.log");
        const size_t before = server.requests().size();
        upload.notify(nullptr, c.report.c_str());
        ASSERT_EQ(server.requests().size(), before + 1);
        // Exactly four fields with the original bytes must come back, so no "&" or "=" in a value
        // split a field or added one. userId is compared as UTF-8.
        EXPECT_EQ(DecodeForm(server.requests().back().body),
                  (Fields{{"exception", c.report},
                          {"mcode", "M+1"},
                          {"uid", Unicode2Utf8(c.userId)},
                          {"vform", "v 3"}}));
    }
}

TEST(CBLLDumpCatchUpload, FailuresAndMissingServerAreShown) {
    Sandbox box;
    RecordingUi ui;
    CBLLDumpCatchUpload upload({}, &ui, L"/data/log/crash-1.log");
    box.set("CRASH_LOGSERVER", "");
    upload.notify(nullptr, "r");
    box.set("CRASH_LOGSERVER", "http://127.0.0.1:1");
    upload.notify(nullptr, "r");
    box.set("CRASH_LOGSERVER", "file:///tmp");
    upload.notify(nullptr, "r");
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].first, L"提示");
    EXPECT_EQ(ui.shown[0].second, L"程序发生异常，错误报告已保存在：\n/data/log/crash-1.log");
    EXPECT_EQ(ui.shown[1].first, L"错误");
    EXPECT_EQ(ui.shown[1].second, L"Couldn't connect to server");
    EXPECT_EQ(ui.shown[2].first, L"错误");
    EXPECT_TRUE(box.logs("2").empty());  // nothing stored on failure
}

// Two reports written back to back get distinct names, and each keeps its own content.
TEST(CBLLDumpCatchUpload, LogFilesOfOneSecondDoNotReplaceEachOther) {
    Sandbox box;
    const std::wstring first = WriteUniqueLogFile("one");
    const std::wstring second = WriteUniqueLogFile("two");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadBytes(Unicode2Utf8(first)), "one");
    EXPECT_EQ(ReadBytes(Unicode2Utf8(second)), "two");
}

// The sink catches the loader's tips. The fake module loads; a missing file, a library without the
// export, and a module whose export returns null each give exactly one message naming what failed.
TEST(CCatchHelperDll, LoadsTheConfiguredModuleOrSaysWhyNot) {
    Sandbox box;
    std::vector<std::wstring> messages;
    CCatchHelperDll::SetMessageSink([&](const std::wstring& caption, const std::wstring& text) {
        EXPECT_EQ(caption, L"提示");
        messages.push_back(text);
    });
    const struct {
        std::string module;
        bool loaded;
        std::wstring message;
    } cases[] = {
        {KESTRUNE_FAKE_CATCH, true, L""},
        {"no-such-catch-module.so", false, L"无法加载DLL,no-such-catch-module.so"},
        {"libm.so.6", false, L"无法获取导出函数,getBLLDumpCatchMgrExportInterface"},
        {KESTRUNE_FAKE_CATCH_NULL, false, L"函数返回空,getBLLDumpCatchMgrExportInterface"},
    };
    for (const auto& c : cases) {
        messages.clear();
        box.set("CRASH_MODULE", c.module);
        CCatchHelperDll catcher;
        CBLLDumpCatchUpload observer;
        EXPECT_EQ(catcher.manager() != nullptr, c.loaded) << c.module;
        // Registering an observer succeeds exactly when the manager loaded.
        EXPECT_EQ(catcher.registerObserver(&observer), c.loaded) << c.module;
        if (c.loaded)
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages, std::vector<std::wstring>{c.message});
    }
    CModule fake;
    ASSERT_TRUE(fake.Load(Utf82Unicode(KESTRUNE_FAKE_CATCH)));
    // Reads the fake catcher's own count of observers; the loop registered one successfully, in
    // its first case.
    EXPECT_EQ(fake.Function<int (*)()>("fakeCatchObserverCount")(), 1);
    // Clears the sink so the lambda, which captures the local messages vector, is not called after
    // this test.
    CCatchHelperDll::SetMessageSink({});
}

// The crash program runs with its own data folder and settings; the reporter
// it starts inherits both.
programrun::Outcome Crash(Sandbox& box, const std::string& mode, pid_t* started = nullptr) {
    // The sanitizer option leaves SIGSEGV and SIGABRT to the program's own handler when it is
    // built with the sanitizer.
    const std::vector<std::string> env{"XDG_DATA_HOME=" + (box.folder / "data").string(),
                                       "ASAN_OPTIONS=handle_segv=0:handle_abort=0"};
    // Each mode gets its own scratch folder, where the run's stdout.txt and stderr.txt are read
    // later.
    const std::string scratch = (box.folder / ("run-" + mode)).string();
    fs::create_directories(scratch);
    const pid_t pid = programrun::Start({KESTRUNE_CRASH_PROGRAM, mode}, env, scratch);
    // When started is given, the pid is handed back without waiting and the Outcome is empty, so
    // the caller must Wait itself.
    if (started) {
        *started = pid;
        return {};
    }
    return programrun::Wait(pid, scratch, std::chrono::seconds(30));
}

// Each crash must exit with 128 plus its signal number and leave one report that starts with a
// fixed header and names the signal. The whole report is posted as exception, together with the
// identity configured for the test program.
TEST(CrashCapture, CrashesAreReportedAndPostedWithoutHanging) {
    const struct {
        const char* mode;
        int exitCode;
        const char* signalLine;
        const char* note;
    } cases[] = {
        {"segv", 128 + SIGSEGV, "signal: 11 (SIGSEGV)", "address: 0x0000000000000010"},
        {"abort", 128 + SIGABRT, "signal: 6 (SIGABRT)", "backtrace:"},
        {"terminate", 128 + SIGABRT, "signal: 6 (SIGABRT)",
         "note: uncaught exception: boom in a test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Sandbox box;
        loopback::Server server([](const loopback::Request&) { return loopback::Ok("ok-123"); });
        box.set("CRASH_LOGSERVER", server.url(""));
        box.set("CRASH_REPORTER", KESTRUNE_CRASH_REPORTER);
        const programrun::Outcome outcome = Crash(box, c.mode);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;  // -1 would mean it hung

        const auto reports = box.logs("crash-");
        ASSERT_EQ(reports.size(), 1u);
        const std::string report = ReadBytes(reports[0]);
        EXPECT_EQ(report.rfind("Kestrune crash report\nversion: 3.4.6\ntime: ", 0), 0u) << report;
        EXPECT_NE(report.find(c.signalLine), std::string::npos) << report;
        EXPECT_NE(report.find(c.note), std::string::npos) << report;

        // The post and the stored reply come from the reporter after the crash, so the test waits
        // for them instead of expecting them at exit.
        ASSERT_TRUE(WaitFor([&] { return !server.requests().empty(); })) << outcome.err;
        EXPECT_EQ(
            DecodeForm(server.requests()[0].body),
            (Fields{
                {"exception", report}, {"mcode", "MC-1"}, {"uid", "u7"}, {"vform", "vi=3.4.6&x"}}));
        ASSERT_TRUE(WaitFor([&] { return box.logs("2").size() == 1; }));  // the reply, kept
        EXPECT_EQ(ReadBytes(box.logs("2")[0]), "ok-123");
    }
}

// The reporter waits from start-up; the identity reaches it only through
// its pipe, never on a command line other local users can read.
TEST(CrashCapture, IdentityNeverAppearsOnACommandLine) {
    Sandbox box;
    loopback::Server server([](const loopback::Request&) { return loopback::Ok("ok"); });
    box.set("CRASH_LOGSERVER", server.url(""));
    box.set("CRASH_REPORTER", KESTRUNE_CRASH_REPORTER);
    pid_t pid = -1;
    Crash(box, "idle", &pid);
    ASSERT_GT(pid, 0);
    const fs::path scratch = box.folder / "run-idle";
    // The idle program prints "ready" once its reporter is running; only then are its children
    // listed.
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(scratch / "stdout.txt") == "ready\n"; }));

    // Every child of the program, and what the system shows of its command.
    std::vector<std::string> commandLines;
    // Numeric /proc entries are processes. The parent pid follows the state letter after the last
    // ")", because the command name in parentheses may itself contain spaces or ")".
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;  // not a process
        const std::string stat = ReadBytes(entry.path() / "stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %*c %d", &parent) != 1 || parent != pid)
            continue;
        // cmdline separates arguments with NUL bytes, and find still searches across them.
        commandLines.push_back(ReadBytes(entry.path() / "cmdline"));
    }
    ASSERT_EQ(commandLines.size(), 1u);  // the waiting reporter
    EXPECT_NE(commandLines[0].find("--watch"), std::string::npos);
    for (const char* secret : {"MC-1", "u7"})
        EXPECT_EQ(commandLines[0].find(secret), std::string::npos) << secret;

    // A SIGSEGV sent from outside makes the idle program crash like a real fault. The reporter
    // then posts with the identity it got through its pipe.
    kill(pid, SIGSEGV);
    EXPECT_EQ(programrun::Wait(pid, scratch.string(), std::chrono::seconds(30)).exitCode,
              128 + SIGSEGV);
    ASSERT_TRUE(WaitFor([&] { return !server.requests().empty(); }));
    const Fields fields = DecodeForm(server.requests()[0].body);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"mcode", "MC-1"}));
    EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"uid", "u7"}));
}

// Both crashes start before either is waited for, so their report files can fall in the same
// second and must not collide.
TEST(CrashCapture, TwoCrashesInOneSecondKeepBothReports) {
    Sandbox box;
    box.set("CRASH_REPORTER", KESTRUNE_CRASH_REPORTER);
    box.set("CRASH_LOGSERVER", "");  // no server
    pid_t first = -1, second = -1;
    Crash(box, "segv", &first);
    Crash(box, "abort", &second);
    EXPECT_EQ(programrun::Wait(first, (box.folder / "run-segv").string()).exitCode, 128 + SIGSEGV);
    EXPECT_EQ(programrun::Wait(second, (box.folder / "run-abort").string()).exitCode,
              128 + SIGABRT);
    const auto reports = box.logs("crash-");
    ASSERT_EQ(reports.size(), 2u);
    std::string both = ReadBytes(reports[0]) + ReadBytes(reports[1]);
    EXPECT_NE(both.find("(SIGSEGV)"), std::string::npos);
    EXPECT_NE(both.find("(SIGABRT)"), std::string::npos);
    // Without a log server the reporter tells where the report is.
    ASSERT_TRUE(WaitFor([&] {
        return ReadBytes(box.folder / "run-segv/stderr.txt").find("错误报告已保存在") !=
               std::string::npos;
    }));
}

// The "quiet" crash still writes its report, and after a 300 ms pause nothing has reached the
// server.
TEST(CrashCapture, WithoutObserversOnlyTheReportIsWritten) {
    Sandbox box;
    loopback::Server server([](const loopback::Request&) { return loopback::Ok("x"); });
    box.set("CRASH_LOGSERVER", server.url(""));
    box.set("CRASH_REPORTER", KESTRUNE_CRASH_REPORTER);
    EXPECT_EQ(Crash(box, "quiet").exitCode, 128 + SIGSEGV);
    EXPECT_EQ(box.logs("crash-").size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
