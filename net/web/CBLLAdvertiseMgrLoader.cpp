/*
 * Gets the advertising manager either from an outside library, whose get and release exports it
 * keeps, or from a built-in object it owns. Load always begins with Release, so a second load
 * first drops the previous manager and library. Manager stays null unless a load succeeds. Message
 * turns a failed result into translated text for the user.
 */
#include "net/web/CBLLAdvertiseMgrLoader.h"

#include "base/Tr.h"
#include "net/web/CBuiltinAdvertiseMgr.h"
#include "platform/KnownFolders.h"

CBLLAdvertiseMgrLoader::CBLLAdvertiseMgrLoader() = default;

CBLLAdvertiseMgrLoader::~CBLLAdvertiseMgrLoader() { Release(); }

std::wstring CBLLAdvertiseMgrLoader::Message(Result result) {
    switch (result) {
        case Result::ModuleMissing:
            return TrText("window", "错误:无法加载adv模块,请重新安装程序");
        case Result::ExportMissing:
            return TrText("window", "错误:无法获取adv模块的函数,请重新安装程序");
        case Result::Ok:
            break;
    }
    return {};
}

CBLLAdvertiseMgrLoader::Result CBLLAdvertiseMgrLoader::Load(const std::wstring& moduleName) {
    Release();
    if (moduleName.empty()) {
        m_builtin = std::make_unique<CBuiltinAdvertiseMgr>();
        m_manager = m_builtin.get();
        return Result::Ok;
    }
    std::wstring path = moduleName;
    // A name with a slash is used as given; a bare "adv.so" becomes "<program dir>/adv.so", or
    // stays bare when the program folder is unknown.
    if (path.find(L'/') == std::wstring::npos && !ProgramDir().empty())
        path = ProgramDir() + L"/" + path;
    if (!m_module.Load(path)) return Result::ModuleMissing;
    auto get = m_module.Function<GetBLLAdvertiseMgrFn>(kGetAdvertiseMgrExport);
    m_release = m_module.Function<ReleaseBLLAdvertiseMgrFn>(kReleaseAdvertiseMgrExport);
    // The manager is fetched only when both exports exist, so a manager is never held without its
    // release function.
    IBLLAdvertiseMgrInterface* manager = get && m_release ? get() : nullptr;
    if (!manager) {
        // m_manager is still null here, so only the library is unloaded and the release export is
        // not called.
        Release();
        return Result::ExportMissing;
    }
    m_manager = manager;
    return Result::Ok;
}

void CBLLAdvertiseMgrLoader::Release() {
    if (m_manager && m_release) m_release();
    m_manager = nullptr;
    m_release = nullptr;
    m_builtin.reset();
    // The release export lives in the library, so it runs above, before the library is unloaded.
    m_module.Unload();
}
