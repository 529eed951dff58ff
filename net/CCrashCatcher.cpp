#include "net/CCrashCatcher.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>

#include "base/Text.h"
#include "platform/CAppPath.h"
#include "platform/KnownFolders.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

#ifndef KESTRUNE_VERSION
#define KESTRUNE_VERSION "unknown"
#endif

extern char** environ;

namespace {

constexpr int kMaxObservers = 8;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// Everything the handler reads is prepared in fixed storage beforehand: the
// handler allocates nothing and takes no lock.
struct CrashState {
    char logDir[2048] = {};
    char reporter[2048] = {};
    char identity[3][512] = {};  // machine code, user id, version info (UTF-8)
    char observerNames[kMaxObservers][32] = {};
    std::atomic<int> namedObservers{0};
    char terminateNote[1024] = {};
    char reportPath[2200] = {};
    std::atomic<bool> inCrash{false};
    char report[16384] = {};
    // The watcher's end of the socket pair (see StartWatcher), or -1.
    int watcherFd = -1;
    char message[8192] = {};
};
CrashState g_state;
std::mutex g_registerMutex;  // guards the observer lists (never taken in the handler)
CDumpCatchObserverBase* g_observers[kMaxObservers] = {};
int g_observerCount = 0;  // guarded by g_registerMutex

// A bounded text builder over a fixed buffer; async-signal-safe.
class Writer {
public:
    Writer(char* buffer, size_t size) : m_buffer(buffer), m_size(size) { m_buffer[0] = '\0'; }
    Writer& text(const char* s) {
        while (s && *s && m_length + 1 < m_size) m_buffer[m_length++] = *s++;
        m_buffer[m_length] = '\0';
        return *this;
    }
    Writer& dec(long long value, int width = 0) {
        char digits[24];
        int n = 0;
        unsigned long long v = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                         : static_cast<unsigned long long>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n < width) digits[n++] = '0';
        if (value < 0) digits[n++] = '-';
        char out[25];
        for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
        out[n] = '\0';
        return text(out);
    }
    // A NUL inside the buffer: the watcher's message is NUL-separated.
    Writer& zero() {
        if (m_length + 1 < m_size) m_buffer[++m_length] = '\0';
        return *this;
    }
    Writer& field(const char* key, const char* value) {
        return text(key).zero().text(value).zero();
    }
    Writer& hex(uintptr_t value) {
        char out[2 + 2 * sizeof value + 1] = "0x";
        for (size_t i = 0; i < 2 * sizeof value; ++i)
            out[2 + i] = "0123456789abcdef"[(value >> (4 * (2 * sizeof value - 1 - i))) & 0xF];
        out[sizeof out - 1] = '\0';
        return text(out);
    }
    size_t length() const { return m_length; }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

void CopyText(char* to, size_t size, const std::string& from) {
    const size_t n = std::min(size - 1, from.size());
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        case SIGTRAP:
            return "SIGTRAP";
        case SIGSYS:
            return "SIGSYS";
        default:
            return "?";
    }
}

struct Civil {
    long long year;
    int month, day, hour, minute, second;
};

// UTC calendar fields from seconds since 1970 (days-from-civil inverted);
// gmtime is not async-signal-safe.
Civil CivilFromSeconds(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2),
            month,
            day,
            static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60)};
}

