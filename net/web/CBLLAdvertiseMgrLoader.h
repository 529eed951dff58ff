#pragma once
// Owns the advertising module: an outside library (a bare file name is looked
// for beside the program) with its two exports, or, when no name is given,
// the built-in manager. The manager is released (outside: its release export,
// then the library is unloaded) when the loader goes. Window thread only.

#include <memory>
#include <string>

#include "net/web/IBLLAdvertise.h"
#include "platform/CModule.h"

class CBuiltinAdvertiseMgr;

class CBLLAdvertiseMgrLoader {
public:
    enum class Result { Ok, ModuleMissing, ExportMissing };

    CBLLAdvertiseMgrLoader();
    ~CBLLAdvertiseMgrLoader();
    CBLLAdvertiseMgrLoader(const CBLLAdvertiseMgrLoader&) = delete;
    CBLLAdvertiseMgrLoader& operator=(const CBLLAdvertiseMgrLoader&) = delete;

    // Loads the module and fetches its manager. A manager the module does not
    // give counts as a missing export.
    Result Load(const std::wstring& moduleName);
    // Null until a load succeeded.
    IBLLAdvertiseMgrInterface* Manager() const { return m_manager; }
    bool IsOutside() const { return m_module.IsLoaded(); }

    // What the user is told before the program ends (empty for Ok).
    static std::wstring Message(Result result);

private:
    void Release();

    CModule m_module;
    ReleaseBLLAdvertiseMgrFn m_release = nullptr;
    std::unique_ptr<CBuiltinAdvertiseMgr> m_builtin;
    IBLLAdvertiseMgrInterface* m_manager = nullptr;
};
