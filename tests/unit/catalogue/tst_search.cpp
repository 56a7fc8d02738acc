// Search across kinds: the matching rules on a table of names and queries,
// and the all-streams lists fetched in the background, kept per account on
// disk and searched from there when a kind fails, against the in-process
// simulator.
#include "core/api/iptvapi.h"
#include "core/search/searchbloc.h"
#include "core/search/searchindex.h"

#include "helpers/catalogueenv.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace orvane;
using orvane::sim::Fault;

namespace {

// The names a query finds, best first.
QStringList find(const QStringList &names, const QString &text)
{
    // Rows are numbered in the order of append(), so a row from the index is also a position in
    // names. Skipping a name while filling would break the lookup below.
    SearchIndex index;
    for (const QString &name : names)
        index.append(name);
    QStringList found;
    for (int row : index.search(SearchQuery::parse(text)).ranked)
        found << names.at(row);
    return found;
}

QStringList namesOf(const CatalogueListModel *model)
{
    // Looks the role number up by its name, so the helper doesn't depend on how the model numbers
    // its roles.
    const int role = model->roleNames().key("name");
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->data(model->index(row), role).toString();
    return names;
}

// Hides one channel by its stream id, as the viewer's lineup will.
class HideChannel : public SearchRules
{
public:
    explicit HideChannel(QString id) : m_id(std::move(id)) {}
    // Refuses the one channel whose id matches and lets the other live channels through. The id is
    // compared as text, which is why the caller converts the simulator's number first.
    bool allowsLive(const ChannelLive &channel) const override { return channel.streamId() != m_id; }

private:
    QString m_id;
};

} // namespace

