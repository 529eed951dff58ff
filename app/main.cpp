// kestrune: the desktop program. Start-up, the message loop and teardown live
// in app/startup; this file only names the main window.

#include "app/CMainDlg.h"
#include "app/startup/CAppStartup.h"

int main(int argc, char** argv) {
    CStartupOptions options;
    options.makeMainWindow = [](IServiceExport& service) -> std::unique_ptr<SHostWnd> {
        return std::make_unique<CMainDlg>(service);
    };
    CAppStartup startup(std::move(options));
    return startup.Run(argc, argv);
}
