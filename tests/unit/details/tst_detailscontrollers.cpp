// The details and seasons screens' logic over the real holders and records
// fed by the provider simulator: one details request per opening, fallbacks
// for broken answers, the favourite written in the record's own form, the
// stream addresses, and watch progress recorded from the player's result.

#include "ui/details/moviecontentcontroller.h"
#include "ui/details/seriecontentcontroller.h"
#include "ui/details/serieseasonscontroller.h"

#include "core/api/authapi.h"
#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/library/favoritelocale.h"
#include "core/library/watchinglocale.h"
#include "core/models/accountid.h"
#include "core/models/usermodel.h"
#include "core/state/authbloc.h"
#include "core/state/channelsbloc.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "core/store/keyvaluestore.h"

#include "helpers/oddcatalogue.h"
#include "providersim.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
// The signed-in account's stored list ending in suffix.
QString storedList(const QString &suffix)
{
    // Goes past the holders to the store itself, so a test can tell what was really written. It
    // needs a saved user, since the key begins with that account's id.
    return KeyValueStore::open(u"favorites"_s)->read(*accountIdOf(*LocaleApi().getUser()) + suffix).toString();
}
} // namespace

// One account and one set of holders serve all the tests, so favourites and watch entries carry
// over from one to the next; that is why the tests look at the front entry or compare counts
// before and after. Faults and recorded requests are cleared before each test, but a changed
// catalogue is not: a test that swaps it has to load the demo one again itself.
class TestDetailsControllers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    sim::ProviderSim m_sim;
    // Each holder below gets a plain pointer to the object declared just before it. Members are
    // destroyed in reverse order, so a holder goes before what it points to; keep the pairs in
    // this order.
    std::unique_ptr<AuthApi> m_authApi;
    std::unique_ptr<AuthBloc> m_auth;
    std::unique_ptr<IpTvApi> m_api;
    std::unique_ptr<ChannelsBloc> m_channels;
    std::unique_ptr<FavoriteLocale> m_favoriteLocale;
    std::unique_ptr<FavoritesCubit> m_favorites;
    std::unique_ptr<WatchingLocale> m_watchingLocale;
    std::unique_ptr<WatchingCubit> m_watching;

    QString base() const { return m_sim.baseUrl().toString(); }

    // Counts the requests recorded since the last clearRequests(). It matches part of the text, so
    // an action whose name begins with the given one would be counted as well.
    int requestsFor(const QString &action) const
    {
        const QStringList all = m_sim.requests();
        return int(std::count_if(all.cbegin(), all.cend(),
                                 [&](const QString &r) { return r.contains(u"action="_s + action); }));
    }

    // The list records as the grid has them, loaded through the channels holder.
    ChannelMovie movieRecord(const QString &category, int row)
    {
        m_channels->getLiveChannels(category, TypeCategory::Movies);
        // The macro leaves with an empty return, which this function could not compile, so a
        // lambda takes it. After a timeout the failure is recorded and the next line still runs.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(m_channels->state(), ChannelsBloc::ChannelsMovieSuccess, 10000); }();
        return DetailRecords::movieAt(m_channels->movieChannelsModel(), row).record();
    }
    ChannelSerie serieRecord(const QString &category, int row)
    {
        m_channels->getLiveChannels(category, TypeCategory::Series);
        // Wrapped for the same reason as in movieRecord().
        [&] { QTRY_COMPARE_WITH_TIMEOUT(m_channels->state(), ChannelsBloc::ChannelsSeriesSuccess, 10000); }();
        return DetailRecords::serieAt(m_channels->seriesChannelsModel(), row).record();
    }

    // Sets up a controller as the screen does. load() comes last because it sends the request with
    // the account and id set before it. The controller is returned while still loading, and the
    // caller owns it, so a test can destroy it to stand for a closed screen. Without a record only
    // the details answer is there to be read.
    std::unique_ptr<MovieContentController> movie(const QString &id, const ChannelMovie &record = {})
    {
        auto controller = std::make_unique<MovieContentController>();
        controller->setAuth(m_auth.get());
        controller->setFavorites(m_favorites.get());
        controller->setWatching(m_watching.get());
        controller->setMovieId(id);
        controller->setChannelMovie(ChannelMovieValue(record));
        controller->load();
        return controller;
    }
    // Takes no watching holder: a series is not played from its details screen, and progress is
    // recorded by way of the seasons controller.
    std::unique_ptr<SerieContentController> serie(const QString &id, const ChannelSerie &record = {})
    {
        auto controller = std::make_unique<SerieContentController>();
        controller->setAuth(m_auth.get());
        controller->setFavorites(m_favorites.get());
        controller->setSeriesId(id);
        controller->setChannelSerie(ChannelSerieValue(record));
        controller->load();
        return controller;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the first use of a store, so that everything is written to the
        // temporary directory and not to the user's own settings.
        KeyValueStore::setDirectory(m_dir.path());
        // base() is first needed for the account below, so the simulator has to be listening by
        // then.
        QVERIFY(m_sim.start(0));
        const auto account = UserModel::fromJson(
            QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}, {"auth", 1}}},
                        {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
            base(), QString());
        QVERIFY(account);
        // The user is saved before the auth holder is asked for it; getUser() then reaches
        // AuthSuccess without a sign-in over the network.
        QVERIFY(LocaleApi().saveUser(*account));
        m_authApi = std::make_unique<AuthApi>();
        m_auth = std::make_unique<AuthBloc>(m_authApi.get());
        m_auth->getUser();
        QTRY_COMPARE(m_auth->state(), AuthBloc::AuthSuccess);
        m_api = std::make_unique<IpTvApi>();
        m_channels = std::make_unique<ChannelsBloc>(m_api.get());
        m_favoriteLocale = std::make_unique<FavoriteLocale>();
        m_favorites = std::make_unique<FavoritesCubit>(m_favoriteLocale.get());
        m_watchingLocale = std::make_unique<WatchingLocale>();
        m_watching = std::make_unique<WatchingCubit>(m_watchingLocale.get());
    }
    // Closes the stores while their directory still exists; m_dir removes it when the test object
    // is destroyed.
    void cleanupTestCase() { KeyValueStore::closeAll(); }
    // Runs before each test and before each data row, so a fault set for one row does not reach
    // the next, and request counts start from zero.
    void init()
    {
        m_sim.clearFaults();
        m_sim.clearRequests();
    }

    void movieDetailsOnceWithAddressAndFavourite()
    {
        const ChannelMovie record = movieRecord(u"10"_s, 0);
        QCOMPARE(record.streamId().value_or(QString()), u"1001"_s);
        auto controller = movie(record.streamId().value_or(QString()), record);
        // This needs no wait: load() returns before the answer has come, so the controller is
        // still loading.
        QCOMPARE(controller->status(), DetailsController::Loading);
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), DetailsController::Ready, 10000);
        QCOMPARE(controller->title(), u"Orvane Demo Movie"_s);
        QCOMPARE(controller->director(), u"ffmpeg"_s);
        QCOMPARE(controller->releaseDate(), u"2024-05-01"_s);
        QCOMPARE(controller->duration(), u"00:00:15"_s);
        QCOMPARE(controller->rating(), u"7.5"_s);
        QCOMPARE(controller->trailer(), u"aqz-KE-bpKQ"_s);
        QCOMPARE(controller->pictures(),
                 (QStringList{base() + u"/images/backdrop/1001-1.png"_s, base() + u"/images/backdrop/1001-2.png"_s}));
        // A second load() on a finished controller must not ask again. Handling the pending events
        // gives a stray request the chance to go out before the count is taken.
        controller->load();
        QCoreApplication::processEvents();
        QCOMPARE(requestsFor(u"get_vod_info"_s), 1);
        QCOMPARE(controller->streamAddress(), base() + u"/movie/demo/demo/1001.mkv"_s);
        QCOMPARE(controller->playerTitle(), u"Orvane Demo Movie"_s);

        // The favourite is the list record in its own written form.
        QSignalSpy favourite(controller.get(), &DetailsController::favoriteChanged);
        QVERIFY(!controller->isFavorite());
        controller->toggleFavorite();
        // The holder's change shows at once, so no wait is needed between the toggle and the
        // check.
        QVERIFY(controller->isFavorite());
        // At least one signal is required; more than one for a single toggle is accepted.
        QVERIFY(favourite.count() >= 1);
        const QString stored = storedList(u"-fav-movies"_s);
        // The stored list is the record's own JSON text in square brackets, so nothing from the
        // details answer has been mixed in.
        QCOMPARE(stored, u"["_s + QString::fromUtf8(record.toJsonText()) + u"]"_s);
        QCOMPARE(m_favorites->state().movies.front(), record);
        controller->toggleFavorite();
        QVERIFY(!controller->isFavorite());
        // Removing the last favourite leaves an empty list in the store, not a missing entry.
        QCOMPARE(storedList(u"-fav-movies"_s), u"[]"_s);
    }

    void playedMovieLandsInFront()
    {
        const ChannelMovie record = movieRecord(u"10"_s, 1);
        auto controller = movie(record.streamId().value_or(QString()), record);
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), DetailsController::Ready, 10000);
        const QString address = controller->streamAddress();
        QCOMPARE(address, base() + u"/movie/demo/demo/1002.mp4"_s);

        // The request carries what the player needs and what recordPlayback() later turns into a
        // watch entry, so both steps below use the same one.
        const PlaybackRequest request = controller->playbackRequest();
        QCOMPARE(request.kind, PlaybackRequest::Movie);
        QCOMPARE(request.address, address);
        QCOMPARE(request.startPosition, 0.0);
        // A default result reports no position reached. It is refused, and the return value says
        // so.
        QVERIFY(!recordPlayback(m_watching.get(), request, PlaybackResult{}));
        // The position comes first and the length second: 754 ends up in sliderValue and 5400 in
        // durationStrm.
        QVERIFY(recordPlayback(m_watching.get(), request, PlaybackResult::reached(754.0, 5400.0)));
        const WatchingModel entry = m_watching->state().movies.front();
        QCOMPARE(entry.streamId, u"1002"_s);
        QCOMPARE(entry.title, record.name().value_or(QString()));
        QCOMPARE(entry.image, base() + u"/images/poster/1002.png"_s);
        QCOMPARE(entry.sliderValue, 754.0);
        QCOMPARE(entry.durationStrm, 5400.0);
        QCOMPARE(entry.stream, address);
        // Where the lineup looks it up, so a lock reaches Catch Up too.
        QCOMPARE(entry.categoryId, u"10"_s);
        // Again, further on: still one entry, in front, with the newer position.
        const qsizetype count = m_watching->state().movies.size();
        QVERIFY(recordPlayback(m_watching.get(), request, PlaybackResult::reached(900.0, 5400.0)));
        QCOMPARE(m_watching->state().movies.size(), count);
        QCOMPARE(m_watching->state().movies.front().sliderValue, 900.0);
    }

    // Three groups of rows: a good movie whose answer is spoiled by a fault, a demo movie whose
    // own answer does not read, and one-digit ids that exist only in the odd catalogue. The rows
    // that fail leave the texts empty, because movieAnswers() compares them only for a ready
    // controller.
    void movieAnswers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fault"); // "" none, else the simulator's answer fault
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("plot");
        QTest::newRow("status 500") << u"1001"_s << u"status=500"_s << int(DetailsController::Failed) << QString()
                                    << QString() << QString();
        QTest::newRow("empty body") << u"1001"_s << u"body=empty"_s << int(DetailsController::Failed) << QString()
                                    << QString() << QString();
        QTest::newRow("a list") << u"1001"_s << u"body=wrongkind"_s << int(DetailsController::Failed) << QString()
                                << QString() << QString();
        QTest::newRow("not JSON") << u"1001"_s << u"body=garbage"_s << int(DetailsController::Failed) << QString()
                                  << QString() << QString();
        // No fault is set here. A text where a list of pictures belongs makes the whole answer
        // fail, and not just the pictures.
        QTest::newRow("backdrop_path as a text") << u"1004"_s << QString() << int(DetailsController::Failed)
                                                 << QString() << QString() << QString();
        // The title still comes through, from the movie block's name. The rating and the plot
        // belong to the missing info block and take their fallbacks.
        QTest::newRow("no info block") << u"7"_s << QString() << int(DetailsController::Ready) << u"No Info"_s
                                       << u"0.0"_s << u"-"_s;
        // The reverse case: the info block has no name, so the title falls back. A rating that is
        // not a number is passed on as written.
        QTest::newRow("no movie block") << u"8"_s << QString() << int(DetailsController::Ready) << u"Unknown"_s
                                        << u"abc"_s << QString(u'p').repeated(250);
        // A null block counts as a missing one.
        QTest::newRow("both null") << u"9"_s << QString() << int(DetailsController::Ready) << u"Unknown"_s
                                   << u"0.0"_s << u"-"_s;
    }
    void movieAnswers()
    {
        QFETCH(QString, id);
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, rating);
        QFETCH(QString, plot);
        // The length of the id picks the catalogue: "7" is looked up in the odd one, "1001" in the
        // demo one. A new row with a one-digit id needs an entry in oddCatalogue().
        if (id.size() == 1)
            m_sim.setCatalogue(oddCatalogue());
        if (!fault.isEmpty()) {
            QString key;
            sim::Fault parsed;
            // The option is an action and a fault joined by a colon, such as
            // "get_vod_info:status=500". Parsing splits it into the key and the fault, so only the
            // details request is affected.
            QVERIFY(sim::parseFaultOption(u"get_vod_info:"_s + fault, &key, &parsed));
            m_sim.setFault(key, parsed);
        }
        auto controller = movie(id);
        // Waits for either outcome and compares afterwards, so a wrong one fails at once with both
        // values instead of running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(controller->status() != DetailsController::Loading, 10000);
        QCOMPARE(int(controller->status()), status);
        if (status == DetailsController::Ready) {
            QCOMPARE(controller->title(), title);
            QCOMPARE(controller->rating(), rating);
            QCOMPARE(controller->plot(), plot);
            // The fallbacks common to all the ready rows. Movie 8 does name a trailer and
            // pictures, but the text "null" and a null list must both read as nothing.
            QCOMPARE(controller->director(), u"-"_s);
            QCOMPARE(controller->duration(), u"0:00"_s);
            QCOMPARE(controller->trailer(), QString());
            QCOMPARE(controller->pictures(), QStringList());
            QCOMPARE(controller->poster(), QString());
        }
        QVERIFY(m_sim.loadCatalogueFile(u":/orvane/provider-sim/demo-catalogue.json"_s));
    }

    // A screen closed before its answer came: the answer is dropped.
    void lateAnswerIsDropped()
    {
        QString key;
        sim::Fault slow;
        QVERIFY(sim::parseFaultOption(u"get_vod_info:delay=300"_s, &key, &slow));
        // The delay keeps the answer away long enough for the controller to be destroyed first.
        m_sim.setFault(key, slow);
        auto closed = movie(u"1001"_s);
        QSignalSpy asked(&m_sim, &sim::ProviderSim::requestReceived);
        // The request must have reached the simulator before the controller goes, or there would
        // be no late answer to drop.
        QVERIFY(asked.wait(5000));
        closed.reset();
        // Sent after the first, answered after it as well.
        auto open = movie(u"1002"_s);
        // Once the second answer is in, the first has had its time too, and it did no harm to the
        // destroyed controller.
        QTRY_COMPARE_WITH_TIMEOUT(open->status(), DetailsController::Ready, 10000);
        // Both openings asked for themselves; the second was not spared its request by the first.
        QCOMPARE(requestsFor(u"get_vod_info"_s), 2);
    }

    void seriesDetailsThenSeasons()
    {
        const ChannelSerie record = serieRecord(u"20"_s, 0);
        QCOMPARE(record.seriesId(), u"2001"_s);
        auto controller = serie(record.seriesId(), record);
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), DetailsController::Ready, 10000);
        QCOMPARE(controller->title(), u"Orvane Stories"_s);
        QCOMPARE(controller->releaseDate(), u"2024-01-01"_s);
        QCOMPARE(controller->trailer(), u"aqz-KE-bpKQ"_s);
        QCOMPARE(controller->pictures().size(), 2);
        // This value is all the seasons controller gets of the answer; it does not load the series
        // again.
        QVERIFY(controller->details().isValid());

        controller->toggleFavorite();
        QVERIFY(controller->isFavorite());
        QCOMPARE(storedList(u"-fav-series"_s),
                 u"["_s + QString::fromUtf8(record.toJsonText()) + u"]"_s);
        // Takes the favourite out again, so the list is empty for later tests.
        controller->toggleFavorite();

        SerieSeasonsController seasons;
        // Attached before the details are set, so it follows the model through the first filling
        // and through each change of season. Declared after the controller, it is destroyed before
        // the model it watches.
        QAbstractItemModelTester tester(seasons.episodes());
        seasons.setAuth(m_auth.get());
        seasons.setWatching(m_watching.get());
        seasons.setDetails(controller->details());
        QCOMPARE(seasons.seriesName(), u"Orvane Stories"_s);
        // The gap is kept: there is no season 4, and key "5" sits at index 3.
        QCOMPARE(seasons.seasonKeys(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"5"_s}));
        // The number is how many seasons there are, not the highest key.
        QCOMPARE(seasons.seasonCountText(), u"4 Season"_s);
        QCOMPARE(seasons.seasonBadgeText(), u"Season 1 - 2 Episodes"_s);
        const QModelIndex second = seasons.episodes()->index(1);
        QCOMPARE(second.data(EpisodeListModel::DurationRole).toString(), u"0:00"_s); // "info": []
        QCOMPARE(second.data(EpisodeListModel::RatingRole).toString(), u"0.0"_s);
        // A rating that is present stays as written, "7" and not "7.0"; only a missing one becomes
        // "0.0".
        QCOMPARE(seasons.episodes()->index(0).data(EpisodeListModel::RatingRole).toString(), u"7"_s);

        // Besides returning the address, this makes the episode the selected one, as the next
        // check shows.
        QCOMPARE(seasons.playEpisode(1), base() + u"/series/demo/demo/30012.mp4"_s);
        QCOMPARE(seasons.selectedEpisode(), 1);
        // The argument is a row, not a season's key: row 2 is season 3. Changing the season puts
        // the episode selection back to the first.
        seasons.selectSeason(2);
        QCOMPARE(seasons.selectedEpisode(), 0);
        QCOMPARE(seasons.seasonBadgeText(), u"Season 3 - 0 Episodes"_s);
        QCOMPARE(seasons.episodes()->count(), 0);
        seasons.selectSeason(3);
        QCOMPARE(seasons.seasonBadgeText(), u"Season 5 - 1 Episodes"_s);
        const QString address = seasons.playEpisode(0);
        // The extension is the episode's own: "mkv" here, "mp4" for the one played above.
        QCOMPARE(address, base() + u"/series/demo/demo/30051.mkv"_s);
        QCOMPARE(seasons.episodeTitle(0), u"Orvane Stories - S05E01 - Skipped Ahead"_s);

        // Has to be set before the request is built, as the watch entry made from it must carry
        // the series' id.
        seasons.setProperty("seriesId", u"2001"_s);
        const PlaybackRequest request = seasons.episodeRequest(0);
        QCOMPARE(request.kind, PlaybackRequest::Episode);
        QCOMPARE(request.address, address);
        QCOMPARE(request.title, u"Orvane Stories - S05E01 - Skipped Ahead"_s);
        // As with the movie, a result without a position records nothing.
        QVERIFY(!recordPlayback(m_watching.get(), request, PlaybackResult{}));
        QVERIFY(recordPlayback(m_watching.get(), request, PlaybackResult::reached(6.0, 8.0)));
        const WatchingModel entry = m_watching->state().series.front();
        QCOMPARE(entry.streamId, u"30051"_s);
        QCOMPARE(entry.title, u"Orvane Stories - S05E01 - Skipped Ahead"_s);
        QCOMPARE(entry.image, base() + u"/images/poster/2001.png"_s); // no picture of its own: the cover
        QCOMPARE(entry.stream, address);
        QCOMPARE(entry.sliderValue, 6.0);
        QCOMPARE(entry.durationStrm, 8.0);
        QCOMPARE(entry.seriesId, u"2001"_s);
        // The controller was given no list record, so the category comes to it along with the
        // details.
        QCOMPARE(entry.categoryId, u"20"_s);
    }

    void seasonKeysKeepTheAnswersOrder()
    {
        auto controller = serie(u"2004"_s);
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), DetailsController::Ready, 10000);
        SerieSeasonsController seasons;
        seasons.setDetails(controller->details());
        // Sorting the keys as text would give 1, 10, 2. The list has to follow the answer instead.
        QCOMPARE(seasons.seasonKeys(), (QStringList{u"1"_s, u"2"_s, u"10"_s}));
        // Row 2 holds key "10", so the badge shows the key and not the row.
        seasons.selectSeason(2);
        QCOMPARE(seasons.seasonBadgeText(), u"Season 10 - 1 Episodes"_s);
        QCOMPARE(seasons.episodeTitle(0), u"Ten Seasons Later - S10E01"_s);
    }

    // A series without its info block and with odd keys and episodes.
    void seriesWithoutInfo()
    {
        m_sim.setCatalogue(oddCatalogue());
        auto controller = serie(u"50"_s);
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), DetailsController::Ready, 10000);
        // The demo catalogue can return as soon as the answer is in, since the checks below work
        // on what the controller already holds and send no request.
        QVERIFY(m_sim.loadCatalogueFile(u":/orvane/provider-sim/demo-catalogue.json"_s));
        QCOMPARE(controller->title(), u"Unknown"_s);
        QCOMPARE(controller->rating(), u"0.0"_s);
        QCOMPARE(controller->cast(), u"-"_s);
        QCOMPARE(controller->trailer(), QString());
        QCOMPARE(controller->pictures(), QStringList());

        SerieSeasonsController seasons;
        seasons.setAuth(m_auth.get());
        seasons.setWatching(m_watching.get());
        seasons.setDetails(controller->details());
        QCOMPARE(seasons.seriesName(), u"Unknown"_s);
        // Season "0" counts like the others and is selected first. Season "2" is listed although
        // it is empty.
        QCOMPARE(seasons.seasonKeys(), (QStringList{u"0"_s, u"2"_s, u"5"_s}));
        const QModelIndex first = seasons.episodes()->index(0);
        // An empty title is replaced by the episode's place in the list, counted from one: index 0
        // gives "Episode 1".
        QCOMPARE(first.data(EpisodeListModel::TitleRole).toString(), u"Episode 1"_s);
        // The answer says "-1" here, and a negative rating is shown like a missing one.
        QCOMPARE(first.data(EpisodeListModel::RatingRole).toString(), u"0.0"_s);
        // The answer's "0" is brought into the same form as a missing duration.
        QCOMPARE(first.data(EpisodeListModel::DurationRole).toString(), u"0:00"_s);
        // No id, no extension: an address the player cannot open.
        QCOMPARE(seasons.playEpisode(0), base() + u"/series/demo/demo/."_s);
        QCOMPARE(seasons.episodeTitle(0), u"Episode 1"_s);
        seasons.selectSeason(2);
        QCOMPARE(seasons.seasonBadgeText(), u"Season 5 - 1 Episodes"_s);
        // A title that is present is used as it stands, with neither the series' name nor a number
        // added.
        QCOMPARE(seasons.episodeTitle(0), u"Five"_s);
    }
};

// This main creates a core application without a GUI, so the test runs without a display and still
// has the event loop that the network answers need.
QTEST_GUILESS_MAIN(TestDetailsControllers)
#include "tst_detailscontrollers.moc"