// No state is shared between the tests. Those that need a provider build their own environment,
// cache folder, client and holder, in that order, so that the holder is destroyed before the
// client it points to.
class TstSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matching_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // "Renewsed" is here to be missed: it contains "news" away from a word start. "Second
        // Orvane News" and "Orvane News (second feed)" hold the same two words in opposite orders,
        // which the ranking rows rely on.
        const QStringList news{"Orvane News HD", "Orvane News (second feed)", "Télé Nouvelles", "A&E",
                               "Spider-Man", "Second Orvane News", "News", "Renewsed"};
        QTest::newRow("accents ignored") << news << "tele" << QStringList{"Télé Nouvelles"};
        QTest::newRow("accents typed") << news << "TÉLÉ nouv" << QStringList{"Télé Nouvelles"};
        // This row and the next two find the same name from "a&e", "ae" and "a e", so a mark
        // inside a name has to count both as a joint and as a gap.
        QTest::newRow("punctuation typed") << news << "a&e" << QStringList{"A&E"};
        QTest::newRow("punctuation left out") << news << "ae" << QStringList{"A&E"};
        QTest::newRow("punctuation as a space") << news << "a e" << QStringList{"A&E"};
        QTest::newRow("hyphen joined") << news << "spiderman" << QStringList{"Spider-Man"};
        QTest::newRow("after a hyphen") << news << "man" << QStringList{"Spider-Man"};
        QTest::newRow("case") << news << "SPIDER-MAN" << QStringList{"Spider-Man"};
        // Whole name first, then the words in the order typed, then the rest;
        // list order within each.
        QTest::newRow("ranking") << news << "news"
                                 << QStringList{"News", "Orvane News HD", "Orvane News (second feed)",
                                                "Second Orvane News"};
        QTest::newRow("word order") << news << "news second"
                                    << QStringList{"Orvane News (second feed)", "Second Orvane News"};
        // "Second Orvane News" is row 5 and "Orvane News (second feed)" row 1, so typed order has
        // to outweigh list order here. In the row before, both orders agree.
        QTest::newRow("in order before any order") << news << "second news"
                                                   << QStringList{"Second Orvane News", "Orvane News (second feed)"};
        QTest::newRow("word starts only") << news << "ews" << QStringList{};
        QTest::newRow("inside a word") << news << "newsed" << QStringList{};
        QTest::newRow("every word must match") << news << "news third" << QStringList{};
        QTest::newRow("empty") << news << "" << QStringList{};
        // Nothing is left to match once the marks are dropped, and such a query has to find
        // nothing instead of every name.
        QTest::newRow("only spaces and marks") << news << "  - & " << QStringList{};
        QTest::newRow("very long") << news << QString(100000, u'n') << QStringList{};
        // Repeated words may all match the same word of a name. "News" comes last here, unlike in
        // the "ranking" row, because the query is no longer the whole name; what remains is plain
        // list order, rows 0, 1, 5 and 6.
        QTest::newRow("very many words") << news << QStringLiteral("news ").repeated(5000) << news.mid(0, 2)
            + QStringList{"Second Orvane News", "News"};
        // The empty name still takes up a row. If it were skipped, the rows after it would shift
        // and the wrong names would be returned.
        const QStringList odd{"", "null", "12345", "Ørsted Ærø", "Straße", "東京 ニュース", "Ελληνικά Νέα",
                              QString(200000, u'x') + " tail"};
        QTest::newRow("number names") << odd << "123" << QStringList{"12345"};
        // "Æ" is matched as "ae" and "ø" as "o". These are letters in their own right, so
        // stripping accents alone wouldn't be enough.
        QTest::newRow("letters of their own") << odd << "aero" << QStringList{"Ørsted Ærø"};
        QTest::newRow("sharp s") << odd << "strasse" << QStringList{"Straße"};
        QTest::newRow("non-latin") << odd << "ニュ" << QStringList{"東京 ニュース"};
        QTest::newRow("greek without accents") << odd << "νεα" << QStringList{"Ελληνικά Νέα"};
        // The match lies behind a word of 200,000 letters, so a long name must not be cut short
        // when it is indexed.
        QTest::newRow("huge name") << odd << "tail" << QStringList{QString(200000, u'x') + " tail"};
    }
    void matching()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(find(names, query), expected);
    }

    // Typing on narrows the earlier results; what it finds is what a fresh
    // search finds.
    void narrowingAgreesWithAFreshSearch()
    {
        SearchIndex index;
        QStringList names;
        // Multiples of 7 become "Neon", 72 of the 500 names, and the other 428 "News". "ne" finds
        // them all and "new sho" just the 428, so the second search has rows to drop.
        for (int i = 0; i < 500; ++i)
            names << QStringLiteral("Show %1 %2").arg(i % 7 ? "News" : "Neon", QString::number(i));
        for (const QString &name : names)
            index.append(name);
        const SearchQuery first = SearchQuery::parse(u"ne");
        const SearchIndex::Found before = index.search(first);
        const SearchQuery second = SearchQuery::parse(u"new sho");
        // "new" extends "ne", so whatever the second query finds is among the first one's rows.
        // "na" doesn't extend it and could match names outside them, so those rows can't be
        // reused.
        QVERIFY(second.narrows(first));
        QVERIFY(!first.narrows(second));
        QVERIFY(!SearchQuery::parse(u"na").narrows(first));
        // The earlier rows are handed over as the candidates to search in. Comparing the ranked
        // lists checks the order as well as the rows found.
        QCOMPARE(index.search(second, &before.inOrder).ranked, index.search(second).ranked);
    }

    void indexIsCompact()
    {
        SearchIndex index;
        qint64 bytes = 0;
        for (int i = 0; i < 20000; ++i) {
            const QString name = QStringLiteral("Movie Number %1 (2019)").arg(i);
            bytes += name.toUtf8().size();
            index.append(name);
        }
        // Releases the spare room left by growing, so that the figure below measures content and
        // not how the buffers happened to grow.
        index.squeeze();
        // The allowance is one and a half times the UTF-8 size of the names. A name such as "Movie
        // Number 12345 (2019)" takes 25 bytes and may cost about 37, while its UTF-16 text alone
        // would need 50.
        QVERIFY2(index.memoryBytes() <= size_t(bytes * 3 / 2),
                 qPrintable(QStringLiteral("%1 bytes for %2").arg(index.memoryBytes()).arg(bytes)));
    }

    void firstRunThenCached()
    {
        CatalogueEnv env;
        env.signIn();
        QTemporaryDir cache;
        {
            // The inner scope destroys the first holder, so the second can't draw on lists in
            // memory and has only the folder to start from.
            IpTvApi api;
            SearchBloc bloc(&api);
            bloc.setCacheDirectory(cache.path());
            QAbstractItemModelTester tester(bloc.liveResults(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            bloc.start();
            // No events are processed between start() and this line, so the state has to change
            // within the call itself.
            QCOMPARE(bloc.liveState(), SearchBloc::KindArriving);
            QTRY_COMPARE_WITH_TIMEOUT(bloc.liveState(), SearchBloc::KindReady, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(bloc.movieState(), SearchBloc::KindReady, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(bloc.seriesState(), SearchBloc::KindReady, 10000);
            // One all-streams request per kind, with no category.
            const QStringList requests = env.sim().requests();
            for (const char *action : {"get_live_streams", "get_vod_streams", "get_series"}) {
                // The action is matched up to "&" or the end of the request. A bare
                // "action=get_series" would also count "get_series_info".
                const auto asked = requests.filter(QStringLiteral("action=%1&").arg(action)) +
                    requests.filter(QRegularExpression(QStringLiteral("action=%1$").arg(action)));
                QCOMPARE(asked.size(), 1);
            }
            bloc.setQuery(QStringLiteral("orvane news"));
            QTRY_VERIFY_WITH_TIMEOUT(!bloc.searching(), 5000);
            QCOMPARE(namesOf(bloc.liveResults()), (QStringList{"Orvane News HD", "Orvane News (second feed)"}));
            bloc.setQuery(QStringLiteral("demo"));
            // Both conditions are polled together, because a finished search alone could still be
            // the one for the previous query.
            QTRY_VERIFY_WITH_TIMEOUT(!bloc.searching() && bloc.movieResults()->rowCount() == 2, 5000);
            QCOMPARE(bloc.liveResults()->rowCount(), 0);
            QCOMPARE(bloc.result(SearchBloc::Movies, 0).value("name").toString(), QStringLiteral("Orvane Demo Movie"));
            QVERIFY(QFile::exists(bloc.cachePath(SearchBloc::Movies)));
            // Masks out the other permission bits and expects nothing to remain: neither the group
            // nor others may read the cached list.
            QCOMPARE(QFile(bloc.cachePath(SearchBloc::Movies)).permissions()
                         & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        }
        // The next start searches the cache before the provider answers.
        env.sim().clearRequests();
        // The delay of 60000 is far beyond the 10000 allowed below, so KindReady can come only
        // from the cached list.
        env.sim().setFault(QStringLiteral("get_vod_streams"), Fault{60000, 0, Fault::Body::Normal});
        IpTvApi api;
        SearchBloc bloc(&api);
        bloc.setCacheDirectory(cache.path());
        // The query is set before any list is loaded, so it has to be kept and run once the cached
        // list is there.
        bloc.setQuery(QStringLiteral("film demo"));
        bloc.start();
        QTRY_COMPARE_WITH_TIMEOUT(bloc.movieState(), SearchBloc::KindReady, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(namesOf(bloc.movieResults()), QStringList{"Le Film Démo — Édition MP4 🎬"}, 5000);
    }

    void failedKindSearchesTheCache()
    {
        CatalogueEnv env;
        env.signIn();
        QTemporaryDir cache;
        {
            // This first holder exists to fill the cache from a working provider. The fault is set
            // after it is gone.
            IpTvApi api;
            SearchBloc bloc(&api);
            bloc.setCacheDirectory(cache.path());
            bloc.start();
            QTRY_COMPARE_WITH_TIMEOUT(bloc.liveState(), SearchBloc::KindReady, 10000);
        }
        env.sim().setFault(QStringLiteral("get_live_streams"), Fault{0, 500, Fault::Body::Normal});
        IpTvApi api;
        SearchBloc bloc(&api);
        bloc.setCacheDirectory(cache.path());
        bloc.setQuery(QStringLiteral("sport"));
        bloc.start();
        // Failed describes the provider's answer, not the search: the state stays KindFailed while
        // the results below come from the cached list.
        QTRY_COMPARE_WITH_TIMEOUT(bloc.liveState(), SearchBloc::KindFailed, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(namesOf(bloc.liveResults()), QStringList{"Sport Live ⚽ 24/7"}, 5000);
        // Try Again once the provider answers.
        env.sim().clearFaults();
        // The fault has to be cleared first, or the retry would get the same 500 again. Only the
        // live kind is asked for anew.
        bloc.retry(SearchBloc::Live);
        QTRY_COMPARE_WITH_TIMEOUT(bloc.liveState(), SearchBloc::KindReady, 10000);
    }

    void failedKindWithoutCacheFindsNothing()
    {
        CatalogueEnv env;
        env.signIn();
        QTemporaryDir cache;
        env.sim().setFault(QStringLiteral("get_series"), Fault{0, 0, Fault::Body::Garbage});
        IpTvApi api;
        SearchBloc bloc(&api);
        bloc.setCacheDirectory(cache.path());
        bloc.setQuery(QStringLiteral("orvane"));
        bloc.start();
        QTRY_COMPARE_WITH_TIMEOUT(bloc.seriesState(), SearchBloc::KindFailed, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bloc.movieState(), SearchBloc::KindReady, 10000);
        // One movie found proves that the query really ran, so the zero rows for series come from
        // the missing list and not from a search that hadn't started.
        QTRY_VERIFY_WITH_TIMEOUT(!bloc.searching() && bloc.movieResults()->rowCount() == 1, 5000);
        QCOMPARE(bloc.seriesResults()->rowCount(), 0);
        // An unreadable answer must leave no file behind, or the next start would take it for a
        // usable list.
        QVERIFY(!QFile::exists(bloc.cachePath(SearchBloc::Series)));
    }

    void lineupRulesLeaveItemsOut()
    {
        CatalogueEnv env;
        env.signIn();
        QTemporaryDir cache;
        IpTvApi api;
        SearchBloc bloc(&api);
        bloc.setCacheDirectory(cache.path());
        bloc.start();
        QTRY_COMPARE_WITH_TIMEOUT(bloc.liveState(), SearchBloc::KindReady, 10000);
        bloc.setQuery(QStringLiteral("orvane news"));
        QTRY_VERIFY_WITH_TIMEOUT(!bloc.searching() && bloc.liveResults()->rowCount() == 2, 5000);
        // The query isn't set again, so new rules have to trigger a search of their own. The
        // archive channel is one of the two matches, which takes the count from 2 to 1.
        bloc.setRules(std::make_shared<HideChannel>(QString::number(sim::ProviderSim::kArchiveId)));
        QTRY_VERIFY_WITH_TIMEOUT(!bloc.searching() && bloc.liveResults()->rowCount() == 1, 5000);
    }

    // Another account gets lists of its own; the first one's stay on disk.
    void anotherAccountHasItsOwnLists()
    {
        CatalogueEnv env;
        env.signIn();
        QTemporaryDir cache;
        IpTvApi api;
        SearchBloc bloc(&api);
        bloc.setCacheDirectory(cache.path());
        bloc.start();
        QTRY_COMPARE_WITH_TIMEOUT(bloc.liveState(), SearchBloc::KindReady, 10000);
        // The path depends on the account signed in at the time of the call, so it is taken before
        // the switch.
        const QString first = bloc.cachePath(SearchBloc::Live);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(first), 5000);
        env.signIn(QStringLiteral("other"));
        bloc.start();
        // Checked without waiting: start() must drop the first account's ready list at once, or
        // its channels would show under the other account.
        QCOMPARE(bloc.liveState(), SearchBloc::KindArriving);
        QTRY_COMPARE_WITH_TIMEOUT(bloc.liveState(), SearchBloc::KindReady, 10000);
        QVERIFY(bloc.cachePath(SearchBloc::Live) != first);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bloc.cachePath(SearchBloc::Live)), 5000);
        QVERIFY(QFile::exists(first));
    }

    void signingOutForgetsTheAccountsLists()
    {
        CatalogueEnv env;
        env.signIn();
        QTemporaryDir cache;
        IpTvApi api;
        SearchBloc bloc(&api);
        bloc.setCacheDirectory(cache.path());
        bloc.start();
        QTRY_COMPARE_WITH_TIMEOUT(bloc.seriesState(), SearchBloc::KindReady, 10000);
        // Kept beforehand so that the check after clear() looks at the file that was really
        // written. Waiting for it to exist makes its later absence mean something.
        const QString path = bloc.cachePath(SearchBloc::Series);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 5000);
        bloc.clear();
        // A plain check with no polling, so clear() has to delete the file before it returns.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(bloc.seriesState(), SearchBloc::KindIdle);
    }
};

QTEST_GUILESS_MAIN(TstSearch)
#include "tst_search.moc"
