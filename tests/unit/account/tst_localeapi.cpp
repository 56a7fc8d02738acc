/*
 * Checks how the signed-in account is saved, read back, removed and kept out of log lines.
 * Accounts go through LocaleApi into the key-value store under the key "user", and several tests
 * write that key directly to plant data that saveUser would not produce. The stores are shared by
 * the whole process, so init closes them and empties their directory before each row. Failures
 * must come back as a false or empty result with one log line, not as a crash.
 */
#include "core/api/localeapi.h"
#include "core/store/keyvaluestore.h"
#include "helpers/logcapture.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "helpers/json.h"

using orvane::KeyValueStore;
using orvane::LocaleApi;
using orvane::UserModel;

namespace {
// Builds the account from a server answer plus the address and server name, which are passed
// separately. The dereference relies on the answer being well formed, so keep the JSON valid for
// fromJson when changing it.
UserModel sampleUser(const QString &serverName = QStringLiteral("demo"))
{
    const QJsonObject answer = QJsonDocument::fromJson(
        json("{'user_info':{'username':'demo','password':'s3cret','exp_date':'1767571200',"
    "            'allowed_output_formats':['ts']},"
    "            'server_info':{'url':'h','port':8080}}")).object();
    return *UserModel::fromJson(answer, QStringLiteral("http://h:8080"), serverName);
}
} // namespace

