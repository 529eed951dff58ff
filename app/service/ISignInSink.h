#pragma once
// A service module that learns who signed in from the sign-in page itself
// (the built-in one): the page hands over the user's public facts through
// the web view's script bridge. Window thread only.

#include <string>

struct SignedInUser {
    std::wstring userId;
    std::wstring nickname;
    int signInKind = 0;  // 1 WeChat, 3 mobile phone, 4 e-mail
    std::wstring avatarUrl;
};

class ISignInSink {
public:
    virtual ~ISignInSink() = default;
    // Takes the user as signed in; false (nothing changes) without a user id.
    virtual bool SignIn(const SignedInUser& user) = 0;
};
