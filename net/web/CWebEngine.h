#pragma once
// The process's web engine: the plug-in library named by the setting
// "web.engine" (a bare file name is looked for beside the program), loaded
// once at start-up after the application object and shut down before it
// goes. Without the plug-in (or without Qt WebEngine on the machine) web
// views stay empty; the failure is one debug line. Window thread only.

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
    // Destroys the engine; every view must be gone by then.
    static void Shutdown();
    // The running engine, or null.
    static IWebEngine* Current();
    // Why the last start failed (empty when it succeeded).
    static const std::wstring& Error();

    // The plug-in file the settings name, resolved beside the program.
    static std::wstring LibraryPath();
};

// Keeps the engine for a scope (start-up's lifetime of the application).
class CWebEngineRun {
public:
    CWebEngineRun() { CWebEngine::Start(); }
    ~CWebEngineRun() { CWebEngine::Shutdown(); }
    CWebEngineRun(const CWebEngineRun&) = delete;
    CWebEngineRun& operator=(const CWebEngineRun&) = delete;
};
