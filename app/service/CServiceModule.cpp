/*
 * Loads the service implementation from a named shared library through a factory export, or falls
 * back to the built-in service when no module is named. Load first releases any earlier service
 * and clears the last error. Each failure records a translated reason and unloads the library.
 * Service returns the loaded service when there is one, and otherwise creates the built-in one on
 * first use.
 */
#include "app/service/CServiceModule.h"

#include "base/Text.h"
#include "base/Tr.h"
#include "platform/KnownFolders.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

bool CServiceModule::Load() {
    return Load(ProductSetting(settingkey::kServiceModule),
                ProductSetting(settingkey::kServiceFactory));
}

std::wstring CServiceModule::ResolveModulePath(const std::wstring& moduleName) {
    // A name containing '/' is used as a path; any other name is looked up in the program's
    // folder, e.g. "svc.so" becomes ProgramDir() + "/svc.so".
    if (moduleName.find(L'/') != std::wstring::npos) return moduleName;
    const std::wstring dir = ProgramDir();
    return dir.empty() ? moduleName : dir + L"/" + moduleName;
}

bool CServiceModule::Load(const std::wstring& moduleName, const std::wstring& factory) {
    Release();
    m_error.clear();
    // An empty name counts as success with no library loaded, so Service then builds the built-in
    // module.
    if (moduleName.empty()) return true;  // the built-in module

    const std::wstring path = ResolveModulePath(moduleName);
    if (!m_library.Load(path))
        return Fail(
            TrArg(TrArg(TrText("window", "无法加载服务模块 %1：%2"), path), m_library.error()));
    std::string exportName;
    // The factory name must convert to UTF-8 to be looked up; an empty or unconvertible name
    // fails.
    if (factory.empty() || !Unicode2Utf8(factory, exportName))
        return Fail(TrArg(TrText("window", "服务模块 %1 的创建函数未设置"), path));
    auto create = m_library.Function<CreateServiceExportFn>(exportName.c_str());
    if (!create)
        return Fail(
            TrArg(TrArg(TrArg(TrText("window", "服务模块 %1 缺少创建函数 %2：%3"), path), factory),
                  m_library.error()));
    IServiceExport* service = nullptr;
    // An exception thrown by the factory is treated like a null result, so it never leaves Load.
    try {
        service = create();
    } catch (...) {
        service = nullptr;
    }
    if (!service) return Fail(TrArg(TrText("window", "服务模块 %1 未能创建服务"), path));
    m_outside = service;
    return true;
}

bool CServiceModule::Fail(const std::wstring& reason) {
    m_error = reason;
    m_library.Unload();
    return false;
}

IServiceExport& CServiceModule::Service() {
    if (m_outside) return *m_outside;
    if (!m_builtin) m_builtin = std::make_unique<CBuiltinService>();
    return *m_builtin;
}

void CServiceModule::Release() {
    // The outside service is released while its library is still loaded, before the library is
    // unloaded below.
    if (m_outside) {
        m_outside->Release();
        m_outside = nullptr;
    }
    m_library.Unload();
    if (m_builtin) {
        m_builtin->Release();
        m_builtin.reset();
    }
}
