#pragma once
// The service module built into the program. It answers from the product
// settings (platform/ProductSettings.h): no newer version than the installed
// one, the web addresses "web.website", "web.customerservice" and
// "web.signin", the flags "service.autoupdate", "service.signin" and
// "service.advertising", named values "service.value.<key>" (empty when
// unset); nobody is signed in. The installed version is the build's.
// Same threading contract as IServiceExport.

#include <string>

#include "platform/IServiceExport.h"

class CBuiltinService final : public IServiceExport, IOnlineInfo, IInstalledInfo, IUserInfo {
public:
    CBuiltinService();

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
    std::wstring version() const override { return m_installedVersion; }
    std::wstring value(const std::wstring& key) const override;
    std::wstring websiteUrl() const override;
    std::wstring customerServiceUrl() const override;
    std::wstring signInUrl() const override;
    bool autoUpdateCheck() const override;
    bool signInOffered() const override;
    bool advertisingShown() const override;

    // IInstalledInfo (version() is shared: the installed one is the latest)
    std::wstring versionInfo() const override;
    std::wstring machineCode() const override { return m_machineCode; }

    // IUserInfo
    std::wstring userId() const override { return {}; }
    std::wstring nickname() const override { return {}; }
    int signInKind() const override { return 0; }
    std::wstring avatarUrl() const override { return {}; }
    void SignOut() override {}

    std::wstring m_installedVersion;
    std::wstring m_machineCode;
    std::wstring m_configFile;
    std::wstring m_identity[3];
};

// The version this program was built as ("3.4.6").
std::wstring InstalledVersion();
