// Catalogue state holders and their list models, against the in-process
// simulator: state sequences, failures as empty successes, the last answer
// to arrive wins, and the names the screens search.
#include "core/api/iptvapi.h"
#include "core/state/arrivalorder.h"
#include "core/state/catybloc.h"
#include "core/state/channelsbloc.h"

#include "helpers/catalogueenv.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace orvane;
using orvane::sim::Fault;

namespace {

// Every state a holder publishes, in order (equal ones included).
template <typename Holder>
QList<int> *recordStates(Holder *holder)
{
    // The list lives as long as the holder: the connection to destroyed deletes it. Callers must
    // neither delete it nor read it after the holder is gone. States are stored as int so that
    // holders with different enums can share this helper.
    auto *states = new QList<int>;
    QObject::connect(holder, &Holder::stateChanged, holder,
                     [holder, states] { states->append(int(holder->state())); });
    QObject::connect(holder, &QObject::destroyed, [states] { delete states; });
    return states;
}

} // namespace

class TstCatalogueHolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each table row, so faults set on one simulator and the
    // account stored for it never reach the next test. The reset in cleanup() closes the stores
    // before their temporary directory is removed.
    void init() { m_env = std::make_unique<CatalogueEnv>(); }
    void cleanup() { m_env.reset(); }

    void categoryLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("networkDown");
        QTest::addColumn<int>("count");
        QTest::newRow("live") << "live" << false << 5;
        QTest::newRow("movies") << "movies" << false << 3;
        QTest::newRow("series") << "series" << false << 3;
        // With the network down the expected count is 0, yet the state sequence checked below is
        // the same as for a good answer.
        QTest::newRow("live, network down") << "live" << true << 0;
        QTest::newRow("movies, network down") << "movies" << true << 0;
    }
    void categoryLoad()
    {
        QFETCH(QString, kind);
        QFETCH(bool, networkDown);
        QFETCH(int, count);
        m_env->signIn();
        if (networkDown) {
            // All three actions are made to fail, so the loop need not know which kind the row
            // loads.
            for (const char *action : {"get_live_categories", "get_vod_categories", "get_series_categories"})
                m_env->sim().setFault(action, Fault{0, 0, Fault::Body::Drop});
        }
        IpTvApi api;
        std::unique_ptr<CatyBloc> bloc;
        if (kind == u"live")
            bloc = std::make_unique<LiveCatyBloc>(&api);
        else if (kind == u"movies")
            bloc = std::make_unique<MovieCatyBloc>(&api);
        else
            bloc = std::make_unique<SeriesCatyBloc>(&api);
        QCOMPARE(bloc->stateIndex(), 0); // initial
        QAbstractItemModelTester tester(bloc->categoriesModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy spy(bloc.get(), &CatyBloc::stateChanged);
        QList<int> states;
        connect(bloc.get(), &CatyBloc::stateChanged, this, [&] { states.append(bloc->stateIndex()); });
        // Called by name, as QML would, because the load methods belong to the subclasses and bloc
        // is a CatyBloc pointer. A name that cannot be invoked shows up as the wait below running
        // out.
        QMetaObject::invokeMethod(bloc.get(), kind == u"live" ? "getLiveCategories"
                                              : kind == u"movies" ? "getMovieCategories" : "getSeriesCategories");
        QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, 10000);
        // Loading, then success, whether or not the request worked; an unreachable provider is
        // told apart by the empty list alone.
        QCOMPARE(states, (QList<int>{1, 2}));
        QCOMPARE(bloc->categories().size(), count);
        QCOMPARE(bloc->categoriesModel()->rowCount(), count);
        QCOMPARE(bloc->property("state").toInt(), 2);
    }

    void stateNamesReachQml()
    {
        IpTvApi api;
        LiveCatyBloc live(&api);
        ChannelsBloc channels(&api);
        // No load has been asked for yet: the category holder starts in its own initial state,
        // whereas the channels holder already starts as loading.
        QCOMPARE(QMetaEnum::fromType<LiveCatyBloc::State>().valueToKey(live.state()), "LiveCatyInitial");
        QCOMPARE(QMetaEnum::fromType<ChannelsBloc::State>().valueToKey(channels.state()), "ChannelsLoading");
        const auto roles = channels.movieChannelsModel()->roleNames();
        QCOMPARE(roles.value(Qt::UserRole + 1), QByteArray("num"));
        QVERIFY(roles.values().contains("streamIcon"));
        QVERIFY(roles.values().contains("rating5based"));
        QVERIFY(live.categoriesModel()->roleNames().values().contains("categoryName"));
    }

    void twoCategoryEventsBackToBack()
    {
        m_env->signIn();
        IpTvApi api;
        LiveCatyBloc bloc(&api);
        auto *states = recordStates(&bloc);
        // Neither call returns to the event loop, so both loading states are published before an
        // answer can come in. The second request does not cancel or merge with the first, which
        // gives four states. The list still holds 5 categories and not 10, since each answer
        // replaces the one before.
        bloc.getLiveCategories();
        bloc.getLiveCategories();
        QTRY_COMPARE_WITH_TIMEOUT(states->size(), 4, 10000);
        QCOMPARE(*states, (QList<int>{LiveCatyBloc::LiveCatyLoading, LiveCatyBloc::LiveCatyLoading,
                                      LiveCatyBloc::LiveCatySuccess, LiveCatyBloc::LiveCatySuccess}));
        QCOMPARE(bloc.categories().size(), 5);
    }

    void lastAnswerToArriveWins()
    {
        m_env->signIn();
        // The movie list is asked first but answers last.
        m_env->sim().setFault("get_vod_streams", Fault{400, 0, Fault::Body::Normal});
        IpTvApi api;
        ChannelsBloc bloc(&api);
        auto *states = recordStates(&bloc);
        // Going through the meta-object shows that QML can pass the enum. invokeMethod() returns
        // false when the argument type names do not fit the declared method.
        QVERIFY(QMetaObject::invokeMethod(&bloc, "getLiveChannels", Q_ARG(QString, "10"),
                                          Q_ARG(orvane::TypeCategory::Value, TypeCategory::Movies)));
        bloc.getLiveChannels("20", TypeCategory::Series);
        QTRY_COMPARE_WITH_TIMEOUT(states->size(), 4, 10000);
        // The series answer overtakes the delayed movie answer, so the final state is the movies'
        // although they were asked for first. Both lists stay filled, because an answer for one
        // type does not empty the other's list.
        QCOMPARE(*states, (QList<int>{ChannelsBloc::ChannelsLoading, ChannelsBloc::ChannelsLoading,
                                      ChannelsBloc::ChannelsSeriesSuccess, ChannelsBloc::ChannelsMovieSuccess}));
        QCOMPARE(bloc.state(), ChannelsBloc::ChannelsMovieSuccess);
        QVERIFY(!bloc.movieChannels().isEmpty());
        QVERIFY(!bloc.seriesChannels().isEmpty());
    }

    void failedContentLoadIsAnEmptySuccess()
    {
        m_env->signIn();
        m_env->sim().setFault("get_live_streams", Fault{0, 500, Fault::Body::Normal});
        IpTvApi api;
        ChannelsBloc bloc(&api);
        auto *states = recordStates(&bloc);
        bloc.getLiveChannels("1", TypeCategory::Live);
        QTRY_COMPARE_WITH_TIMEOUT(states->size(), 2, 10000);
        QCOMPARE(states->last(), int(ChannelsBloc::ChannelsLiveSuccess));
        QVERIFY(bloc.liveChannels().isEmpty());
    }

    void arrivalOrderPublishesInOrder()
    {
        ArrivalOrder order;
        QList<int> published;
        order.arrived(1);
        order.arrived(2);
        // Item 2 is ready but must be held back while item 1, which arrived earlier, is not.
        // Making 1 ready runs both callbacks before ready() returns, giving 1, 2.
        order.ready(2, [&] { published.append(2); }); // decoded first, arrived second
        QVERIFY(published.isEmpty());
        order.ready(1, [&] { published.append(1); });
        QCOMPARE(published, (QList<int>{1, 2}));
    }

    void channelNamesWithoutUsableTextNeverMatch()
    {
        // The first name is the word NULL and the second is missing, so neither counts as text to
        // search. The third merely begins with Null and has to be found, as row 2.
        QList<ChannelLive> channels{ChannelLive::fromJson(QJsonObject{{"name", "NULL"}}),
                                    ChannelLive::fromJson(QJsonObject{}),
                                    ChannelLive::fromJson(QJsonObject{{"name", "Null Island TV"}})};
        const auto list = makeCatalogueList(channels);
        QCOMPARE(list->names.match(u"nul"), (std::vector<int>{2}));
        // The unsearchable channels still keep their rows: an empty query returns all three.
        QCOMPARE(list->names.match(u"").size(), size_t(3));
    }

private:
    std::unique_ptr<CatalogueEnv> m_env;
};

QTEST_GUILESS_MAIN(TstCatalogueHolders)
#include "tst_catalogue_holders.moc"
