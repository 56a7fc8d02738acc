// The holders publish the provider's lists through the viewer's lineup, also
// when it changes while the lists are shown: the categories of each kind,
// one category's channels and the list of all movies (long enough to be
// passed on a worker), against the in-process simulator.
#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/lineup/lineupstore.h"
#include "core/models/usermodel.h"
#include "core/state/catybloc.h"
#include "core/state/channelsbloc.h"
#include "core/store/keyvaluestore.h"
#include "providersim.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;

class TestLineupHolders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    sim::ProviderSim m_sim;

private Q_SLOTS:
    void initTestCase()
    {
        KeyValueStore::setDirectory(m_dir.path());
        QVERIFY(m_sim.start(0));
        m_sim.generate(20000); // 100 categories of 200 movies each
        const auto account = UserModel::fromJson(
            QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}, {"auth", 1}}},
                        {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
            m_sim.baseUrl().toString(), QString());
        QVERIFY(account);
        QVERIFY(LocaleApi().saveUser(*account));
    }

    void categoriesFollowTheRules()
    {
        LineupStore lineup(KeyValueStore::open(QStringLiteral("lineup-holders")));
        lineup.setAccountId(QStringLiteral("cats"));
        IpTvApi api;
        MovieCatyBloc movies(&api);
        movies.setLineup(&lineup);
        QAbstractItemModelTester tester(movies.categoriesModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        movies.getMovieCategories();
        QTRY_COMPARE_WITH_TIMEOUT(movies.state(), MovieCatyBloc::MovieCatySuccess, 10000);
        const qsizetype all = movies.categories().size();
        QVERIFY(all >= 100);
        const QString first = movies.categories().at(0).categoryId();
        const QString last = movies.categories().at(all - 1).categoryId();

        lineup.hideCategory(TypeCategory::Movies, first, {});
        lineup.moveCategory(TypeCategory::Movies, {}, last, 0);
        QCOMPARE(movies.categories().size(), all - 1);
        QCOMPARE(movies.categories().at(0).categoryId(), last);
        QCOMPARE(movies.providerCategories().size(), all);
        // A refresh keeps them: the rules are the account's, not the list's.
        movies.getMovieCategories();
        QTRY_COMPARE_WITH_TIMEOUT(movies.state(), MovieCatyBloc::MovieCatySuccess, 10000);
        QCOMPARE(movies.categories().size(), all - 1);
        QCOMPARE(movies.categories().at(0).categoryId(), last);
        // Another kind's holder is untouched.
        SeriesCatyBloc series(&api);
        series.setLineup(&lineup);
        series.getSeriesCategories();
        QTRY_COMPARE_WITH_TIMEOUT(series.state(), SeriesCatyBloc::SeriesCatySuccess, 10000);
        QCOMPARE(series.categories().size(), series.providerCategories().size());
        QVERIFY(series.categories().size() >= 100);
    }

    // All movies (20,000: passed on a worker) never show a hidden category's.
    void allMoviesLeaveHiddenCategoriesOut()
    {
        LineupStore lineup(KeyValueStore::open(QStringLiteral("lineup-holders")));
        lineup.setAccountId(QStringLiteral("all"));
        QStringList hidden;
        for (int c = 1; c <= 50; ++c)
            hidden << QString::number(c);
        lineup.hideCategories(TypeCategory::Movies, hidden, {});
        IpTvApi api;
        ChannelsBloc channels(&api);
        channels.setLineup(&lineup);
        QAbstractItemModelTester tester(channels.movieChannelsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        channels.getLiveChannels(QString(), TypeCategory::Movies);
        QTRY_COMPARE_WITH_TIMEOUT(channels.state(), ChannelsBloc::ChannelsMovieSuccess, 20000);
        QCOMPARE(channels.movieChannels().size(), 10000);
        const QSet<QString> out(hidden.cbegin(), hidden.cend());
        for (const ChannelMovie &movie : channels.movieChannels())
            QVERIFY2(!out.contains(movie.categoryId().value_or(QString())), qPrintable(movie.categoryId().value_or(QString())));
        // Shown again while the list is on screen: it comes back whole.
        lineup.showAll();
        QTRY_COMPARE_WITH_TIMEOUT(channels.movieChannels().size(), 20000, 20000);
        // A locked category: out of the list of all, in its own list.
        lineup.setCategoryLocked(TypeCategory::Movies, QStringLiteral("7"), {}, true);
        QCOMPARE(lineup.setPin(QStringLiteral("2580"), QStringLiteral("2580")), LineupStore::PinAccepted);
        lineup.lockAgain();
        QTRY_COMPARE_WITH_TIMEOUT(channels.movieChannels().size(), 19800, 20000);
        channels.getLiveChannels(QStringLiteral("7"), TypeCategory::Movies);
        QTRY_COMPARE_WITH_TIMEOUT(channels.state(), ChannelsBloc::ChannelsMovieSuccess, 20000);
        QCOMPARE(channels.movieChannels().size(), 200);
    }

    void cleanupTestCase() { KeyValueStore::closeAll(); }
};

QTEST_GUILESS_MAIN(TestLineupHolders)
#include "tst_lineupholders.moc"
