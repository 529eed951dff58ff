// kestrune-crashreport: started by the crash catcher of a crashed Kestrune
// process, with an argument vector:
//   kestrune-crashreport --report FILE [--mcode T] [--uid T] [--vform T]
//                        [--observer NAME]...
// It reads the report file and calls notify of each named observer (the
// upload to the log server), showing the outcome in a message box when a
// display is available and on standard error otherwise.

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

}  // namespace

int main(int argc, char** argv) {
    std::string reportPath;
    CrashIdentity identity;
    std::vector<std::string> observers;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--report")
            reportPath = value;
        else if (key == "--mcode")
            identity.machineCode = Utf82Unicode(value);
        else if (key == "--uid")
            identity.userId = Utf82Unicode(value);
        else if (key == "--vform")
            identity.versionInfo = Utf82Unicode(value);
        else if (key == "--observer")
            observers.push_back(value);
    }
    if (reportPath.empty()) {
        std::fprintf(stderr, "usage: kestrune-crashreport --report FILE [--observer upload]\n");
        return 2;
    }
    std::ifstream in(reportPath, std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());

    ReporterUi ui(argc, argv);
    for (const std::string& name : observers) {
        if (name == CBLLDumpCatchUpload::kName) {
            CBLLDumpCatchUpload upload(identity, &ui, Utf82Unicode(reportPath));
            upload.notify(nullptr, report.c_str());
        }
    }
    return 0;
}
