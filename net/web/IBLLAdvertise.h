#pragma once
// The advertising module's interfaces. The module (an outside library named
// by the setting "advert.module", or the built-in one) hands out a manager;
// the program gives it a UI object to talk back to. Texts cross the module
// boundary as zero-terminated wide strings owned by the caller for the call.
// Window thread only.

class IBLLAdvertiseUI {
public:
    // Shows a status text in the advertising page (its script adStatus).
    virtual void adStatus(const wchar_t* text) = 0;
    virtual ~IBLLAdvertiseUI() = default;
    // Binds the page's global function adClick to the manager.
    virtual void bindAdClick() = 0;
};

class IBLLAdvertiseMgrInterface {
public:
    // The page's click, with its first three arguments (empty when missing).
    virtual void onAdClick(const wchar_t* first, const wchar_t* second, const wchar_t* third) = 0;
    virtual void setUI(IBLLAdvertiseUI* ui) = 0;
    virtual void setUserId(const wchar_t* id) = 0;

protected:
    // Released through the module's export, never deleted by the program.
    ~IBLLAdvertiseMgrInterface() = default;
};

// Told first when the page reports a click (the main window answers with the
// signed-in user's id).
class IAdClickListener {
public:
    virtual ~IAdClickListener() = default;
    virtual void onAdClicked(IBLLAdvertiseUI* ui) = 0;
};

extern "C" {
typedef IBLLAdvertiseMgrInterface* (*GetBLLAdvertiseMgrFn)();
typedef void (*ReleaseBLLAdvertiseMgrFn)();
}
inline constexpr char kGetAdvertiseMgrExport[] = "getBLLAdvertiseMgrDLL";
inline constexpr char kReleaseAdvertiseMgrExport[] = "releaseBLLAdvertiseMgrDLL";
