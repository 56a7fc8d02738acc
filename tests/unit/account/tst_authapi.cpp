/*
 * Runs AuthApi's sign-in and server-name lookup over real HTTP on the loopback address and checks
 * four things: the result, the requests that arrived, the stored account and the log. init()
 * prepares an empty store and a new simulator for each row; m_fixed takes over where a test needs
 * an exact body. QCoro::waitFor() blocks the test but keeps the event loop turning, which the
 * servers in this same process need in order to answer.
 */
#include "core/api/authapi.h"
#include "core/api/httpclient.h"
#include "core/api/urltext.h"
#include "core/store/keyvaluestore.h"
#include "core/util/appsettings.h"
#include "helpers/fixedserver.h"
#include "helpers/json.h"
#include "helpers/logcapture.h"
#include "providersim.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using orvane::sim::Fault;
using orvane::sim::ProviderSim;

// Makes the enum a meta type, so that it can be the type of a test data column.
Q_DECLARE_METATYPE(Fault::Body)

namespace {
// Shared by the sign-ins and checkLog(), and odd enough that finding it in a log line means the
// password was logged.
const QString kPassword = QStringLiteral("Pw-9x7q");
}

class TestAuthApi : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<ProviderSim> m_sim;
    // Lives as long as the test object, so its last reply would carry over to the next row. Each
    // test that uses it calls answer() first.
    FixedServer m_fixed;

    QString base() const { return m_sim->baseUrl().toString(); }

    // Every line logged: one per failure, none naming the password or an address.
    void checkLog(const LogCapture &log, int expectedLines, const char *prefix)
    {
        // Only this category counts, so messages from other parts cannot upset the number. A
        // failing check returns from this helper alone and the calling test would run on, so the
        // call belongs at the end of a test.
        const QStringList lines = log.linesFrom("orvane.api");
        QCOMPARE(lines.size(), expectedLines);
        for (const QString &line : lines) {
            QVERIFY2(line.startsWith(QLatin1String(prefix)), qPrintable(line));
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("127.0.0.1")), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("player_api")), qPrintable(line));
        }
    }

