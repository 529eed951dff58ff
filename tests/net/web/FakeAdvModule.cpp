// A stand-in for an outside advertising module. Its manager answers a click
// by showing "click:<first>|<second>|<third>|user=<id>" through the UI
// object's adStatus. Releasing it sets FAKE_ADV_RELEASED=1 in the
// environment, where the test can still see it once the module is gone.
// Variants: FAKE_ADV_NO_RELEASE lacks the release export,
// FAKE_ADV_NULL_MANAGER hands out no manager.

#include <cstdlib>
#include <string>

#include "net/web/IBLLAdvertise.h"

namespace {

class FakeManager final : public IBLLAdvertiseMgrInterface {
public:
    void onAdClick(const wchar_t* first, const wchar_t* second, const wchar_t* third) override {
        if (!ui_) return;
        const std::wstring status =
            L"click:" + std::wstring(first) + L"|" + second + L"|" + third + L"|user=" + userId_;
        ui_->adStatus(status.c_str());
    }
    void setUI(IBLLAdvertiseUI* ui) override { ui_ = ui; }
    void setUserId(const wchar_t* id) override { userId_ = id ? id : L""; }

private:
    IBLLAdvertiseUI* ui_ = nullptr;
    std::wstring userId_;
};

FakeManager* g_manager = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) IBLLAdvertiseMgrInterface*
getBLLAdvertiseMgrDLL() {
#ifdef FAKE_ADV_NULL_MANAGER
    return nullptr;
#else
    if (!g_manager) g_manager = new FakeManager;
    return g_manager;
#endif
}

#ifndef FAKE_ADV_NO_RELEASE
extern "C" __attribute__((visibility("default"))) void releaseBLLAdvertiseMgrDLL() {
    delete g_manager;
    g_manager = nullptr;
    setenv("FAKE_ADV_RELEASED", "1", 1);
}
#endif
