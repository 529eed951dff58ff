#pragma once
// The interface of the service module: the facts the program never computes
// itself (installed and latest version, the machine's and the signed-in
// user's identity, the product's web addresses). A module is created once at
// start-up, kept for the whole run and released at teardown, after the main
// window is gone.
//
// Window thread only, except that a crash report reads the installed and the
// user information on the failing thread. The information objects belong to
// the module: callers never free them and never keep them past Release. An
// empty text is a normal answer; callers have a default or skip the step.

#include <string>

class IOnlineInfo {
public:
    virtual ~IOnlineInfo() = default;
    // The latest published version.
    virtual std::wstring version() const = 0;
    // A named value ("ForceUpdate", "jcurl", "squrl"); empty when unknown.
    virtual std::wstring value(const std::wstring& key) const = 0;
    virtual std::wstring websiteUrl() const = 0;
    virtual std::wstring customerServiceUrl() const = 0;
    virtual std::wstring signInUrl() const = 0;
    virtual bool autoUpdateCheck() const = 0;
    virtual bool signInOffered() const = 0;
    virtual bool advertisingShown() const = 0;
};

class IInstalledInfo {
public:
    virtual ~IInstalledInfo() = default;
    // Compared as text with the online version.
    virtual std::wstring version() const = 0;
    // Passed on unchanged to the updater and the crash report.
    virtual std::wstring versionInfo() const = 0;
    virtual std::wstring machineCode() const = 0;
};

class IUserInfo {
public:
    virtual ~IUserInfo() = default;
    // Empty when nobody is signed in.
    virtual std::wstring userId() const = 0;
    virtual std::wstring nickname() const = 0;
    virtual int signInKind() const = 0;
    virtual std::wstring avatarUrl() const = 0;
    virtual void SignOut() = 0;
};

class IServiceExport {
public:
    virtual ~IServiceExport() = default;
    virtual void SetConfigFile(const std::wstring& path) = 0;
    // Three short decimal identity texts, the application key and the base
    // address of the maker's app server (all settings).
    virtual void SetProductIdentity(const std::wstring& id1, const std::wstring& id2,
                                    const std::wstring& id3, const std::wstring& appKey,
                                    const std::wstring& appServer) = 0;
    virtual IOnlineInfo* OnlineInfo() = 0;
    virtual IInstalledInfo* InstalledInfo() = 0;
    virtual IUserInfo* UserInfo() = 0;
    // A full address to open in the browser, from a JSON parameter text, a
    // path and the app server's base address.
    virtual std::wstring BuildUrl(const std::wstring& json, const std::wstring& path,
                                  const std::wstring& server) = 0;
    // The module stops; its library may be unloaded afterwards.
    virtual void Release() = 0;
};

// The factory an outside module exports (its name is a setting).
extern "C" {
typedef IServiceExport* (*CreateServiceExportFn)();
}
