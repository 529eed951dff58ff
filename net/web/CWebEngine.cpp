/*
 * Keeps a single process-wide engine in a state object that is never destroyed. The engine can be
 * started right away with Start, or named with StartOnDemand and then started by the first ForPage
 * call. Each start shuts down the previous engine, reuses or loads the plug-in by path and calls
 * its creation export. A failure is recorded for Error and printed once. Shutdown destroys the
 * engine and ends any pending on-demand start, but loaded plug-ins remain in the process.
 */
#include "net/web/CWebEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <map>

#include "base/CDebugStr.h"
#include "platform/CAppPath.h"
#include "platform/KnownFolders.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

namespace {

struct EngineState {
    // Plug-ins once loaded stay loaded (by path): Qt WebEngine cannot be
    // unloaded while Qt runs, nor after it, from a static destructor.
    std::map<std::wstring, CModule> libraries;
    std::unique_ptr<IWebEngine> engine;
    std::wstring error;
    // The engine ForPage() may start, until it has tried.
    std::wstring onDemandLibrary;
    std::wstring onDemandFolder;
    // Starts true, so ForPage starts nothing until StartOnDemand has named an engine.
    bool onDemandTried = true;
};

EngineState& State() {
    // Never destroyed, for the reason above.
    static EngineState* state = new EngineState;
    return *state;
}

// Returns false so that callers can return its result directly.
bool Fail(const std::wstring& reason) {
    State().error = reason;
    CDebugStr::DebugPrint(L"web: %ls; web views stay empty", reason.c_str());
    return false;
}

}  // namespace

std::wstring CWebEngine::LibraryPath() {
    const std::wstring name = ProductSetting(settingkey::kWebEngine, L"libkestrune-webengine.so");
    // Empty or slash-containing names are returned unchanged. For example, a bare "libx.so" with
    // program folder "/opt/app" gives "/opt/app/libx.so".
    if (name.empty() || name.find(L'/') != std::wstring::npos) return name;
    const std::wstring dir = ProgramDir();
    return dir.empty() ? name : dir + L"/" + name;
}

bool CWebEngine::Start() { return Start(LibraryPath(), CAppPath::GetCookieDir()); }

bool CWebEngine::PagesPossible() {
    if (LibraryPath().empty()) return false;
    for (const char* key :
         {settingkey::kAdvertPage, settingkey::kSignIn, settingkey::kServiceModule})
        if (!ProductSetting(key).empty()) return true;
    return false;
}

void CWebEngine::ShareContextsWithWindows() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

CWebEngineRun::CWebEngineRun() {
    CWebEngine::StartOnDemand(CWebEngine::LibraryPath(), CAppPath::GetCookieDir());
}

bool CWebEngine::Start(const std::wstring& library, const std::wstring& storageFolder) {
    // Shutdown also marks any on-demand start as tried, so a later ForPage will not start a second
    // engine.
    Shutdown();
    EngineState& state = State();
    state.error.clear();
    if (library.empty()) return Fail(L"no web engine configured");
    // operator[] inserts an empty module for a new path. A loaded one is reused. A path that fails
    // to load is erased, so a later start tries loading it again.
    CModule& module = state.libraries[library];
    if (!module.IsLoaded() && !module.Load(library)) {
        const std::wstring reason = module.error();
        state.libraries.erase(library);
        return Fail(L"cannot load the web engine " + library + L": " + reason);
    }
    auto create = module.Function<CreateWebEngineFn>(kWebEngineCreateExport);
    // The library stays in the map, loaded, even when its export is missing.
    if (!create) return Fail(L"the web engine " + library + L" lacks its creation export");
    const QString folder = QString::fromStdWString(storageFolder);
    // The folder is passed by the address of a local variable, which is valid for the duration of
    // the call.
    state.engine.reset(create(kWebEngineInterfaceVersion, &folder));
    if (!state.engine) return Fail(L"the web engine " + library + L" did not start");
    return true;
}

void CWebEngine::StartOnDemand(const std::wstring& library, const std::wstring& storageFolder) {
    EngineState& state = State();
    state.onDemandLibrary = library;
    state.onDemandFolder = storageFolder;
    state.onDemandTried = false;
}

IWebEngine* CWebEngine::ForPage() {
    EngineState& state = State();
    // After the first attempt this returns whatever runs, or null, without trying again.
    if (state.engine || state.onDemandTried) return state.engine.get();
    state.onDemandTried = true;
    QElapsedTimer timer;
    timer.start();
    if (!Start(state.onDemandLibrary, state.onDemandFolder)) return nullptr;
    CDebugStr::DebugPrint(L"web: engine started for the first page in %lld ms",
                          static_cast<long long>(timer.elapsed()));
    return state.engine.get();
}

void CWebEngine::Shutdown() {
    EngineState& state = State();
    state.engine.reset();
    state.onDemandTried = true;
}

IWebEngine* CWebEngine::Current() { return State().engine.get(); }

bool CWebEngine::PluginLoaded() {
    // Any loaded plug-in counts, even after its engine has been shut down.
    for (const auto& [path, module] : State().libraries)
        if (module.IsLoaded()) return true;
    return false;
}

const std::wstring& CWebEngine::Error() { return State().error; }
