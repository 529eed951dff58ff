/*
 * Finds and holds the crash-capture manager. The constructor clears all state and then loads. With
 * no crash.module setting it calls the built-in catcher's entry for the manager. Otherwise it
 * loads the named module, looks up its export and calls it. Each failing step of the module path
 * reports through ShowMessage and returns false, leaving manager() null. The destructor parks any
 * loaded module in a list that is never freed.
 */
#include "net/CCatchHelperDll.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "base/Text.h"
#include "net/CCrashCatcher.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

namespace {

std::mutex g_sinkMutex;
CCatchHelperDll::MessageSink g_sink;  // guarded by g_sinkMutex

// The lock is held while the sink runs, so a sink that calls SetMessageSink would deadlock on the
// non-recursive mutex.
void ShowMessage(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink) {
        g_sink(L"提示", text);
        return;
    }
    std::fprintf(stderr, "提示: %s\n", Unicode2Utf8(text).c_str());
}

}  // namespace

void CCatchHelperDll::SetMessageSink(MessageSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
}

CCatchHelperDll::CCatchHelperDll() {
    clear();
    load();
}

// A crash may come at any moment until the process ends, so the module (and
// with it the handlers it installed) is never unloaded.
CCatchHelperDll::~CCatchHelperDll() {
    if (!m_module) return;
    // Handed to a list that is never destroyed: the module stays loaded (and
    // reachable) until the process ends.
    static std::mutex keptMutex;
    // Allocated and never deleted, so the vector's destructor, which would free the modules, never
    // runs, even during static destruction.
    static auto* kept = new std::vector<std::unique_ptr<CModule>>;
    std::lock_guard<std::mutex> lock(keptMutex);
    kept->push_back(std::move(m_module));
}

bool CCatchHelperDll::prepareLoad() {
    unloadAndClear();
    return true;
}

bool CCatchHelperDll::load() {
    // Drops any earlier module and manager first, so a repeated load replaces the previous one
    // instead of keeping both.
    prepareLoad();
    const std::wstring name = ProductSetting(settingkey::kCrashModule);
    if (name.empty()) {
        // m_module stays null on this path, so the destructor has nothing to keep.
        m_export = &BuiltInDumpCatchMgr;
        m_manager = m_export();
        return m_manager != nullptr;
    }
    auto module = std::make_unique<CModule>();
    if (!module->Load(name)) {
        ShowMessage(L"无法加载DLL," + name);
        return false;
    }
    // Stored before the export lookup, so a module whose export is missing stays held by this
    // object while the manager stays null.
    m_module = std::move(module);
    m_export = m_module->Function<GetDumpCatchMgrFn>(kDumpCatchExportName);
    if (!m_export) {
        ShowMessage(L"无法获取导出函数,getBLLDumpCatchMgrExportInterface");
        return false;
    }
    m_manager = m_export();
    if (!m_manager) {
        ShowMessage(L"函数返回空,getBLLDumpCatchMgrExportInterface");
        return false;
    }
    return true;
}

bool CCatchHelperDll::unload() {
    m_module.reset();
    return true;
}

void CCatchHelperDll::clear() {
    m_module.reset();
    m_export = nullptr;
    m_manager = nullptr;
}

void CCatchHelperDll::unloadAndClear() {
    unload();
    clear();
}

bool CCatchHelperDll::registerObserver(CDumpCatchObserverBase* observer) {
    if (!m_manager) return false;
    CDumpCatchNotifyExInterface* registration = m_manager->notifyInterface();
    if (!registration) return false;
    registration->addObserver(observer);
    return true;
}