// Opens a new report file; a second crash in the same second gets "-2",
// "-3" … instead of replacing the first report.
int OpenReportFile(const Civil& t) {
    for (int attempt = 1; attempt <= 100; ++attempt) {
        Writer path(g_state.reportPath, sizeof g_state.reportPath);
        path.text(g_state.logDir).text("crash-").dec(t.year, 4).dec(t.month, 2).dec(t.day, 2);
        path.dec(t.hour, 2).dec(t.minute, 2).dec(t.second, 2);
        if (attempt > 1) path.text("-").dec(attempt);
        path.text(".log");
        const int fd = open(g_state.reportPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Starts the reporter program at start-up as a watcher that waits on one end
// of a socket pair for a crash message. A crashed process cannot safely start
// a program: fork() runs the allocator's fork handlers, which wait for ever
// on an arena lock when the crash happened inside malloc or free (a double
// free). Handing the report to a process that already runs needs one send().
void StartWatcher() {
    if (g_state.reporter[0] == '\0' || access(g_state.reporter, X_OK) != 0) return;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: it outlives a crash of this process and a signal sent
    // to this process's group (Ctrl+C in a terminal).
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    static char kWatch[] = "--watch";
    char* argv[] = {g_state.reporter, kWatch, nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, g_state.reporter, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (rc != 0) {
        close(pair[0]);
        return;
    }
    g_state.watcherFd = pair[0];  // closed by the system when this process ends
}

// Tells the watcher where the report is, with the identity and the observers'
// names: NUL-separated key and value pairs ended by "end". Only a send: no
// lock, no allocation. A gone watcher is not an error (MSG_NOSIGNAL: no
// SIGPIPE replaces the crash's own signal).
void HandToWatcher() {
    const int named = g_state.namedObservers.load();
    if (named == 0 || g_state.watcherFd < 0) return;
    Writer message(g_state.message, sizeof g_state.message);
    message.field("report", g_state.reportPath);
    message.field("mcode", g_state.identity[0]);
    message.field("uid", g_state.identity[1]);
    message.field("vform", g_state.identity[2]);
    for (int i = 0; i < named && i < kMaxObservers; ++i)
        message.field("observer", g_state.observerNames[i]);
    message.field("end", "");
    const char* data = g_state.message;
    size_t size = message.length();
    while (size > 0) {
        const ssize_t n = send(g_state.watcherFd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
    if (g_state.inCrash.exchange(true)) {
        // Another thread is already reporting; it ends the process.
        for (;;) pause();
    }
    const int savedErrno = errno;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const Civil t = CivilFromSeconds(now.tv_sec);

    Writer report(g_state.report, sizeof g_state.report);
    report.text("Kestrune crash report\nversion: ").text(KESTRUNE_VERSION);
    report.text("\ntime: ").dec(t.year, 4).text("-").dec(t.month, 2).text("-").dec(t.day, 2);
    report.text(" ").dec(t.hour, 2).text(":").dec(t.minute, 2).text(":").dec(t.second, 2);
    report.text(" UTC\nprocess: ").dec(getpid());
    report.text("\nsignal: ").dec(sig).text(" (").text(SignalName(sig)).text(")");
    report.text("\ncode: ").dec(info ? info->si_code : 0);
    // Only the fault signals carry an address; for the others the field
    // holds the sender.
    const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
    if (fault)
        report.text("\naddress: ").hex(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
    if (g_state.terminateNote[0]) report.text("\nnote: ").text(g_state.terminateNote);
    report.text("\nbacktrace:\n");

    const int fd = OpenReportFile(t);
    if (fd >= 0) {
        WriteAll(fd, g_state.report, report.length());
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
        HandToWatcher();
    }
    errno = savedErrno;
    // Die of the same signal: with the default action restored, the pending
    // or repeated signal ends the process once the handler returns.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

void OnTerminate() {
    Writer note(g_state.terminateNote, sizeof g_state.terminateNote);
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            note.text("uncaught exception: ").text(e.what());
        } catch (...) {
            note.text("uncaught exception of unknown type");
        }
    } else {
        note.text("std::terminate called");
    }
    std::abort();
}

void Install() {
    std::error_code ignored;
    std::string logDir = Unicode2Utf8(CAppPath::GetLogDir());
    std::filesystem::create_directories(logDir, ignored);
    CopyText(g_state.logDir, sizeof g_state.logDir, logDir);
    std::wstring reporter = ProductSetting(settingkey::kCrashReporter);
    if (reporter.empty() && !ProgramDir().empty())
        reporter = ProgramDir() + L"/kestrune-crashreport";
    CopyText(g_state.reporter, sizeof g_state.reporter, Unicode2Utf8(reporter));

    // backtrace() loads its unwinder on first use, which allocates: do it now.
    void* warmUp[2];
    backtrace(warmUp, 2);

    static char altStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    sigaltstack(&stack, nullptr);  // a stack overflow still gets its report

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
    std::set_terminate(OnTerminate);
    StartWatcher();
}

class CBuiltInCatcher final : public CDumpCatchMgrInterface, public CDumpCatchNotifyExInterface {
public:
    CDumpCatchNotifyExInterface* notifyInterface() override { return this; }
    void addObserver(CDumpCatchObserverBase* observer) override {
        if (!observer) return;
        std::lock_guard<std::mutex> lock(g_registerMutex);
        if (g_observerCount == kMaxObservers) return;
        g_observers[g_observerCount++] = observer;
        if (const char* name = observer->observerName()) {
            const int slot = g_state.namedObservers.load();
            CopyText(g_state.observerNames[slot], sizeof g_state.observerNames[slot], name);
            g_state.namedObservers.store(slot + 1);
        }
    }
};

}  // namespace

CDumpCatchMgrInterface* BuiltInDumpCatchMgr() {
    static CBuiltInCatcher catcher;
    static std::once_flag installed;
    std::call_once(installed, Install);
    return &catcher;
}

namespace crashcatch {

void SetIdentity(const std::wstring& machineCode, const std::wstring& userId,
                 const std::wstring& versionInfo) {
    CopyText(g_state.identity[0], sizeof g_state.identity[0], Unicode2Utf8(machineCode));
    CopyText(g_state.identity[1], sizeof g_state.identity[1], Unicode2Utf8(userId));
    CopyText(g_state.identity[2], sizeof g_state.identity[2], Unicode2Utf8(versionInfo));
}

std::string LastReportPath() { return g_state.reportPath; }

}  // namespace crashcatch
