// kestrune-crashreport: the crash reporter.
//   kestrune-crashreport --watch
//     started by the crash catcher when the program starts, with one end of a
//     socket pair as standard input. It waits there; when the program ends
//     normally it reads the end of the stream and exits. A crashed program
//     sends NUL-separated key and value pairs first: report FILE, mcode, uid,
//     vform, observer NAME (repeated), end. The identity travels only there,
//     never on a command line that other local users can read.
//   kestrune-crashreport --report FILE [--observer NAME]...
//     sends a kept report again by hand (without identity).
// It reads the report file and calls notify of each named observer (the
// upload to the log server), showing the outcome in a message box when a
// display is available and on standard error otherwise.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Text.h"
#include "net/CBLLDumpCatchUpload.h"

#ifdef KESTRUNE_REPORTER_WINDOW
#include <QApplication>
#include <QMessageBox>
#endif

namespace {

#ifdef KESTRUNE_REPORTER_WINDOW
bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform &&
        (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}
#endif

class ReporterUi : public IReportUi {
public:
    ReporterUi(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

    void ShowMessage(const std::wstring& caption, const std::wstring& text) override {
        std::fprintf(stderr, "%s: %s\n", Unicode2Utf8(caption).c_str(), Unicode2Utf8(text).c_str());
#ifdef KESTRUNE_REPORTER_WINDOW
        if (!HasDisplay()) return;
        static QApplication app(m_argc, m_argv);
        QMessageBox box(caption == L"错误" ? QMessageBox::Critical : QMessageBox::Information,
                        QString::fromStdWString(caption), QString::fromStdWString(text),
                        QMessageBox::Ok);
        box.exec();
#endif
    }

private:
    [[maybe_unused]] int& m_argc;
    [[maybe_unused]] char** m_argv;
};

struct Job {
    std::string reportPath;
    CrashIdentity identity;
    std::vector<std::string> observers;
};

// Waits on standard input for the crashed program's message; an end of the
// stream without one is a normal end of the program (empty report path).
Job ReadWatchMessage() {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        // The message is complete with its "end" pair: do not wait for the
        // crashed process to be gone.
        if (bytes.size() >= 5 && bytes.compare(bytes.size() - 5, 5, std::string("end\0\0", 5)) == 0)
            break;
        if (bytes.size() > (1u << 20)) break;  // not a message of ours
    }
    Job job;
    std::vector<std::string> parts;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find('\0', at);
        if (end == std::string::npos) break;  // a cut last field is dropped
        parts.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& key = parts[i];
        const std::string& value = parts[i + 1];
        if (key == "report")
            job.reportPath = value;
        else if (key == "mcode")
            job.identity.machineCode = Utf82Unicode(value);
        else if (key == "uid")
            job.identity.userId = Utf82Unicode(value);
        else if (key == "vform")
            job.identity.versionInfo = Utf82Unicode(value);
        else if (key == "observer")
            job.observers.push_back(value);
    }
    return job;
}

int Report(const Job& job, int& argc, char** argv) {
    std::ifstream in(job.reportPath, std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    ReporterUi ui(argc, argv);
    for (const std::string& name : job.observers) {
        if (name == CBLLDumpCatchUpload::kName) {
            CBLLDumpCatchUpload upload(job.identity, &ui, Utf82Unicode(job.reportPath));
            upload.notify(nullptr, report.c_str());
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--watch") == 0) {
        const Job job = ReadWatchMessage();
        if (job.reportPath.empty()) return 0;
        return Report(job, argc, argv);
    }
    Job job;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--report")
            job.reportPath = value;
        else if (key == "--observer")
            job.observers.push_back(value);
    }
    if (job.reportPath.empty()) {
        std::fprintf(stderr,
                     "usage: kestrune-crashreport --watch | --report FILE [--observer upload]\n");
        return 2;
    }
    return Report(job, argc, argv);
}
