/*
 * Runs sample log lines through the two redaction functions and compares the result with the exact
 * text expected. redactSecrets gets the line alone, so it has to know credentials by the shape of
 * the address around them. redactValues also gets the values that credentialsInAddress took from a
 * stream address, and has to find them in free text and in other encodings. Qt Test calls each
 * test slot once per row of its _data slot.
 */
#include "core/api/urltext.h"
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
        // Behind /movie/ or /series/ the two segments that follow are masked and the file name
        // stays; the live address above has no such word, so its first two segments go.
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

    // Texts the patterns above cannot see through (a server prefix with its own
    // folders, a password split over a message, encodings that differ from the
    // address) lose the values themselves, found in the address in use.
    void redactsTheAddressCredentialsByValue_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // The test puts the built address in place of %A. The folders a and b of the server prefix
        // are masked too, yet the a in "Failed" stays.
        QTest::newRow("as written") << "Failed to open %A." << "Failed to open http://h/***/***/movie/***/***/1.mkv.";
        QTest::newRow("decoded") << "HTTP 403 for pass: p@ss w/rd#1, user v.iewer"
                                 << "HTTP 403 for pass: ***, user ***";
        QTest::newRow("query encoded") << "?username=v.iewer&x=1&pwd=p%40ss+w%2Frd%231"
                                       << "?username=***&x=1&pwd=***";
        // Mixed encoding: the @ stands as it is while space, slash and # are escaped, with %2f in
        // small letters.
        QTest::newRow("lower-case hex") << "seg p@ss%20w%2frd%231/3.ts" << "seg ***/3.ts";
    }
    void redactsTheAddressCredentialsByValue()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        const QString address = orvane::movieStreamAddress(QStringLiteral("http://h/a/b"), QStringLiteral("v.iewer"),
                                                           QStringLiteral("p@ss w/rd#1"), QStringLiteral("1"),
                                                           QStringLiteral("mkv"));
        line.replace(QLatin1String("%A"), address);
        QCOMPARE(orvane::redactValues(line, orvane::credentialsInAddress(address)), expected);
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
