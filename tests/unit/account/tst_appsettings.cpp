/*
 * Checks which vendor host wins among command line, environment and default, and how page
 * addresses are built on it. The environment variable and the host in AppSettings are shared by
 * the whole process, so cleanup() puts both back.
 */
#include "core/util/appsettings.h"
#include "helpers/logcapture.h"

#include <QTest>

using namespace orvane;

class TestAppSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // QtTest calls cleanup() after each data row. Without this, the address set for "command
        // line first" would still be there in "no scheme", which expects the default.
        qunsetenv("ORVANE_VENDOR_HOST");
        AppSettings::setVendorHost(AppSettings::defaultVendorHost());
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("expected"); // empty: the default
        QTest::addColumn<int>("logLines");
        QTest::newRow("nothing") << QString() << QString() << QString() << 0;
        QTest::newRow("environment") << QString() << QStringLiteral("http://127.0.0.1:9000")
                                     << QStringLiteral("http://127.0.0.1:9000") << 0;
        QTest::newRow("command line first") << QStringLiteral("https://v.example")
                                            << QStringLiteral("http://127.0.0.1:9000")
                                            << QStringLiteral("https://v.example") << 0;
        // An address that is not usable gives the default and one log line. The environment is
        // empty in both rows, so they do not show whether it would be tried next.
        QTest::newRow("no scheme") << QStringLiteral("v.example") << QString() << QString() << 1;
        QTest::newRow("other scheme") << QStringLiteral("ftp://v.example") << QString() << QString() << 1;
    }
    void resolve()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, environment);
        QFETCH(QString, expected);
        QFETCH(int, logLines);
        if (!environment.isEmpty())
            qputenv("ORVANE_VENDOR_HOST", environment.toUtf8());
        LogCapture log;
        const QUrl host = AppSettings::resolveVendorHost(commandLine);
        QCOMPARE(host, expected.isEmpty() ? AppSettings::defaultVendorHost() : QUrl(expected));
        QCOMPARE(log.lines().size(), logLines);
    }

    void pagesHangOffTheHost()
    {
        QVERIFY(AppSettings::vendorHost().isValid());
        AppSettings::setVendorHost(QUrl(QStringLiteral("http://127.0.0.1:9000/")));
        QCOMPARE(AppSettings::vendorPage(QStringLiteral("/privacy.html")),
                 QUrl(QStringLiteral("http://127.0.0.1:9000/privacy.html")));
        QCOMPARE(AppSettings::vendorPage(QStringLiteral("/")), QUrl(QStringLiteral("http://127.0.0.1:9000/")));
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
