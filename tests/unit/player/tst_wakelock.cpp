/*
 * Drives WakeLock against a private dbus-daemon on which a fake object answers the screensaver
 * calls, so the desktop's own session is not involved. initTestCase points the process's session
 * bus at that daemon before a WakeLock exists. The tests then switch a lock on and off and read
 * the fake's call list, which init empties in between. Answers travel through the event loop, so
 * the tests poll for them with a time limit.
 */
#include "player/wakelock.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace orvane;

// Stands in for the desktop's screensaver service on a private bus.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    // Raised before it is returned, so the first cookie is 42 and the field equals the cookie last
    // handed out.
    uint nextCookie{41};

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit %1").arg(application);
        Q_UNUSED(reason)
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

class TestWakeLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The daemon prints its address on stdout, where the test reads it; --nofork keeps it the
        // direct child of m_bus, so that kill() reaches it.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY2(m_bus.waitForStarted(5000), "dbus-daemon is missing (scripts/install-deps)");
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 5000);
        const QByteArray address = m_bus.readLine().trimmed();
        // Before the first use of the session bus in this process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // The fake's side has a named connection of its own, so calls pass through the daemon as
        // they would between two programs.
        m_service = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake-screensaver"));
        QVERIFY(m_service.isConnected());
        QVERIFY(m_service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_fake,
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(m_service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        // The fake logs the application name it is given; inhibitsWhileActive expects this one.
        QCoreApplication::setApplicationName(QStringLiteral("Orvane Player"));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-screensaver"));
        m_bus.kill();
        m_bus.waitForFinished(2000);
    }

    void init() { m_fake.calls.clear(); }

    void inhibitsWhileActive()
    {
        WakeLock lock;
        QSignalSpy active(&lock, &WakeLock::activeChanged);
        lock.setActive(true);
        QCOMPARE(active.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(lock.isHeld(), 3000);
        QCOMPARE(m_fake.calls, QStringList{QStringLiteral("Inhibit Orvane Player")});
        // Read while the lock is held: the field still has the cookie of the latest Inhibit.
        const QString cookie = QString::number(m_fake.nextCookie);
        lock.setActive(false);
        QVERIFY(!lock.isHeld());
        QTRY_COMPARE_WITH_TIMEOUT(m_fake.calls.size(), 2, 3000);
        QCOMPARE(m_fake.calls.at(1), QStringLiteral("UnInhibit ") + cookie);
    }

    void releasedWhenDestroyed()
    {
        {
            WakeLock lock;
            lock.setActive(true);
            // The cookie must have arrived before the scope ends, otherwise this would exercise
            // the late answer and not the destructor.
            QTRY_VERIFY_WITH_TIMEOUT(lock.isHeld(), 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_fake.calls.size(), 2, 3000);
        QVERIFY(m_fake.calls.at(1).startsWith(QStringLiteral("UnInhibit")));
    }

    void deactivatedBeforeTheAnswer()
    {
        WakeLock lock;
        lock.setActive(true);
        // No event loop runs between the two calls, so the answer to Inhibit cannot have been
        // handled yet.
        lock.setActive(false);
        // The late cookie is handed back at once.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake.calls.size(), 2, 3000);
        QVERIFY(m_fake.calls.at(1).startsWith(QStringLiteral("UnInhibit")));
        QVERIFY(!lock.isHeld());
    }

private:
    QProcess m_bus;
    // QDBusConnection has no default constructor; this is a placeholder until initTestCase assigns
    // the connected one.
    QDBusConnection m_service{QString()};
    FakeScreenSaver m_fake;
};

QTEST_GUILESS_MAIN(TestWakeLock)
#include "tst_wakelock.moc"
