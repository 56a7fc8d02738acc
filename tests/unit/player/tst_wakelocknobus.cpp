/*
 * Checks that WakeLock carries on when the session bus cannot be reached: the address names a
 * socket that does not exist, a lock is switched on and off, and the first captured message must
 * be its error line.
 */
#include "player/wakelock.h"

#include <QTest>

using namespace orvane;

namespace {

QStringList g_log;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

} // namespace

// Own executable: the session bus connection is made once per process.
class TestWakeLockNoBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvane-test-bus");
    }

    void logsAndCarriesOn()
    {
        const auto previous = qInstallMessageHandler(capture);
        WakeLock lock;
        lock.setActive(true);
        // The capturing handler stays installed during this wait, so a message logged from the
        // event loop is caught as well.
        QTest::qWait(50);
        lock.setActive(false);
        qInstallMessageHandler(previous);
        QCOMPARE(lock.isActive(), false);
        QCOMPARE(lock.isHeld(), false);
        QVERIFY(!g_log.isEmpty());
        QVERIFY2(g_log.first().startsWith(QStringLiteral("Wakelock Error: ")), qPrintable(g_log.first()));
    }
};

QTEST_GUILESS_MAIN(TestWakeLockNoBus)
#include "tst_wakelocknobus.moc"
