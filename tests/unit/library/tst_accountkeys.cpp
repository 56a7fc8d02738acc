/*
 * Checks that favourites and watch lists belong to one account, identified by server and user
 * name, and that lists once stored under a bare user name pass to the first account of that name
 * to load them. Accounts are switched by storing another one, after which the same cubits reload
 * through initialData. The stored account and the favorites container are the shared state: a
 * reload follows whichever account was stored last. Closing the stores makes later reads come from
 * the files.
 */
#include "core/guide/guidebloc.h"
#include "core/library/favoritelocale.h"
#include "core/library/watchinglocale.h"
#include "core/models/accountid.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "helpers/library.h"

#include <QRegularExpression>
#include <QTest>

using namespace orvane;

namespace {

const QString kServer1 = QStringLiteral("http://one.tv:8080");
const QString kServer2 = QStringLiteral("http://two.tv");

// Builds the model from an answer shaped like the sign-in service's, without storing it. The
// result of fromJson is dereferenced unchecked, so callers must pass values it accepts.
UserModel account(const QString &server, const QString &user, const QString &password)
{
    const QJsonObject info{{QStringLiteral("username"), user}, {QStringLiteral("password"), password}};
    return *UserModel::fromJson(
        QJsonObject{{QStringLiteral("user_info"), info}, {QStringLiteral("server_info"), QJsonObject{}}}, server,
        QString());
}

// Appended to a user name these give the former keys, appended to an account id the present ones.
// The takeover test also compares their number with the keys found under an id, so a new kind of
// list has to be added here.
const QStringList kSuffixes{QStringLiteral("-fav-lives"),    QStringLiteral("-fav-movies"),
                            QStringLiteral("-fav-series"),   QStringLiteral("-watch-movies"),
                            QStringLiteral("-watch-series"), QStringLiteral("-watch-live")};

// The values go by position: id, image, title, position, duration, address. The image is left
// empty.
WatchingModel entry(const QString &id)
{
    return {id, QString(), QStringLiteral("T") + id, 60, 5400, QStringLiteral("http://one.tv:8080/movie/demo/pw/") + id};
}

// The six lists as an earlier build wrote them for "demo", one record each.
void writeFormerLists()
{
    // A list is stored as the text of a JSON array, so the single record is wrapped in brackets by
    // hand. The same text serves all three watch lists, which is why w1 is expected in each of
    // them later.
    const QString watched = QLatin1Char('[') + QString::fromUtf8(*entry(QStringLiteral("w1")).toJsonText()) + QLatin1Char(']');
    favorites()->write(QStringLiteral("demo-fav-lives"),
                       QStringLiteral("[{\"name\":\"News\",\"stream_type\":\"live\",\"stream_id\":\"7\"}]"));
    favorites()->write(QStringLiteral("demo-fav-movies"), QStringLiteral("[{\"name\":\"M1\",\"stream_id\":\"1\"}]"));
    favorites()->write(QStringLiteral("demo-fav-series"), QStringLiteral("[{\"name\":\"S1\",\"series_id\":\"1\"}]"));
    for (const char *suffix : {"-watch-movies", "-watch-series", "-watch-live"})
        favorites()->write(QStringLiteral("demo") + QLatin1String(suffix), watched);
    // A signed-out account of that build, under another user name.
    favorites()->write(QStringLiteral("alice-fav-movies"), QStringLiteral("[{\"name\":\"A1\",\"stream_id\":\"2\"}]"));
}

// Gives a snapshot of one account's keys and values. Comparing two snapshots shows a changed value
// as well as an added or removed key.
QJsonObject keysStartingWith(const QString &prefix)
{
    QJsonObject out;
    const QJsonObject all = favorites()->all();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it.key().startsWith(prefix))
            out.insert(it.key(), it.value());
    }
    return out;
}

} // namespace

