// kestrune: the desktop program. Crash capture comes first and goes last;
// start-up, the message loop and teardown live in app/startup; this file only
// names the main window.

#include "app/CMainDlg.h"
#include "app/main/CAccountPort.h"
#include "app/main/CAdvertBar.h"
#include "app/main/CUpdatePort.h"
#include "app/main/IListWorkflow.h"
#include "app/service/IOnlineFactsRefresh.h"
#include "app/startup/CAppStartup.h"
#include "engine/MagickSetup.h"
#include "net/CBLLDumpCatchUpload.h"
#include "net/CCatchHelperDll.h"

int main(int argc, char** argv) {
    // The one process-wide tuning, before any thread (README, "Process settings").
    PrepareProcessForImages();
    CCatchHelperDll catcher;  // the configured catcher module, or the built-in one
    CBLLDumpCatchUpload upload;
    catcher.registerObserver(&upload);

    // The window's collaborators outlive it.
    std::unique_ptr<CUpdatePort> update;
    std::unique_ptr<CAccountPort> account;
    std::unique_ptr<CAdvertBar> advert;
    CStartupOptions options;
    options.makeMainWindow = [&](IServiceExport& service) -> std::unique_ptr<SHostWnd> {
        // An advertising module that cannot be used ends the program here.
        advert = std::make_unique<CAdvertBar>(service);
        account = std::make_unique<CAccountPort>(service);
        auto window = std::make_unique<CMainDlg>(service);
        update =
            std::make_unique<CUpdatePort>(service, dynamic_cast<IOnlineFactsRefresh*>(&service));
        window->SetUpdatePort(update.get());
        window->SetAccountPort(account.get());
        window->SetAdvertPort(advert.get());
        return window;
    };
    options.openPaths = [](SHostWnd& window, const std::vector<std::wstring>& paths) {
        if (IListWorkflow* workflow = static_cast<CMainDlg&>(window).Workflow())
            workflow->AddPaths(paths);
    };
    CAppStartup startup(std::move(options));
    return startup.Run(argc, argv);
}
