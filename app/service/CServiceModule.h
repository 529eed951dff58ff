#pragma once
// The service module of the run: an outside library named by the settings
// ("service.module": its file name, searched in the program's folder unless
// it is a path; "service.factory": its creation export), or the built-in
// module when none is named or the named one cannot be used. Loaded once at
// start-up; Release (also on destruction) calls the module's Release and then
// unloads its library. Window thread only.

#include <memory>
#include <string>

#include "app/service/CBuiltinService.h"
#include "platform/CModule.h"
#include "platform/IServiceExport.h"

class CServiceModule {
public:
    CServiceModule() = default;
    ~CServiceModule() { Release(); }
    CServiceModule(const CServiceModule&) = delete;
    CServiceModule& operator=(const CServiceModule&) = delete;

    // Loads the module the settings name. False when an outside module was
    // named but cannot be used: error() then says why (for the user) and the
    // built-in module answers instead. Never throws.
    bool Load();
    bool Load(const std::wstring& moduleName, const std::wstring& factory);

    // The module in use (the built-in one until Load succeeded otherwise).
    IServiceExport& Service();
    bool IsOutside() const { return m_outside != nullptr; }
    const std::wstring& error() const { return m_error; }

    void Release();

    // A bare file name is looked for beside the program, a path is used as given.
    static std::wstring ResolveModulePath(const std::wstring& moduleName);

private:
    bool Fail(const std::wstring& reason);

    CModule m_library;
    IServiceExport* m_outside = nullptr;  // belongs to m_library's module; ended by Release
    std::unique_ptr<CBuiltinService> m_builtin;
    std::wstring m_error;
};
