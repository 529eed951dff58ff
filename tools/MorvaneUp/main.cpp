// MorvaneUp: the updater, started by the program's update check with
//   MorvaneUp /appfile="PROGRAM" /ppid="PID" /verinfo="TEXT"
// (one key="value" per argument). It waits for PID to end, installs the
// package named in the configured update document over PROGRAM and starts it.
// The exit code is the InstallResult (0 installed).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Text.h"
#include "net/CCmdLineParse.h"
#include "net/UrlCoding.h"
#include "platform/DesktopOpen.h"
#include "tools/MorvaneUp/CPackageInstaller.h"

#ifdef KESTRUNE_UPDATER_WINDOW
#include <QApplication>
#include <QMessageBox>
#endif

namespace {

class UpdaterUi : public IInstallerUi {
public:
    UpdaterUi(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

    void ShowMessage(const std::wstring& caption, const std::wstring& text) override {
        std::fprintf(stderr, "%s: %s\n", Unicode2Utf8(caption).c_str(), Unicode2Utf8(text).c_str());
#ifdef KESTRUNE_UPDATER_WINDOW
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        const bool headless = platform && (std::strcmp(platform, "offscreen") == 0 ||
                                           std::strcmp(platform, "minimal") == 0);
        if (headless || !(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))) return;
        static QApplication app(m_argc, m_argv);
        QMessageBox::information(nullptr, QString::fromStdWString(caption),
                                 QString::fromStdWString(text));
#endif
    }

    void OpenAddress(const std::wstring& address) override {
        if (IsHttpAddress(address)) OpenInDesktop(address);
    }

private:
    [[maybe_unused]] int& m_argc;
    [[maybe_unused]] char** m_argv;
};

}  // namespace

int main(int argc, char** argv) {
    UpdaterUi ui(argc, argv);
    CCmdLineParse args(argc, argv);
    std::wstring appFile, ppidText;
    if (!args.Parse() || !args.Get(L"/appfile", appFile)) {
        ui.ShowMessage(L"提示", L"Error:更新参数无效\n" + args.text());
        return static_cast<int>(InstallResult::BadArguments);
    }
    args.Get(L"/ppid", ppidText);
    const long ppid = std::wcstol(ppidText.c_str(), nullptr, 10);
    CPackageInstaller installer(ui);
    return static_cast<int>(installer.Run(appFile, static_cast<pid_t>(ppid)));
}
