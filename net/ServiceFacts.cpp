/*
 * Copies the service module's answers into UpdateFacts and into the crash catcher's identity. Any
 * missing interface counts as empty strings.
 */
#include "net/ServiceFacts.h"

#include "net/CCrashCatcher.h"

UpdateFacts UpdateFactsFrom(IServiceExport& service) {
    UpdateFacts facts;
    if (const IOnlineInfo* online = service.OnlineInfo()) {
        facts.latestVersion = online->version();
        facts.forceUpdate = online->value(L"ForceUpdate");
    }
    if (const IInstalledInfo* installed = service.InstalledInfo()) {
        facts.installedVersion = installed->version();
        facts.versionInfo = installed->versionInfo();
    }
    // onlineKnown depends on the version alone. No online info, or an empty version, gives false
    // with an empty onlineError.
    facts.onlineKnown = !facts.latestVersion.empty();
    return facts;
}

void SetCrashIdentityFrom(IServiceExport& service) {
    const IInstalledInfo* installed = service.InstalledInfo();
    const IUserInfo* user = service.UserInfo();
    // Missing interfaces still lead to a call, with empty strings in their place.
    crashcatch::SetIdentity(installed ? installed->machineCode() : L"", user ? user->userId() : L"",
                            installed ? installed->versionInfo() : L"");
}
