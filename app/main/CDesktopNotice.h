#pragma once
// A desktop notification (the freedesktop notification service on the
// session bus) that brings the window back when clicked. Used when a long
// batch ends while the user works in another window. Where no notification
// service runs, or no session bus at all, Show does nothing and says so.
//
// Window thread only (the bus's replies and signals arrive through the
// window thread's event loop). The object must outlive nothing but itself:
// a click after it is gone is ignored.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

class CDesktopNotice : public QObject {
    Q_OBJECT
public:
    // `activated` runs when the user clicks the notification (its default
    // action).
    CDesktopNotice(QDBusConnection bus, std::function<void()> activated);

    // Asks the service to show summary and body; false when no service is
    // there to ask. A later notice replaces the earlier one on screen.
    bool Show(const QString& summary, const QString& body);

private slots:
    void OnActionInvoked(uint id, const QString& action);

private:
    QDBusConnection m_bus;
    std::function<void()> m_activated;
    uint m_shownId = 0;  // the service's id of our notice on screen; 0: none
};
