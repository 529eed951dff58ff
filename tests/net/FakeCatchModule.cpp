// A stand-in for an outside crash-capture module: exports the manager
// function; built twice, once returning a manager and once returning null.

#include "net/DumpCatchInterfaces.h"

namespace {

int g_observers = 0;

class FakeManager final : public CDumpCatchMgrInterface, public CDumpCatchNotifyExInterface {
public:
    CDumpCatchNotifyExInterface* notifyInterface() override { return this; }
    void addObserver(CDumpCatchObserverBase*) override { ++g_observers; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CDumpCatchMgrInterface*
getBLLDumpCatchMgrExportInterface() {
#ifdef FAKE_CATCH_RETURNS_NULL
    return nullptr;
#else
    static FakeManager manager;
    return &manager;
#endif
}

extern "C" __attribute__((visibility("default"))) int fakeCatchObserverCount() {
    return g_observers;
}
