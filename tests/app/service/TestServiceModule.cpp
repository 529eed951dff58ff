// A tiny outside service module: fixed answers, and a count of Release calls
// that the test reads through a handle of its own.

#include "platform/IServiceExport.h"

namespace {

// Incremented by Release and read back through TestServiceReleaseCount; Release destroys nothing,
// as the object is static.
int g_released = 0;

// One object implements all four interfaces, and the three accessors return `this`, so every
// answer comes from this instance.
class TestService final : public IServiceExport, IOnlineInfo, IInstalledInfo, IUserInfo {
public:
    void SetConfigFile(const std::wstring&) override {}
    void SetProductIdentity(const std::wstring&, const std::wstring&, const std::wstring&,
                            const std::wstring&, const std::wstring&) override {}
    IOnlineInfo* OnlineInfo() override { return this; }
    IInstalledInfo* InstalledInfo() override { return this; }
    IUserInfo* UserInfo() override { return this; }
    std::wstring BuildUrl(const std::wstring&, const std::wstring& path,
                          const std::wstring&) override {
        return L"outside:" + path;
    }
    void Release() override { ++g_released; }

    std::wstring version() const override { return L"9.9.9"; }
    std::wstring value(const std::wstring&) const override { return {}; }
    std::wstring websiteUrl() const override { return L"https://outside.example/"; }
    std::wstring customerServiceUrl() const override { return {}; }
    std::wstring signInUrl() const override { return {}; }
    bool autoUpdateCheck() const override { return true; }
    bool signInOffered() const override { return true; }
    bool advertisingShown() const override { return false; }
    std::wstring versionInfo() const override { return L"outside"; }
    std::wstring machineCode() const override { return L"M"; }
    std::wstring userId() const override { return L"u1"; }
    std::wstring nickname() const override { return L"n"; }
    int signInKind() const override { return 1; }
    std::wstring avatarUrl() const override { return {}; }
    void SignOut() override {}
};

// A single static instance shared by every load; each CreateTestService call returns its address.
TestService g_service;

}  // namespace

// extern "C" with default visibility keeps the name unmangled and exported, so it can be found by
// name as a factory.
extern "C" __attribute__((visibility("default"))) IServiceExport* CreateTestService() {
    return &g_service;
}
// Returns null so a module loaded with this factory fails to create its service.
extern "C" __attribute__((visibility("default"))) IServiceExport* CreateNothing() {
    return nullptr;
}
extern "C" __attribute__((visibility("default"))) int TestServiceReleaseCount() {
    return g_released;
}
