#pragma once
// Owns the crash-capture module for the life of the process: the module named
// by the setting crash.module (loaded by name, its export
// getBLLDumpCatchMgrExportInterface called), or the built-in catcher when no
// module is configured. Constructed first thing at start-up, on the main
// thread. A failed load is shown through the message sink and leaves the
// program running without crash reporting (manager() is null).

#include <functional>
#include <memory>
#include <string>

#include "net/DumpCatchInterfaces.h"
#include "platform/CModule.h"

class CCatchHelperDll {
public:
    // Shows a failure before any window exists (caption, text). The default
    // writes to standard error; the program may install a message box.
    using MessageSink = std::function<void(const std::wstring& caption, const std::wstring& text)>;
    static void SetMessageSink(MessageSink sink);

    CCatchHelperDll();
    // The module stays loaded until the process ends.
    virtual ~CCatchHelperDll();
    CCatchHelperDll(const CCatchHelperDll&) = delete;
    CCatchHelperDll& operator=(const CCatchHelperDll&) = delete;

    virtual bool prepareLoad();
    virtual bool load();
    virtual bool unload();
    virtual void clear();
    virtual void unloadAndClear();

    CDumpCatchMgrInterface* manager() const { return m_manager; }

    // Registers observer with the manager; false when there is none.
    bool registerObserver(CDumpCatchObserverBase* observer);

private:
    std::unique_ptr<CModule> m_module;  // kept loaded past the destructor
    GetDumpCatchMgrFn m_export = nullptr;
    CDumpCatchMgrInterface* m_manager = nullptr;
};