private Q_SLOTS:
    void init()
    {
        // The stores are closed before their folder is removed; one left open could carry the
        // previous row's account into this one.
        KeyValueStore::closeAll();
        QDir(m_dir.path()).removeRecursively();
        KeyValueStore::setDirectory(m_dir.path());
        // A new simulator also means an empty request list, which is why tests can compare
        // requests() as a whole.
        m_sim = std::make_unique<ProviderSim>();
        QVERIFY(m_sim->start(0));
        m_sim->setCredentials(QStringLiteral("demo"), kPassword);
        // The server-name lookup goes to the vendor host, so with this the simulator answers both
        // the lookup and the sign-in.
        AppSettings::setVendorHost(m_sim->baseUrl());
        // Limits how long a silent connection is waited for. The stalled rows end quickly this
        // way, while the 300 ms answer in slowProviderStillAnswers() still fits. Going below 300
        // would break that test.
        HttpClient::setIdleTimeout(std::chrono::milliseconds(400));
    }
    void cleanup() { m_sim.reset(); }

    void loginStoresTheAccount_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::newRow("by server name") << QStringLiteral("demo");
        QTest::newRow("by address") << QString(QLatin1String(""));
    }
    void loginStoresTheAccount()
    {
        QFETCH(QString, serverName);
        AuthApi api;
        LogCapture log;
        const auto user = QCoro::waitFor(api.registerUser(QStringLiteral("demo"), kPassword, base(), serverName));
        // A failing QVERIFY leaves the test, so the dereferences below are reached only when the
        // user and both its parts are present.
        QVERIFY(user && user->userInfo && user->serverInfo);
        QCOMPARE(user->userInfo->username, QStringLiteral("demo"));
        QCOMPARE(user->userInfo->password, kPassword);
        QCOMPARE(user->serverInfo->serverUrl, base());
        QCOMPARE(user->serverInfo->serverName, serverName);
        // The whole list is compared: one request and no more. The server name is kept with the
        // account but causes no lookup here.
        QCOMPARE(m_sim->requests(),
                 QStringList{QStringLiteral("/player_api.php?username=demo&password=") + kPassword});
        // A new LocaleApi reads the account back from the store, so this compares what was saved
        // with what was returned.
        const auto stored = LocaleApi().getUser();
        QVERIFY(stored);
        QVERIFY(*stored == *user);
        checkLog(log, 0, "");
    }

    void credentialsAreQueryEncoded()
    {
        // Each special character here would change the query if sent as it is: "&" ends the value,
        // "+" reads as a blank and "%" starts an escape. Encoded, "&" becomes %26, "=" %3D, "+"
        // %2B, "%" %25, "/" %2F, and "é" its two UTF-8 bytes, %C3%A9.
        const QString password = QStringLiteral("p&ss=+%/é");
        m_sim->setCredentials(QStringLiteral("demo"), password);
        AuthApi api;
        const auto user = QCoro::waitFor(api.registerUser(QStringLiteral("demo"), password, base(), QString()));
        QVERIFY(user);
        QCOMPARE(user->userInfo->password, password);
        QCOMPARE(m_sim->requests().value(0),
                 QStringLiteral("/player_api.php?username=demo&password=p%26ss%3D%2B%25%2F%C3%A9"));

        // A blank goes out as "+", as providers expect.
        QCoro::waitFor(api.registerUser(QStringLiteral("my user"), password, base(), QString()));
        // Only the way the name was sent matters. The simulator's credentials are for "demo", and
        // the result of this sign-in is ignored.
        QVERIFY(m_sim->requests().value(1).startsWith(QLatin1String("/player_api.php?username=my+user&")));
    }

    // One form per server whatever the viewer typed: the stored address gets
    // the stream paths appended with their own "/", so a trailing or doubled
    // slash would put "//" into every stream and archive address.
    void serverAddressIsNormalised_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("as it should be") << "http://h.tv" << "http://h.tv";
        QTest::newRow("trailing slash") << "http://h.tv/" << "http://h.tv";
        QTest::newRow("doubled slash") << "http://h.tv//" << "http://h.tv";
        QTest::newRow("port") << "https://h.tv:8443///" << "https://h.tv:8443";
        // The two slashes after "http:" stay, doubled ones in the path shrink to one and the last
        // is dropped.
        QTest::newRow("path prefix") << "http://h.tv//iptv//tv/" << "http://h.tv/iptv/tv";
        // Tidying stops at the "?": the slash just before it goes, while the "//" inside the query
        // value stays.
        QTest::newRow("query kept") << "http://h.tv/a//b/?x=//y" << "http://h.tv/a/b?x=//y";
        // An address without a scheme is tidied but not completed or refused here. Refusing it is
        // up to registerUser(), as unusableAddressesSendNothing() checks.
        QTest::newRow("no scheme") << "h.tv//a/" << "h.tv/a";
    }
    void serverAddressIsNormalised()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(normalisedServerAddress(typed), stored);
        // Normalising twice must equal normalising once, so an address read from the store can
        // pass through again unchanged.
        QCOMPARE(normalisedServerAddress(stored), stored);
    }

    void signInStoresTheNormalisedAddress_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("trailing slash") << "/";
        QTest::newRow("doubled slash") << "//";
    }
    void signInStoresTheNormalisedAddress()
    {
        QFETCH(QString, suffix);
        AuthApi api;
        const auto user = QCoro::waitFor(api.registerUser(QStringLiteral("demo"), kPassword,
                                                          base() + suffix, QString()));
        QVERIFY(user);
        QCOMPARE(user->serverInfo->serverUrl, base());
        // The request must already use the tidied address. With the suffix "//", simple joining
        // would ask for "///player_api.php".
        QCOMPARE(m_sim->requests().value(0), QLatin1String("/player_api.php?username=demo&password=") + kPassword);
        // Closing the stores makes the next read open them anew, so the check covers what was
        // really written.
        KeyValueStore::closeAll();
        const auto stored = LocaleApi().getUser();
        QVERIFY(stored && stored->serverInfo);
        QCOMPARE(stored->serverInfo->serverUrl, base());
    }

    void refusedCredentialsAreAFailedSignIn()
    {
        AuthApi api;
        LogCapture log;
        // The simulator answers a wrong password like real panels: 200 and auth 0.
        const auto user = QCoro::waitFor(api.registerUser(QStringLiteral("demo"), QStringLiteral("wrong"), base(), QString()));
        QVERIFY(!user);
        QVERIFY(!LocaleApi().getUser());
        // Stricter than the line before: the key itself must be absent, not just give no account
        // when read.
        QVERIFY(!KeyValueStore::open()->contains(QStringLiteral("user")));
        checkLog(log, 1, "Error : ");
    }

    void providerFaultsFail_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Fault::Body>("body");
        // The body is the normal one in this row and the next, so the status alone has to fail the
        // sign-in. In the other rows status 0 leaves the simulator's own status in place and the
        // body is at fault.
        QTest::newRow("404") << 404 << Fault::Body::Normal;
        QTest::newRow("500") << 500 << Fault::Body::Normal;
        QTest::newRow("garbage") << 0 << Fault::Body::Garbage;
        QTest::newRow("truncated") << 0 << Fault::Body::Truncated;
        QTest::newRow("empty") << 0 << Fault::Body::Empty;
        QTest::newRow("wrong kind") << 0 << Fault::Body::WrongKind;
        QTest::newRow("dropped") << 0 << Fault::Body::Drop;
        QTest::newRow("endless") << 0 << Fault::Body::Endless;
        // The connection stays open and nothing more comes. waitFor() has no time limit of its
        // own, so without the idle timeout from init() this row would hang.
        QTest::newRow("silent after the head") << 0 << Fault::Body::Stall;
    }
    void providerFaultsFail()
    {
        QFETCH(int, status);
        QFETCH(Fault::Body, body);
        m_sim->setFault(QStringLiteral("login"), Fault{20, status, body});
        AuthApi api;
        LogCapture log;
        QVERIFY(!QCoro::waitFor(api.registerUser(QStringLiteral("demo"), kPassword, base(), QString())));
        QVERIFY(!LocaleApi().getUser());
        checkLog(log, 1, "Error : ");
    }

    void slowProviderStillAnswers()
    {
        m_sim->setFault(QStringLiteral("login"), Fault{300, 0, Fault::Body::Normal});
        AuthApi api;
        QVERIFY(QCoro::waitFor(api.registerUser(QStringLiteral("demo"), kPassword, base(), QString())));
    }

    void answerKinds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        const auto row = [](const char *name, int status, const char *body, bool ok) {
            QTest::newRow(name) << status << json(body) << ok;
        };
        row("auth 1", 200, "{'user_info':{'username':'u','auth':1},'server_info':{}}", true);
        // Zero refuses the sign-in as a number, as the text "0" and as 0.0, which JSON parsing
        // turns into the same number as 0.
        row("auth 0", 200, "{'user_info':{'auth':0}}", false);
        row("auth text 0", 200, "{'user_info':{'username':'u','auth':'0'},'server_info':{}}", false);
        row("auth real 0", 200, "{'user_info':{'auth':0.0}}", false);
        // From here to "no auth" the value is not zero in that sense: "00" is a different text,
        // and false, null or a missing field do not count as a refusal.
        row("auth text 00", 200, "{'user_info':{'username':'u','auth':'00'}}", true);
        row("auth false", 200, "{'user_info':{'username':'u','auth':false}}", true);
        row("auth null", 200, "{'user_info':{'username':'u','auth':null}}", true);
        row("no auth", 200, "{'user_info':{'username':'u'}}", true);
        // An object with nothing in it is still accepted, and so are null parts. What fails below
        // is a part of the wrong kind, such as text where an object belongs.
        row("empty object", 200, "{}", true);
        row("nulls", 200, "{'user_info':null,'server_info':null}", true);
        row("user_info text", 200, "{'user_info':'x'}", false);
        row("server_info list", 200, "{'user_info':{},'server_info':[]}", false);
        row("formats not a list", 200, "{'user_info':{'allowed_output_formats':'ts'}}", false);
        row("list", 200, "[{'user_info':{}}]", false);
        row("not json", 200, "Welcome!", false);
        row("empty body", 200, "", false);
        // 201 also means success in HTTP, yet it is not accepted here, even with auth 1.
        row("201", 201, "{'user_info':{'auth':1}}", false);
    }
    void answerKinds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        m_fixed.answer(status, body);
        AuthApi api;
        LogCapture log;
        const auto user = QCoro::waitFor(api.registerUser(QStringLiteral("u"), kPassword,
                                                          m_fixed.baseUrl().toString(), QString()));
        QCOMPARE(user.has_value(), signedIn);
        // Result and store must agree: the account is written exactly when the sign-in succeeds.
        QCOMPARE(KeyValueStore::open()->contains(QStringLiteral("user")), signedIn);
        checkLog(log, signedIn ? 0 : 1, "Error : ");
    }

    // The stored address is always the one signed in with: an answer can neither
    // move the account (and its password) to another host or scheme, nor leave it
    // without the "server_info" that reading it back needs.
    void storedAccountKeepsTheSignInAddress_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("another host") << json("{'user_info':{'auth':1},'server_info':{'server_url':'http://elsewhere:81'}}");
        // Same host as the one signed in with but without its port, so comparing host names alone
        // would miss the change.
        QTest::newRow("plain http") << json("{'user_info':{'auth':1},'server_info':{'server_url':'http://127.0.0.1'}}");
        // From this row on the answer gives no address at all, so serverInfo has to be filled from
        // the sign-in itself.
        QTest::newRow("empty server_info") << json("{'user_info':{'auth':1},'server_info':{}}");
        QTest::newRow("null server_info") << json("{'user_info':{'auth':1},'server_info':null}");
        QTest::newRow("no server_info") << json("{'user_info':{'auth':1}}");
        QTest::newRow("empty object") << json("{}");
    }
    void storedAccountKeepsTheSignInAddress()
    {
        QFETCH(QByteArray, body);
        m_fixed.answer(200, body);
        AuthApi api;
        const QString address = m_fixed.baseUrl().toString();
        const auto user = QCoro::waitFor(api.registerUser(QStringLiteral("u"), kPassword, address,
                                                          QStringLiteral("demo")));
        QVERIFY(user && user->serverInfo);
        QCOMPARE(user->serverInfo->serverUrl, address);
        const auto stored = LocaleApi().getUser();
        QVERIFY(stored && stored->serverInfo);
        QCOMPARE(stored->serverInfo->serverUrl, address);
        QCOMPARE(stored->serverInfo->serverName, QStringLiteral("demo"));
    }

    void unusableAddressesSendNothing_data()
    {
        QTest::addColumn<QString>("address");
        // The port is filled in by the test body. QtTest calls the data function before init(),
        // when there is no simulator to ask.
        QTest::newRow("host and port only") << QStringLiteral("127.0.0.1:%1");
        QTest::newRow("empty") << QString();
        QTest::newRow("local file") << QStringLiteral("file:///etc");
        QTest::newRow("blank inside") << QStringLiteral("http://127.0.0.1:%1 /x");
    }
    void unusableAddressesSendNothing()
    {
        QFETCH(QString, address);
        // Calling arg() on text without a place marker makes Qt print a warning, so the other rows
        // skip it.
        if (address.contains(QLatin1String("%1")))
            address = address.arg(m_sim->port());
        AuthApi api;
        LogCapture log;
        QVERIFY(!QCoro::waitFor(api.registerUser(QStringLiteral("demo"), kPassword, address, QString())));
        // The simulator is listening on the port used in the first and last rows, so an empty list
        // shows that the address was turned down before anything was sent.
        QVERIFY(m_sim->requests().isEmpty());
        checkLog(log, 1, "Error : ");
    }

    void directory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("known") << QStringLiteral("demo") << true;
        QTest::newRow("success without domainName") << QStringLiteral("demo-nodomain") << false;
        QTest::newRow("unknown") << QStringLiteral("nobody") << false;
    }
    void directory()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        AuthApi api;
        LogCapture log;
        const auto address = QCoro::waitFor(api.validateServerName(name));
        QCOMPARE(address.has_value(), found);
        if (found)
            QCOMPARE(*address, base());
        // The request goes out in every row, so for the last two the failure comes from the answer
        // and not from the name.
        QCOMPARE(m_sim->requests(), QStringList{QStringLiteral("/quesna/api.php?name=") + name});
        checkLog(log, found ? 0 : 1, "Server Validation Error: ");
    }

    void directoryFollowsAMove()
    {
        // The address comes back as the directory gave it. Nothing needs to answer there, since
        // the lookup does not have to reach it.
        m_sim->setMovedTo(QUrl(QStringLiteral("http://moved.example:8080")));
        AuthApi api;
        QCOMPARE(QCoro::waitFor(api.validateServerName(QStringLiteral("demo"))),
                 QStringLiteral("http://moved.example:8080"));
    }

    void directoryNameIsQueryEncoded()
    {
        AuthApi api;
        QCoro::waitFor(api.validateServerName(QStringLiteral("my tv&co")));
        // Same encoding as for the sign-in: the blank becomes "+" and "&" becomes %26, which keeps
        // "co" from turning into a parameter of its own.
        QCOMPARE(m_sim->requests(), QStringList{QStringLiteral("/quesna/api.php?name=my+tv%26co")});
    }

    void directoryFaults_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Fault::Body>("body");
        QTest::newRow("404") << 404 << Fault::Body::Normal;
        QTest::newRow("500") << 500 << Fault::Body::Normal;
        QTest::newRow("garbage") << 0 << Fault::Body::Garbage;
        QTest::newRow("truncated") << 0 << Fault::Body::Truncated;
        QTest::newRow("empty") << 0 << Fault::Body::Empty;
        QTest::newRow("wrong kind") << 0 << Fault::Body::WrongKind;
        QTest::newRow("no answer") << 0 << Fault::Body::Drop;
        QTest::newRow("endless") << 0 << Fault::Body::Endless;
        QTest::newRow("silent after the head") << 0 << Fault::Body::Stall;
    }
    void directoryFaults()
    {
        QFETCH(int, status);
        QFETCH(Fault::Body, body);
        m_sim->setFault(QStringLiteral("directory"), Fault{0, status, body});
        AuthApi api;
        LogCapture log;
        QVERIFY(!QCoro::waitFor(api.validateServerName(QStringLiteral("demo"))));
        checkLog(log, 1, "Server Validation Error: ");
    }

    void directoryAnswerKinds_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("found");
        QTest::newRow("domain") << json("{'status':'SUCCESS','domainName':'http://p.example:8080'}") << true;
        QTest::newRow("domain null") << json("{'status':'SUCCESS','domainName':null}") << false;
        // A number is not turned into text, so 8080 counts as no address.
        QTest::newRow("domain number") << json("{'status':'SUCCESS','domainName':8080}") << false;
        // The status is compared with case: "success" is not "SUCCESS".
        QTest::newRow("lower-case status") << json("{'status':'success','domainName':'http://p'}") << false;
        QTest::newRow("no status") << json("{'domainName':'http://p'}") << false;
    }
    void directoryAnswerKinds()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, found);
        m_fixed.answer(200, body);
        // Redirects the lookup to m_fixed. init() points the host back at the simulator before the
        // next row.
        AppSettings::setVendorHost(m_fixed.baseUrl());
        AuthApi api;
        const auto address = QCoro::waitFor(api.validateServerName(QStringLiteral("x")));
        QCOMPARE(address.has_value(), found);
        if (found)
            QCOMPARE(*address, QStringLiteral("http://p.example:8080"));
    }

    void unusableVendorHostSendsNothing()
    {
        // Set directly, so the check in resolveVendorHost() does not apply and the lookup has to
        // refuse the scheme itself.
        AppSettings::setVendorHost(QUrl(QStringLiteral("ftp://vendor.example")));
        AuthApi api;
        LogCapture log;
        QVERIFY(!QCoro::waitFor(api.validateServerName(QStringLiteral("demo"))));
        checkLog(log, 1, "Server Validation Error: ");
    }
};

QTEST_GUILESS_MAIN(TestAuthApi)
#include "tst_authapi.moc"