class TestAccountKeys : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no row sees lists or an
    // account left by the one before, although m_dir is shared.
    void init() { freshStore(m_dir); }

    void accountIds_data()
    {
        QTest::addColumn<QString>("server1");
        QTest::addColumn<QString>("user1");
        QTest::addColumn<QString>("password1");
        QTest::addColumn<QString>("server2");
        QTest::addColumn<QString>("user2");
        QTest::addColumn<QString>("password2");
        QTest::addColumn<bool>("same");
        QTest::newRow("same user, other server") << kServer1 << "demo" << "pw" << kServer2 << "demo" << "pw" << false;
        // The port is part of the identity: one.tv on 8080 and one.tv without a port are two
        // accounts.
        QTest::newRow("same server, other port") << kServer1 << "demo" << "pw" << "http://one.tv" << "demo" << "pw" << false;
        QTest::newRow("same server, other user") << kServer1 << "demo" << "pw" << kServer1 << "demo2" << "pw" << false;
        QTest::newRow("user names keep their case") << kServer1 << "demo" << "pw" << kServer1 << "Demo" << "pw" << false;
        // Spelling differences that lead to the same server must not split an account, or its
        // lists would seem to vanish after a sign-in with an extra slash.
        QTest::newRow("a trailing slash") << kServer1 + u'/' << "demo" << "pw" << kServer1 << "demo" << "pw" << true;
        QTest::newRow("slashes in a server path") << "http://one.tv//iptv/" << "demo" << "pw" << "http://one.tv/iptv"
                                                  << "demo" << "pw" << true;
        // The password takes no part in the id, so changing it keeps the lists.
        QTest::newRow("another password") << kServer1 << "demo" << "pw" << kServer1 << "demo" << "changed" << true;
        QTest::newRow("no password") << kServer1 << "demo" << "pw" << kServer1 << "demo" << "" << true;
    }
    void accountIds()
    {
        QFETCH(QString, server1);
        QFETCH(QString, user1);
        QFETCH(QString, password1);
        QFETCH(QString, server2);
        QFETCH(QString, user2);
        QFETCH(QString, password2);
        QFETCH(bool, same);
        const auto id1 = accountIdOf(account(server1, user1, password1));
        const auto id2 = accountIdOf(account(server2, user2, password2));
        QVERIFY(id1 && id2);
        QCOMPARE(*id1 == *id2, same);
        // Both overloads must agree, also on the raw server text. For the trailing slash row this
        // means the text overload has to tidy the address itself.
        QCOMPARE(*id1, accountIdOf(server1, user1));
        // Sixteen lowercase hex digits are a 64-bit number at fixed width, leading zeros included,
        // so an id has a constant length in front of the list suffix.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(*id1).hasMatch());
        QVERIFY(!id1->contains(password1) || password1.isEmpty());

        // Stored and read back, the account keeps its id.
        storeAccount(user1, server1, password1);
        QCOMPARE(accountIdOf(*LocaleApi().getUser()), id1);
    }

    // Guide caches of earlier builds carry this number for their account.
    void theGuideKeepsItsAccountNumbers()
    {
        // The id text and the guide's key are the same number, once as hex digits and once as an
        // integer. A change to how ids are computed fails here, and would also cut stored lists
        // and guide caches off from their accounts.
        QCOMPARE(accountIdOf(QStringLiteral("http://one.tv"), QStringLiteral("demo")), QStringLiteral("65b16d33058fc9e4"));
        QCOMPARE(GuideBloc::accountKeyOf(QStringLiteral("http://one.tv"), QStringLiteral("demo")), 0x65b16d33058fc9e4ULL);
    }

    // The first start with this build: the account stored then takes the
    // lists its user name had; another provider's "demo" starts empty.
    void formerListsGoToTheFirstAccountOnly()
    {
        writeFormerLists();
        KeyValueStore::closeAll(); // the files as the earlier build left them
        // Holds seven texts, six for demo and one for alice, read back from the files. The later
        // checks measure against this copy.
        const QJsonObject former = favorites()->all();

        storeAccount(QStringLiteral("demo"), kServer1);
        FavoriteLocale favLocale;
        WatchingLocale watchLocale;
        // The cubits keep a pointer to their locale, so the locales are declared first and
        // destroyed last.
        FavoritesCubit favs(&favLocale);
        WatchingCubit watching(&watchLocale);
        // Loading is what triggers the takeover: the account is stored by now, and its own keys do
        // not exist yet.
        favs.initialData();
        watching.initialData();
        QCOMPARE(favs.state().lives.size(), 1);
        QCOMPARE(favs.state().movies.value(0).name().value_or(QString()), QStringLiteral("M1"));
        QCOMPARE(favs.state().series.value(0).name(), QStringLiteral("S1"));
        QCOMPARE(watching.state().movies.value(0).streamId, QStringLiteral("w1"));
        QCOMPARE(watching.state().series.value(0).streamId, QStringLiteral("w1"));
        QCOMPARE(watching.state().lives.value(0).streamId, QStringLiteral("w1"));
        for (const QString &suffix : kSuffixes)
            QCOMPARE(stored(listKey(QStringLiteral("demo"), suffix, kServer1)), former.value(QStringLiteral("demo") + suffix));
        // A's own changes go to its keys; the earlier build's stay as they were.
        favs.addMovie(ChannelMovie::fromJson({{"name", "M2"}, {"stream_id", "2"}}), true);
        const QString aId = accountIdOf(kServer1, QStringLiteral("demo"));
        const QJsonObject aLists = keysStartingWith(aId);
        // M2 went into an existing list, so there are still six keys, and no other key starts with
        // the id.
        QCOMPARE(aLists.size(), kSuffixes.size());

        // Another provider's "demo": nothing of A's, and its writes stay its own.
        storeAccount(QStringLiteral("demo"), kServer2);
        favs.initialData();
        watching.initialData();
        // The former demo keys are still in the store here, so the empty lists show that a
        // takeover happens once per user name and does not rely on the old keys being deleted.
        QVERIFY(favs.state().lives.isEmpty() && favs.state().movies.isEmpty() && favs.state().series.isEmpty());
        QVERIFY(watching.state().movies.isEmpty() && watching.state().series.isEmpty() && watching.state().lives.isEmpty());
        favs.addMovie(ChannelMovie::fromJson({{"name", "B1"}, {"stream_id", "9"}}), true);
        favs.addLive(ChannelLive::fromJson({{"name", "B News"}, {"stream_id", "9"}}), true);
        watching.addMovie(entry(QStringLiteral("b1")));
        // Clearing the second account's history must reach neither the first account's keys nor
        // the former ones. The next line checks the first, the loop after the restart the second.
        watching.clearData();
        QCOMPARE(keysStartingWith(aId), aLists);

        // A again, after a restart: its own lists, the change included.
        storeAccount(QStringLiteral("demo"), kServer1);
        KeyValueStore::closeAll();
        favs.initialData();
        watching.initialData();
        // M1 was taken over and M2 added, which makes two. The newer one comes first.
        QCOMPARE(favs.state().movies.size(), 2);
        QCOMPARE(favs.state().movies.value(0).name().value_or(QString()), QStringLiteral("M2"));
        QCOMPARE(favs.state().lives.value(0).name(), QStringLiteral("News"));
        QCOMPARE(watching.state().movies.value(0).streamId, QStringLiteral("w1"));
        for (const QString &suffix : kSuffixes)
            QCOMPARE(stored(QStringLiteral("demo") + suffix), former.value(QStringLiteral("demo") + suffix));

        // Clearing A's history clears the copies it took over as well; its favourites stay.
        watching.clearData();
        for (const char *suffix : {"-watch-movies", "-watch-series", "-watch-live"}) {
            // The takeover copied the lists, so history the user clears would otherwise remain on
            // disk under the user name.
            QVERIFY(!favorites()->contains(QStringLiteral("demo") + QLatin1String(suffix)));
            QVERIFY(!favorites()->contains(aId + QLatin1String(suffix)));
        }
        QCOMPARE(stored(QStringLiteral("demo-fav-movies")), former.value(QStringLiteral("demo-fav-movies")));

        // Another user name of the earlier build still finds its lists.
        storeAccount(QStringLiteral("alice"), kServer2);
        // Takeover is decided for each user name on its own: demo's lists went to the first
        // server, yet alice gets hers on the second.
        favs.initialData();
        QCOMPARE(favs.state().movies.value(0).name().value_or(QString()), QStringLiteral("A1"));
    }

    // A list the account already has under its own key is never replaced.
    void anAccountsOwnListWins()
    {
        favorites()->write(QStringLiteral("demo-fav-movies"), QStringLiteral("[{\"name\":\"Old\",\"stream_id\":\"1\"}]"));
        const QString own = QStringLiteral("[{\"name\":\"Own\",\"stream_id\":\"2\"}]");
        // Both keys are filled before the first load, so the locale has to choose. Its own key
        // wins, and the text there must come through unchanged.
        favorites()->write(listKey(QStringLiteral("demo"), u"-fav-movies", kServer1), own);
        storeAccount(QStringLiteral("demo"), kServer1);
        FavoriteLocale locale;
        QCOMPARE(locale.getFavMovies().value(0).name().value_or(QString()), QStringLiteral("Own"));
        QCOMPARE(stored(listKey(QStringLiteral("demo"), u"-fav-movies", kServer1)).toString(), own);
    }
};

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAccountKeys)
#include "tst_accountkeys.moc"
