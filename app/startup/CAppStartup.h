#pragma once
// The program's life: start-up in a fixed order, the message loop, teardown
// in reverse. Each step is its own small piece (this folder); this class only
// owns what lives for the run and keeps the order:
//
//   --help and --version (answered on standard output, nothing else runs),
//   display check, single instance (a second copy asks the first to come to
//   the front and ends with 0 before any dialog; when the first holds the
//   lock but does not answer, a message box says so and it ends with 1), the
//   application object, the toolkit's own texts in the window's language, the
//   web views' engine (named only: the first page starts it), the program's
//   controls and the UI definitions, the image library, the user's data
//   folder (made from the installed defaults on the first start), the
//   installation check (ends with 0), the service module (configuration file and product
//   identity), the configuration accessor, the disk-space warning, the
//   clean-up of the previous run (with the output names a killed window's
//   batch reserved and never finished), the main window, the loop.
//
// Teardown: main window, service module (release, unload), configuration
// accessor, web engine, application object, single-instance lock. The
// working folder is left as the user started the program in. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/service/CServiceModule.h"
#include "app/startup/CDiskSpaceCheck.h"
#include "batch/CBatchJournal.h"
#include "platform/CFileIni.h"
#include "platform/CSingleInstance.h"

class CInstanceGuard;
class CWebEngineRun;
class IServiceExport;
class SApplication;
class SHostWnd;

struct CStartupOptions {
    // Makes the (not yet created) main window; it is given the service module.
    std::function<std::unique_ptr<SHostWnd>(IServiceExport& service)> makeMainWindow;
    CDiskSpaceCheck::FreeBytesQuery freeBytes = QueryFreeBytes;
    // Problems before any window exists (a system message box captioned "提示").
    std::function<void(const std::wstring& text)> messageBox;
    // Adds files and folders to the main window: those the program was
    // started with, and those a later copy hands over. Unset: ignored.
    std::function<void(SHostWnd& window, const std::vector<std::wstring>& paths)> openPaths;
    // The folder whose files a new data folder starts with (ending with '/');
    // empty: the installed defaults (ShippedDefaultsDir()).
    std::wstring defaultsDir;
};

class CAppStartup {
public:
    explicit CAppStartup(CStartupOptions options);
    ~CAppStartup();

    // The whole run from main(): answers the process's exit code.
    int Run(int& argc, char** argv);

    // From an application object that exists, with its controls and UI
    // definitions loaded (tests; Run ends here too).
    int RunWith(SApplication& app);

    // The main window while it exists (null before and after).
    SHostWnd* mainWindow() const { return m_mainWnd.get(); }

private:
    void Teardown();

    CStartupOptions m_options;
    // In creation order; Teardown releases them in reverse.
    CSingleInstance m_instance;
    bool m_instanceHeld = false;
    std::unique_ptr<SApplication> m_app;
    std::unique_ptr<CWebEngineRun> m_web;  // the web views' engine, when there is one
    std::unique_ptr<CInstanceGuard> m_instanceGuard;
    CServiceModule m_service;
    std::unique_ptr<CFileIni> m_ini;
    CBatchJournal m_batchJournal;  // outlives the main window and its batch
    std::unique_ptr<SHostWnd> m_mainWnd;
    std::vector<std::wstring> m_startPaths;  // from the command line
};

// What a later copy shows when the running copy does not answer (in the
// source language; the box translates it).
inline constexpr wchar_t kFirstCopyNotAnswering[] =
    L"Kestrune 已在运行，但它在几秒内没有响应。\n请关闭或结束正在运行的 Kestrune 后再启动。";

// The default message box for CStartupOptions (QMessageBox, caption "提示"):
// shows text in the window's language (a source text is translated).
void ShowStartupMessage(const std::wstring& text);
