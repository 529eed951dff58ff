#include "app/service/CBuiltinService.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <fstream>
#include <string>

#include "base/Text.h"
#include "platform/ProductSettings.h"

namespace {

// An identity of this machine for this program only: the system's machine id
// is never passed on as it is, only a keyed hash of it (as the system's own
// application-specific ids are made). Empty when the system has none.
std::wstring MakeMachineCode() {
    std::string id;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        if (in && std::getline(in, id) && !id.empty()) break;
    }
    if (id.empty()) return {};
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QByteArray::fromStdString(id), QByteArrayLiteral("Kestrune machine code"),
        QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.left(16).toHex().toUpper()).toStdWString();
}

}  // namespace

std::wstring InstalledVersion() { return Utf82Unicode(KESTRUNE_VERSION); }

CBuiltinService::CBuiltinService()
    : m_installedVersion(InstalledVersion()), m_machineCode(MakeMachineCode()) {}

void CBuiltinService::SetProductIdentity(const std::wstring& id1, const std::wstring& id2,
                                         const std::wstring& id3, const std::wstring&,
                                         const std::wstring&) {
    // The application key and the server are only for a module that talks to
    // the maker's server; the built-in one keeps neither.
    m_identity[0] = id1;
    m_identity[1] = id2;
    m_identity[2] = id3;
}

std::wstring CBuiltinService::value(const std::wstring& key) const {
    std::string name;
    if (key.empty() || !Unicode2Utf8(key, name)) return {};
    return ProductSetting("service.value." + name);
}

std::wstring CBuiltinService::websiteUrl() const { return ProductSetting("web.website"); }
std::wstring CBuiltinService::customerServiceUrl() const {
    return ProductSetting("web.customerservice");
}
std::wstring CBuiltinService::signInUrl() const { return ProductSetting("web.signin"); }
bool CBuiltinService::autoUpdateCheck() const { return ProductFlag("service.autoupdate"); }
bool CBuiltinService::signInOffered() const { return ProductFlag("service.signin"); }
bool CBuiltinService::advertisingShown() const { return ProductFlag("service.advertising"); }

std::wstring CBuiltinService::versionInfo() const {
    return m_installedVersion + L" (" + m_identity[0] + L"," + m_identity[1] + L"," +
           m_identity[2] + L")";
}

std::wstring CBuiltinService::BuildUrl(const std::wstring& json, const std::wstring& path,
                                       const std::wstring& server) {
    if (server.empty()) return {};
    QString address = QString::fromStdWString(server);
    while (address.endsWith('/')) address.chop(1);
    QString tail = QString::fromStdWString(path);
    while (tail.startsWith('/')) tail.remove(0, 1);
    address += '/' + tail;
    const QByteArray data = QUrl::toPercentEncoding(QString::fromStdWString(json));
    return (address + QStringLiteral("?data=") + QString::fromLatin1(data)).toStdWString();
}
