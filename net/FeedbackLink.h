#pragma once
// The main window's feedback command: which page to open, and for a signed-in
// user the parameter record that goes to the service module's address
// builder instead. Pure; any thread.

#include <string>

inline constexpr wchar_t kFeedbackLoginPath[] = L"Index/UserLogin/morvanesoft?";

struct FeedbackRequest {
    std::wstring page;  // the community page to open
    // Non-empty for a signed-in user: the compact JSON record {"u_id":…,"url":…}
    // to hand, with kFeedbackLoginPath and the app server's address, to the
    // address builder; the address it returns is opened instead of page.
    std::wstring loginRecord;
};

// page = serviceAddress (the module's value for "squrl") or, when empty,
// communityPage (the setting).
FeedbackRequest MakeFeedbackRequest(const std::wstring& serviceAddress,
                                    const std::wstring& communityPage, bool signedIn,
                                    const std::wstring& userId);
