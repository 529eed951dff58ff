#pragma once
// The service module built into the program. It answers from the product
// settings (platform/ProductSettings.h): the web addresses "web.website",
// "web.customerservice" and "web.signin", the flags "service.autoupdate",
// "service.signin" and "service.advertising", named values
// "service.value.<key>" (empty when unset). The installed version is the
// build's.
//
// The signed-in user is whoever the sign-in page last reported (ISignInSink):
// only the id, nickname, sign-in kind and avatar address are kept, in memory
// for this run, until signing out. Nothing of a session (tokens, passwords)
// ever reaches the module, and nothing about the user is written anywhere.
//
// The online facts come from the update document (setting update.url), read
// on request (RefreshOnlineFacts) off the window thread: the latest version,
// value("ForceUpdate"), value("url") (the package) and value("page") (the
// download page). Until a read succeeds the latest version is empty, which
// means "no update known"; a failed read keeps nothing of an earlier one.
// Same threading contract as IServiceExport.

#include <memory>
#include <string>
#include <vector>

#include "app/service/IOnlineFactsRefresh.h"
#include "app/service/ISignInSink.h"
#include "net/CUpdateFetch.h"
#include "platform/IServiceExport.h"

class QObject;

// The online and the installed information both have a version(); these give
// each its own name so one object can answer both.
class COnlineVersionPart : public IOnlineInfo {
public:
    std::wstring version() const final { return onlineVersion(); }

protected:
    virtual std::wstring onlineVersion() const = 0;
};
class CInstalledVersionPart : public IInstalledInfo {
public:
    std::wstring version() const final { return installedVersion(); }

protected:
    virtual std::wstring installedVersion() const = 0;
};

class CBuiltinService final : public IServiceExport,
                              public IOnlineFactsRefresh,
                              public ISignInSink,
                              COnlineVersionPart,
                              CInstalledVersionPart,
                              IUserInfo {
public:
    CBuiltinService();
    ~CBuiltinService() override;

    // IOnlineFactsRefresh
    void RefreshOnlineFacts(std::function<void()> arrived) override;
    std::wstring OnlineFactsError() const override { return m_onlineError; }
    // The time-out of one read of the update document.
    void SetOnlineFactsTimeout(int32_t timeoutMs) { m_timeoutMs = timeoutMs; }
    // True from a read's start until its result has been handed to every
    // caller waiting for it (window thread).
    bool IsReadingOnlineFacts() const { return m_fetching; }

    // ISignInSink
    bool SignIn(const SignedInUser& user) override;

    // IServiceExport
    void SetConfigFile(const std::wstring& path) override { m_configFile = path; }
    void SetProductIdentity(const std::wstring& id1, const std::wstring& id2,
                            const std::wstring& id3, const std::wstring& appKey,
                            const std::wstring& appServer) override;
    IOnlineInfo* OnlineInfo() override { return this; }
    IInstalledInfo* InstalledInfo() override { return this; }
    IUserInfo* UserInfo() override { return this; }
    // server + "/" + path + "?data=" + the JSON text, percent-encoded as
    // UTF-8; empty without a server.
    std::wstring BuildUrl(const std::wstring& json, const std::wstring& path,
                          const std::wstring& server) override;
    void Release() override {}

    const std::wstring& configFile() const { return m_configFile; }

private:
    // IOnlineInfo
    std::wstring onlineVersion() const override;
    std::wstring value(const std::wstring& key) const override;
    std::wstring websiteUrl() const override;
    std::wstring customerServiceUrl() const override;
    std::wstring signInUrl() const override;
    bool autoUpdateCheck() const override;
    bool signInOffered() const override;
    bool advertisingShown() const override;

    // IInstalledInfo
    std::wstring installedVersion() const override { return m_installedVersion; }
    std::wstring versionInfo() const override;
    std::wstring machineCode() const override { return m_machineCode; }

    // IUserInfo
    std::wstring userId() const override { return m_user.userId; }
    std::wstring nickname() const override { return m_user.nickname; }
    int signInKind() const override { return m_user.signInKind; }
    std::wstring avatarUrl() const override { return m_user.avatarUrl; }
    void SignOut() override { m_user = SignedInUser(); }

    SignedInUser m_user;

    std::wstring m_installedVersion;
    std::wstring m_machineCode;
    std::wstring m_configFile;
    std::wstring m_identity[3];

    // The last read of the update document (window thread).
    void OnFetched(const UpdateFetchResult& result);
    bool m_onlineKnown = false;
    UpdateDocument m_document;
    std::wstring m_onlineError;
    bool m_fetching = false;
    std::vector<std::function<void()>> m_waiting;
    int32_t m_timeoutMs = CUpdateFetch::kDefaultTimeoutMs;
    // Receives the worker's result on the window thread; declared before the
    // fetch so the fetch (which waits for its worker) ends first.
    std::unique_ptr<QObject> m_receiver;
    CUpdateFetch m_fetch;
};

// The version this program was built as ("3.4.6").
std::wstring InstalledVersion();
