#pragma once
// The advertising manager used when no outside module is named: the bar shows
// the page of the setting "advert.page" (the main window loads it); a click
// whose first argument is a web address opens that address in the desktop's
// browser. Other addresses (files, programs, other schemes) are not opened.
// Window thread only.

#include <string>

#include "net/web/IBLLAdvertise.h"

class CBuiltinAdvertiseMgr final : public IBLLAdvertiseMgrInterface {
public:
    CBuiltinAdvertiseMgr() = default;
    ~CBuiltinAdvertiseMgr() = default;

    void onAdClick(const wchar_t* first, const wchar_t* second, const wchar_t* third) override;
    void setUI(IBLLAdvertiseUI* ui) override { m_ui = ui; }
    void setUserId(const wchar_t* id) override { m_userId = id ? id : L""; }

    const std::wstring& userId() const { return m_userId; }
    // True for the addresses a click may open: http and https only.
    static bool IsWebAddress(const std::wstring& text);

private:
    IBLLAdvertiseUI* m_ui = nullptr;
    std::wstring m_userId;
};
