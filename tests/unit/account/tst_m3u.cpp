/*
 * Checks how a playlist link is split into user name, password and server address, and how a value
 * is encoded for a query. The table holds links that parse, with the expected parts, and links
 * that must be refused. A link is refused for its shape, such as a missing scheme, host or path,
 * but not for missing credentials, which come back empty.
 */
#include "core/api/authapi.h"

#include <QTest>

using orvane::M3uLink;
using orvane::parseM3uUrl;

class TestM3u : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("server");
        // The texts pass through fromUtf8 because one expected user name contains a non-ASCII
        // letter.
        const auto good = [](const char *name, const char *link, const char *u, const char *p,
                             const char *s) {
            QTest::newRow(name) << QString::fromUtf8(link) << true << QString::fromUtf8(u)
                                << QString::fromUtf8(p) << QString::fromUtf8(s);
        };
        // The last three cells are fillers: read() returns before fetching them when no result is
        // expected.
        const auto bad = [](const char *name, const char *link) {
            QTest::newRow(name) << QString::fromUtf8(link) << false << QString() << QString() << QString();
        };
        good("port 8080", "http://tv.example:8080/get.php?username=u1&password=p1&type=m3u_plus",
             "u1", "p1", "http://tv.example:8080");
        // A port is dropped only when it is the default of the link's own scheme: 80 for http and
        // 443 for https. That is why http on 443 keeps its port below.
        good("default port dropped", "http://tv.example:80/get.php?username=u1&password=p1&type=m3u_plus",
             "u1", "p1", "http://tv.example");
        good("https default dropped", "https://tv.example:443/get.php?username=u&password=p", "u", "p",
             "https://tv.example");
        good("https other port", "https://tv.example:8443/get.php?username=u&password=p", "u", "p",
             "https://tv.example:8443");
        good("http on 443 kept", "http://tv.example:443/get.php?username=u&password=p", "u", "p",
             "http://tv.example:443");
        good("no port", "http://tv.example/get.php?password=p&username=u", "u", "p", "http://tv.example");
        good("root path", "http://tv.example:8080/?username=u&password=p", "u", "p", "http://tv.example:8080");
        // Values are decoded as form data: %C3%BC becomes ü, %26 becomes &, %3D becomes = and a
        // plus sign becomes a space.
        good("decoded values", "http://tv.example/get.php?username=J%C3%BCrgen&password=a%26b%3Dc+d",
             "Jürgen", "a&b=c d", "http://tv.example");
        // Absent keys are no error. The caller gets empty credentials and has to deal with them.
        good("missing values", "http://tv.example:8080/get.php?type=m3u", "", "", "http://tv.example:8080");
        good("value-less key", "http://tv.example/get.php?username&password=", "", "", "http://tv.example");
        good("last of repeated keys", "http://tv.example/get.php?username=a&username=b&password=p", "b", "p",
             "http://tv.example");
        good("ipv6 host", "http://[::1]:8080/get.php?username=u&password=p", "u", "p", "http://[::1]:8080");
        good("credentials in authority ignored", "http://x:y@tv.example:8080/get.php?username=u&password=p",
             "u", "p", "http://tv.example:8080");
        // A path is required, though a single slash will do, as the root path row shows. A query
        // directly after the port does not count as one.
        bad("no path", "http://tv.example:8080");
        bad("no path with query", "http://tv.example:8080?username=u&password=p");
        bad("no scheme", "tv.example:8080/get.php?username=u");
        bad("path only", "/get.php?username=u&password=p");
        bad("words", "paste your link here");
        bad("empty", "");
    }
    void read()
    {
        QFETCH(QString, link);
        QFETCH(bool, ok);
        const auto parsed = parseM3uUrl(link);
        QCOMPARE(parsed.has_value(), ok);
        if (!ok)
            return;
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, server);
        QCOMPARE(parsed->username, username);
        QCOMPARE(parsed->password, password);
        QCOMPARE(parsed->server, server);
    }

    void queryValuesAreEncodedForProviders()
    {
        // The reverse of the decoding in the table: a space becomes a plus, so a real plus must
        // become %2B to survive. The letter é is sent as its two UTF-8 bytes, and the tilde stays
        // as it is.
        QCOMPARE(orvane::encodeQueryValue(QStringLiteral("a b&c=d+e/é~")),
                 QByteArray("a+b%26c%3Dd%2Be%2F%C3%A9~"));
    }
};

QTEST_GUILESS_MAIN(TestM3u)
#include "tst_m3u.moc"
