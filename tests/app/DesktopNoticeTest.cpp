// The notice at the end of a long run, against a notification service of
// our own on a private session bus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "app/main/CDesktopNotice.h"

namespace {

// These are the well-known name and object path of the desktop notification service. The fake
// registers under them, and Click sends its signal from them.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Serves the events until `done` or a generous deadline.
bool WaitFor(const std::function<bool()>& done) {
    // Serves events 50 ms at a time for up to 20 s, so that D-Bus calls and replies are delivered
    // while the test waits.
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Exports Notify as a D-Bus slot and records the summary, body and actions of each call. The id it
// answers is 40 plus the count so far, so the first notice gets 41.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString summary, body;
        QStringList actions;
    };
    std::vector<Shown> shown;

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int) {
        shown.push_back({summary, body, actions});
        return 40 + static_cast<uint>(shown.size());
    }
};

// A bus of the test's own, so that no desktop's notification service and
// no user's session is involved.
class DesktopNotice : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // One application serves the whole suite. Being static, it lives until the process ends.
        static int argc = 1;
        static char name[] = "app_DesktopNoticeTest";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The daemon runs in the foreground, with its socket in the test's temporary folder. Its
        // address is printed on standard output.
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1"),
                   QStringLiteral("--address=unix:tmpdir=") + folder.path()});
        ASSERT_TRUE(bus.waitForStarted(20000)) << "dbus-daemon is not installed";
        // The test first waits for any output and then for a whole line. That line, trimmed, is
        // the address the connections use.
        ASSERT_TRUE(WaitFor([this] { return bus.canReadLine() || bus.waitForReadyRead(50); }));
        ASSERT_TRUE(WaitFor([this] { return bus.canReadLine(); }));
        address = QString::fromUtf8(bus.readLine()).trimmed();
    }
    void TearDown() override {
        // The named connections are dropped before the daemon is killed, because the next test
        // connects under the same names.
        QDBusConnection::disconnectFromBus(QStringLiteral("notice-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notice-client"));
        bus.kill();
        bus.waitForFinished(20000);
    }
    QDBusConnection Connect(const QString& name) {
        return QDBusConnection::connectToBus(address, name);
    }
    void Click(QDBusConnection& service, uint id) {
        // Sends what a notification server sends when its notice is clicked: ActionInvoked with
        // the notice's id and the "default" action key.
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, "ActionInvoked");
        signal << id << QStringLiteral("default");
        service.send(signal);
    }

    QTemporaryDir folder;
    QProcess bus;
    QString address;
};

TEST_F(DesktopNotice, NothingWithoutAServiceOrABus) {
    int clicks = 0;
    // This bus has no notification service registered, and the second connection never reached a
    // bus. Both Show calls must fail, and no click callback may run.
    CDesktopNotice onBus(Connect(QStringLiteral("notice-client")), [&] { ++clicks; });
    EXPECT_FALSE(onBus.Show(QStringLiteral("导出成功"), QStringLiteral("成功4个，失败0个")));
    CDesktopNotice noBus(QDBusConnection(QStringLiteral("never-connected")), [&] { ++clicks; });
    EXPECT_FALSE(noBus.Show(QStringLiteral("导出成功"), QStringLiteral("成功4个，失败0个")));
    EXPECT_EQ(clicks, 0);
}

TEST_F(DesktopNotice, ShowsTheResultAndItsClickBringsTheWindowBack) {
    QDBusConnection service = Connect(QStringLiteral("notice-service"));
    FakeNotifications fake;
    ASSERT_TRUE(service.registerObject(kPath, &fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(kService));

    int clicks = 0;
    CDesktopNotice notice(Connect(QStringLiteral("notice-client")), [&] { ++clicks; });
    ASSERT_TRUE(notice.Show(QStringLiteral("导出成功"), QStringLiteral("成功4个，失败0个")));
    ASSERT_TRUE(WaitFor([&] { return !fake.shown.empty(); }));
    EXPECT_EQ(fake.shown[0].summary, QStringLiteral("导出成功"));
    EXPECT_EQ(fake.shown[0].body, QStringLiteral("成功4个，失败0个"));
    EXPECT_TRUE(fake.shown[0].actions.contains(QStringLiteral("default")));

    Click(service, 41);  // the id the service gave
    ASSERT_TRUE(WaitFor([&] { return clicks > 0; }));
    // A single ActionInvoked signal must run the callback exactly once.
    EXPECT_EQ(clicks, 1);
}

}  // namespace

#include "DesktopNoticeTest.moc"