class TestLocaleApi : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        // The stores are closed before their files are deleted, so nothing held open from the
        // previous row is carried into this one.
        KeyValueStore::closeAll();
        QDir(m_dir.path()).removeRecursively();
        KeyValueStore::setDirectory(m_dir.path());
    }

    void saveThenGetReturnsTheAccount_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::newRow("by server name") << QStringLiteral("demo");
        QTest::newRow("by address") << QString(QLatin1String(""));
    }
    void saveThenGetReturnsTheAccount()
    {
        QFETCH(QString, serverName);
        LocaleApi locale;
        const UserModel user = sampleUser(serverName);
        QVERIFY(locale.saveUser(user));
        auto read = locale.getUser();
        QVERIFY(read);
        QVERIFY(*read == user);
        QCOMPARE(read->serverInfo->serverName, serverName);

        // And through the file, after a restart.
        KeyValueStore::closeAll();
        // A new LocaleApi after closeAll has to load the account from disk, so equality here
        // covers writing and parsing, not just the copy in memory.
        read = LocaleApi().getUser();
        QVERIFY(read);
        QVERIFY(*read == user);
        QCOMPARE(read->userInfo->password, QStringLiteral("s3cret"));
        // Pins the storage format: the record under "user" is exactly toJson(). The tests that
        // write this key by hand depend on that.
        QCOMPARE(KeyValueStore::open()->read(QStringLiteral("user")).toObject(), user.toJson());
    }

    void nothingStoredIsSignedOut()
    {
        // Having no account is a normal state and stays silent, unlike a stored account that
        // cannot be read, which logs a line.
        LogCapture log;
        QVERIFY(!LocaleApi().getUser());
        QVERIFY(log.lines().isEmpty());
    }

    void unreadableStoredAccountIsSignedOut_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // The rows go from the outside in: first values that are not objects, then a missing or
        // null server_info, then fields of the wrong type inside it and inside user_info. One
        // wrong field is enough to reject the whole account.
        QTest::newRow("text") << json("'demo'");
        QTest::newRow("list") << json("[1]");
        QTest::newRow("no server_info") << json("{'user_info':{'username':'demo'}}");
        QTest::newRow("server_info null") << json("{'user_info':{},'server_info':null}");
        QTest::newRow("no server_url") << json("{'server_info':{'url':'h'}}");
        QTest::newRow("server_url null") << json("{'server_info':{'server_url':null}}");
        QTest::newRow("server_url number") << json("{'server_info':{'server_url':80}}");
        QTest::newRow("server_name number")
            << json("{'server_info':{'server_url':'http://h','server_name':1}}");
        QTest::newRow("user_info text")
            << json("{'user_info':'x','server_info':{'server_url':'http://h'}}");
        QTest::newRow("formats text")
            << json("{'user_info':{'allowed_output_formats':'ts'},'server_info':{'server_url':'http://h'}}");
    }
    void unreadableStoredAccountIsSignedOut()
    {
        QFETCH(QByteArray, stored);
        // The value is wrapped in an object and taken out again because a JSON document is read
        // here with an object at its top, while some rows are a bare text or a list.
        const QJsonValue value =
            QJsonDocument::fromJson("{\"v\":" + stored + "}").object().value(QLatin1String("v"));
        KeyValueStore::open()->write(QStringLiteral("user"), value);
        // Capturing starts after the write, so the single expected line can only come from the
        // read.
        LogCapture log;
        QVERIFY(!LocaleApi().getUser());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith(QLatin1String("Error Get User : ")));
    }

    void logOutRemovesOnlyTheAccount()
    {
        LocaleApi locale;
        QVERIFY(locale.saveUser(sampleUser()));
        // An entry in a second store shows that signing out deletes one key and leaves the
        // viewer's other data alone.
        KeyValueStore::open(QStringLiteral("favorites"))->write(QStringLiteral("demo_live"), QStringLiteral("[]"));
        QVERIFY(locale.logOut());
        QVERIFY(!locale.getUser());
        QVERIFY(!KeyValueStore::open()->contains(QStringLiteral("user")));
        QVERIFY(KeyValueStore::open(QStringLiteral("favorites"))->contains(QStringLiteral("demo_live")));
    }

    // Accounts stored before sign-in normalised the address still read, with
    // the address normalised and every other field as stored.
    void storedAddressIsNormalisedOnRead()
    {
        UserModel user = sampleUser();
        user.serverInfo->serverUrl = QStringLiteral("http://h:8080//");
        // Written straight to the store, because the point is an address that has not been through
        // saveUser. Closing the stores then forces the read to come from the file.
        KeyValueStore::open()->write(QStringLiteral("user"), user.toJson());
        KeyValueStore::closeAll();
        const auto read = LocaleApi().getUser();
        QVERIFY(read && read->serverInfo);
        QCOMPARE(read->serverInfo->serverUrl, QStringLiteral("http://h:8080"));
        // A copy that differs in the address alone, so the comparison also proves that no other
        // field changed.
        UserModel expected = user;
        expected.serverInfo->serverUrl = QStringLiteral("http://h:8080");
        QVERIFY(*read == expected);
    }

    // A log line that may quote an address loses the stored account's user
    // name and password by value, whatever shape the address around them has
    // (the address pattern then also hides a path prefix's folders).
    void logLinesLoseTheStoredCredentials_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // The folder "timeshift" and the date stay readable here; just the two credentials are
        // replaced. In the path prefix row the folders "tv" and "movie" disappear as well.
        QTest::newRow("server with trailing slash")
            << "demo" << "S3cretPW"
            << "Replay Not Available: http://h.tv//timeshift/demo/S3cretPW/30/2026-01-05:20-00/7.ts"
            << "Replay Not Available: http://h.tv//timeshift/***/***/30/2026-01-05:20-00/7.ts";
        QTest::newRow("doubled slashes")
            << "demo" << "S3cretPW" << "Stream Error: Failed to open http://h.tv//demo//S3cretPW/7."
            << "Stream Error: Failed to open http://h.tv//***//***/7.";
        QTest::newRow("path prefix")
            << "demo" << "S3cretPW" << "http://h.tv/tv/movie/demo/S3cretPW/7.mkv: 403"
            << "http://h.tv/***/***/***/***/7.mkv: 403";
        // The stored password is plain text but the address holds it percent-encoded: the space as
        // %20, the slash as %2F and # as %23. Both forms must be recognised.
        QTest::newRow("encoded password")
            << "demo" << "p@ss w/rd#1" << "Open Failed http://h.tv/a/b/demo/p@ss%20w%2Frd%231/7.ts"
            << "Open Failed http://h.tv/***/***/***/***/7.ts";
        // Replacement is by value, so the word "live" is also hidden at the start of the line,
        // outside the address. Losing a harmless word is accepted.
        QTest::newRow("user name is a common word")
            << "live" << "pw-42" << "live stream http://h.tv/p/live/live/pw-42/7.ts failed"
            << "*** stream http://h.tv/***/***/***/***/7.ts failed";
    }
    void logLinesLoseTheStoredCredentials()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        UserModel account = sampleUser();
        account.userInfo->username = user;
        account.userInfo->password = password;
        // redactForLog receives nothing but the line, so the credentials it hides have to come
        // from the account saved here.
        QVERIFY(LocaleApi().saveUser(account));
        QCOMPARE(orvane::redactForLog(line), expected);
    }

    void missingStoreFailsWithOneLine()
    {
        LogCapture log;
        // With no store, each of the three calls must fail and log one line, in call order. The
        // failed save handles a full account, so the log is also searched for its password.
        LocaleApi locale(nullptr);
        QVERIFY(!locale.saveUser(sampleUser()));
        QVERIFY(!locale.logOut());
        QVERIFY(!locale.getUser());
        QCOMPARE(log.lines().size(), 3);
        QVERIFY(log.lines().at(0).startsWith(QLatin1String("Error Save User : ")));
        QVERIFY(log.lines().at(1).startsWith(QLatin1String("Error Log Out User : ")));
        QVERIFY(!log.all().contains(QLatin1String("s3cret")));
    }
};

QTEST_GUILESS_MAIN(TestLocaleApi)
#include "tst_localeapi.moc"
