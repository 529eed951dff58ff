#pragma once
// The process's web engine: the plug-in library named by the setting
// "web.engine" (a bare file name is looked for beside the program). Start-up
// only names it; the plug-in is loaded and started when a web view first gets
// a page to show, so a run that shows no page never pays for it. It is shut
// down before the application object goes. Without the plug-in (or without
// Qt WebEngine on the machine) web views stay empty; the failure is one debug
// line. Window thread only; the engine belongs to this class.

#include <memory>
#include <string>

#include "net/web/IWebEngine.h"
#include "platform/CModule.h"

class CWebEngine {
public:
    // Starts the engine from the settings: the plug-in, and the profile kept
    // in the data folder's cookie folder. Answers whether an engine runs.
    static bool Start();
    // Starts the engine from a given library and storage folder (tests).
    static bool Start(const std::wstring& library, const std::wstring& storageFolder);
    // Names the engine that ForPage() starts when first asked; loads nothing.
    // An empty library means no engine.
    static void StartOnDemand(const std::wstring& library, const std::wstring& storageFolder);
    // For a view about to show a page: the running engine, or the one named
    // on demand, started now (one attempt: a failed start is not retried).
    // Null when there is none.
    static IWebEngine* ForPage();
    // Destroys the engine and forgets the one named on demand; every view
    // must be gone by then.
    static void Shutdown();
    // The running engine, or null; never starts one.
    static IWebEngine* Current();
    // Whether an engine plug-in has been loaded into the process (it stays
    // loaded once it was, see the .cpp).
    static bool PluginLoaded();
    // Why the last start failed (empty when it succeeded).
    static const std::wstring& Error();

    // The plug-in file the settings name, resolved beside the program.
    static std::wstring LibraryPath();

    // Whether the settings give the engine anything to show: they name a
    // plug-in, and an advertising page, a sign-in page or an outside service
    // module (which may give addresses of its own).
    static bool PagesPossible();
    // Lets an engine started later draw through OpenGL contexts shared with
    // the windows, its fast path. Only before the application object is
    // made, and not for nothing: it costs every start a context (about a
    // quarter of a second on a software renderer). An engine started without
    // it still draws, by a slower path, and says so once on stderr.
    static void ShareContextsWithWindows();
};

// The engine of the settings, started on demand within a scope (start-up's
// lifetime of the application) and shut down at its end.
class CWebEngineRun {
public:
    CWebEngineRun();
    ~CWebEngineRun() { CWebEngine::Shutdown(); }
    CWebEngineRun(const CWebEngineRun&) = delete;
    CWebEngineRun& operator=(const CWebEngineRun&) = delete;
};
