#include "core/util/logging.h"

#include <QTest>

// Lines that mention an address must not carry the account's secrets.
class TestLogging : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void redactsCredentials_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("query") << "GET http://h:8080/player_api.php?username=bob&password=s3cr%20t&action=x"
                               << "GET http://h:8080/player_api.php?username=***&password=***&action=x";
        QTest::newRow("live path") << "open http://h:8080/bob/s3cret/101 failed"
                                   << "open http://h:8080/***/***/101 failed";
        QTest::newRow("movie path") << "http://h/movie/bob/s3cret/1001.mkv"
                                    << "http://h/movie/***/***/1001.mkv";
        QTest::newRow("series path") << "https://h/series/bob/pw/30011.mp4 x"
                                     << "https://h/series/***/***/30011.mp4 x";
        QTest::newRow("user info") << "ftp://bob:pw@host/x" << "ftp://***@host/x";
        QTest::newRow("nothing to hide") << "Error Channel 12" << "Error Channel 12";
    }

    void redactsCredentials()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(orvane::redactSecrets(line), expected);
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
