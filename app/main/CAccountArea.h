#pragma once
// The title bar's account area: the sign-in button, its text and the round
// avatar, laid out from the service module's facts (no sign-in offered,
// nobody signed in, or the signed-in user with the look of the sign-in kind).
// Window thread only; the host and the service module outlive this object.

#include <string>

class IServiceExport;
class SHostWnd;

// The avatar address the service module gives for "no picture of one's own":
// the default picture is shown instead of downloading it.
inline constexpr wchar_t kDefaultAvatarPath[] = L"/static/index/img/gs_head_portrait/id_0.jpg";

class CAccountArea {
public:
    CAccountArea(SHostWnd& host, IServiceExport& service) : m_host(host), m_service(service) {}
    // Lays the area out again (at initialisation, after signing in or out).
    void Layout();
    // Someone is signed in (the service module knows a user id).
    bool IsSignedIn() const;

private:
    SHostWnd& m_host;
    IServiceExport& m_service;
};
