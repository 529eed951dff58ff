/*
 * Sends Notify calls to the freedesktop notification service and listens to its ActionInvoked
 * signal, matching clicks against the id that the last Notify reply returned.
 */
#include "app/main/CDesktopNotice.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notice's body invokes.
const QString kDefaultAction = QStringLiteral("default");

}  // namespace

CDesktopNotice::CDesktopNotice(QDBusConnection bus, std::function<void()> activated)
    : m_bus(std::move(bus)), m_activated(std::move(activated)) {
    // Without a connected bus no signal is listened to, and Show returns false as well.
    if (m_bus.isConnected())
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(OnActionInvoked(uint, QString)));
}

bool CDesktopNotice::Show(const QString& summary, const QString& body) {
    if (!m_bus.isConnected()) return false;
    QDBusConnectionInterface* names = m_bus.interface();
    // isServiceRegistered waits for the bus's answer; only the Notify call itself is asynchronous.
    if (!names || !names->isServiceRegistered(kService).value()) return false;

    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("kestrune"));
    // Notify's arguments, in the specification's order: application name, the id to replace (0
    // asks for a new notice), icon, summary, body, pairs of action key and label, hints, and a
    // timeout, where -1 leaves it to the service.
    call << QStringLiteral("Kestrune") << m_shownId << QStringLiteral("kestrune") << summary << body
         << QStringList{kDefaultAction, QCoreApplication::translate("window", "打开")} << hints
         << static_cast<int>(-1);
    // Asynchronous: a slow service must not hold up the window.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* done) {
                QDBusPendingReply<uint> reply = *done;
                // On an error reply the id keeps its old value, so after a failed first call no
                // click is matched.
                if (reply.isValid()) m_shownId = reply.value();
                done->deleteLater();
            });
    return true;
}

void CDesktopNotice::OnActionInvoked(uint id, const QString& action) {
    // Other programs' notices send the same signal.
    if (id == 0 || id != m_shownId || action != kDefaultAction) return;
    if (m_activated) m_activated();
}
