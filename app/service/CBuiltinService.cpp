#include "app/service/CBuiltinService.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QMetaObject>
#include <QObject>
#include <QUrl>
#include <fstream>
#include <string>
#include <utility>

#include "base/Text.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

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
    : m_installedVersion(InstalledVersion()),
      m_machineCode(MakeMachineCode()),
      m_receiver(std::make_unique<QObject>()) {}

CBuiltinService::~CBuiltinService() = default;

void CBuiltinService::RefreshOnlineFacts(std::function<void()> arrived) {
    if (arrived) m_waiting.push_back(std::move(arrived));
    if (m_fetching) return;  // the read under way answers this caller too
    m_fetching = true;
    QObject* receiver = m_receiver.get();
    m_fetch.Start(
        [this, receiver](const UpdateFetchResult& result) {
            // Worker thread: only hand the result over. The receiver outlives
            // the worker (the fetch waits for it on destruction); a result
            // still queued when the receiver goes is dropped with it.
            QMetaObject::invokeMethod(
                receiver, [this, result] { OnFetched(result); }, Qt::QueuedConnection);
        },
        m_timeoutMs);
}

void CBuiltinService::OnFetched(const UpdateFetchResult& result) {
    m_fetching = false;
    m_onlineKnown = result.ok;
    m_document = result.ok ? result.document : UpdateDocument();
    m_onlineError = result.ok ? std::wstring() : result.error;
    // Callers may ask again from here; they start a read of their own.
    std::vector<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto& arrived : waiting) arrived();
}

std::wstring CBuiltinService::onlineVersion() const {
    return m_onlineKnown ? m_document.version : std::wstring();
}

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
    if (m_onlineKnown) {
        if (key == L"ForceUpdate") return m_document.forceUpdate;
        if (key == L"url") return m_document.packageUrl;
        if (key == L"page") return m_document.page;
    }
    std::string name;
    if (key.empty() || !Unicode2Utf8(key, name)) return {};
    return ProductSetting(settingkey::kServiceValuePrefix + name);
}

std::wstring CBuiltinService::websiteUrl() const { return ProductSetting(settingkey::kWebsite); }
std::wstring CBuiltinService::customerServiceUrl() const {
    return ProductSetting(settingkey::kCustomerService);
}
std::wstring CBuiltinService::signInUrl() const { return ProductSetting(settingkey::kSignIn); }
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

bool CBuiltinService::SignIn(const SignedInUser& user) {
    if (user.userId.empty()) return false;
    m_user = user;
    return true;
}
