/*
 * Tests the favourites holder together with the store beneath it. Marks go in through
 * FavoritesCubit, FavoriteLocale saves the changed list as one JSON text under a key made from the
 * account name and a suffix, and initialData() loads the lists back. Records come from the
 * provider parsers, fed with short JSON fixtures, so parsing and writing are checked as a pair.
 * Memory, store and file can differ for a while, so the persistence tests close the stores and
 * load through a second cubit before comparing.
 */
#include "core/library/favoritelocale.h"
#include "core/state/favoritescubit.h"
#include "core/state/librarylistmodel.h"
#include "helpers/library.h"
#include "../account/helpers/logcapture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace orvane;

namespace {

// Lets fixtures be written without escaped double quotes. Each single quote is replaced, so a
// value can't contain an apostrophe; a quote inside a value needs a backslash before it, which
// turns \'1\' into the JSON escape \"1\".
QByteArray quotes(QByteArray text)
{
    text.replace('\'', '"');
    return text;
}

// A record as the provider's list answer gives it.
template <typename Record>
Record record(const char *singleQuoted)
{
    // The parser reads lists, so the single record is wrapped in brackets and unpacked again.
    // Anything but exactly one parsed record ends the whole run, because the tests after it would
    // compare against nothing.
    QByteArray text = "[" + quotes(singleQuoted) + "]";
    QList<Record> list;
    QString error;
    if (!Record::readList(text, list, &error) || list.size() != 1)
        qFatal("bad fixture: %s", qPrintable(error));
    return list.first();
}

ChannelLive live(const QString &id, const QString &name = QStringLiteral("News"))
{
    // The id is inserted without quotes and so must be numeric: "8" becomes 'stream_id':8. Both
    // markers are filled in one arg() call, so a percent sign in the name is not taken for a
    // marker. The temporary byte array lives until the end of the full expression, which keeps the
    // pointer valid while record() reads it.
    return record<ChannelLive>(QStringLiteral("{'num':1,'name':'%2','stream_type':'live','stream_id':%1,"
                                              "'epg_channel_id':'news.uk','tv_archive':0}")
                                   .arg(id, name).toUtf8().constData());
}
ChannelMovie movie(const QString &id)
{
    // The one argument fills both markers, so movie("3") is named M3 and has stream_id 3, and a
    // list of names shows which ids it holds.
    return record<ChannelMovie>(QStringLiteral("{'name':'M%1','stream_id':%1,'rating':'7.5'}").arg(id).toUtf8().constData());
}
ChannelSerie serie(const QString &id)
{
    return record<ChannelSerie>(QStringLiteral("{'name':'S%1','series_id':%1,'rating':8}").arg(id).toUtf8().constData());
}

template <typename Record>
QStringList names(const QList<Record> &list)
{
    QStringList out;
    for (const auto &r : list) {
        // A movie's name is optional, while the other two record types return a plain text, so the
        // branch has to be chosen at compile time. A movie without a name appears as "-".
        if constexpr (std::is_same_v<Record, ChannelMovie>)
            out << r.name().value_or(QStringLiteral("-"));
        else
            out << r.name();
    }
    return out;
}

} // namespace

class TestFavorites : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Qt Test calls this before each test function and also before each data row, so no row sees
    // what an earlier one stored.
    void init()
    {
        freshStore(m_dir);
        storeAccount(QStringLiteral("viewer1"));
    }

    void storesTheWrittenFormsAsOneText()
    {
        FavoriteLocale locale;
        FavoritesCubit cubit(&locale);
        // The guide id is left out and the icon is an empty text, two forms that must stay apart.
        // In the stored text the icon remains empty, other left-out fields become the text 'null',
        // and the guide id becomes a real JSON null.
        const auto noGuide = record<ChannelLive>("{'num':1,'name':'News','stream_type':'live','stream_id':7,"
                                                 "'stream_icon':'','added':'1700000000','tv_archive':0}");
        cubit.addLive(noGuide, true);
        cubit.addLive(live(QStringLiteral("8"), QStringLiteral("Sport \\'1\\'")), true);
        // The comparison is on exact bytes, so field order and the ", " between objects count too.
        // Channel 8 was added last and comes first; numbers are stored as texts, such as
        // 'num':'1'.
        QCOMPARE(stored(listKey(QStringLiteral("viewer1"), u"-fav-lives")).toString().toUtf8(),
                 quotes("[{'num':'1','name':'Sport \\'1\\'','stream_type':'live','stream_id':'8','stream_icon':'null',"
                        "'epg_channel_id':'news.uk','added':'null','is_adult':'null','category_id':'null',"
                        "'custom_sid':'null','tv_archive':'0','direct_source':'null','tv_archive_duration':'null'}, "
                        "{'num':'1','name':'News','stream_type':'live','stream_id':'7','stream_icon':'',"
                        "'epg_channel_id':null,'added':'1700000000','is_adult':'null','category_id':'null',"
                        "'custom_sid':'null','tv_archive':'0','direct_source':'null','tv_archive_duration':'null'}]"));

        // The rating is the text NULL in capitals and the second rating is empty. After the reload
        // the rating must read as absent, and the record must still equal this one.
        const auto oddMovie = record<ChannelMovie>("{'name':'M','stream_id':5,'rating':'NULL','rating_5based':''}");
        cubit.addMovie(oddMovie, true);
        // A number must keep the form it was sent in: 8 is stored as '8', while 4.0 is stored as
        // '4.0' and not shortened to '4'.
        const auto rated = record<ChannelSerie>("{'name':'S','series_id':9,'rating':8,'rating_5based':4.0}");
        cubit.addSerie(rated, true);
        QCOMPARE(stored(listKey(QStringLiteral("viewer1"), u"-fav-series")).toString().toUtf8(),
                 quotes("[{'num':'null','name':'S','series_id':'9','cover':'null','plot':'null','rating':'8',"
                        "'rating_5based':'4.0','category_id':'null'}]"));

        // After a restart every record reads back equal, field by field.
        KeyValueStore::closeAll();
        // The locale was made without a container and is used again after closeAll(), so it has to
        // reach the reopened one by itself.
        FavoritesCubit reloaded(&locale);
        reloaded.initialData();
        QCOMPARE(reloaded.state().lives.size(), 2);
        QVERIFY(reloaded.state().lives[1] == noGuide);
        // QString compares a null text equal to an empty one, so this distinction needs a check of
        // its own.
        QVERIFY(reloaded.state().lives[1].epgChannelId().isNull());
        // value(0) yields a default record when the list is empty, so a failed load ends here as
        // an ordinary test failure, before the next line indexes the list.
        QVERIFY(reloaded.state().movies.value(0) == oddMovie);
        QVERIFY(!reloaded.state().movies[0].rating());
        QVERIFY(reloaded.state().series.value(0) == rated);
        QCOMPARE(reloaded.state().series[0].rating5Based(), QStringLiteral("4.0"));
    }

    void markingAndUnmarking()
    {
        FavoriteLocale locale;
        FavoritesCubit cubit(&locale);
        QSignalSpy published(&cubit, &FavoritesCubit::stateChanged);
        for (const char *id : {"1", "2", "3"})
            cubit.addMovie(movie(QString::fromLatin1(id)), true);
        // Each add goes to the front, so the records read back in reverse order.
        QCOMPARE(names(cubit.state().movies), (QStringList{"M3", "M2", "M1"}));
        // Adding what is already there adds a second copy; removing takes both.
        cubit.addMovie(movie(QStringLiteral("1")), true);
        QCOMPARE(names(cubit.state().movies), (QStringList{"M1", "M3", "M2", "M1"}));
        cubit.addMovie(movie(QStringLiteral("1")), false);
        QCOMPARE(names(cubit.state().movies), (QStringList{"M3", "M2"}));
        // A live channel with the same stream_id is another list.
        cubit.addLive(live(QStringLiteral("2")), true);
        cubit.addMovie(movie(QStringLiteral("2")), false);
        QCOMPARE(names(cubit.state().movies), QStringList{"M3"});
        QCOMPARE(cubit.state().lives.size(), 1);
        QVERIFY(cubit.isFavoriteLive(QStringLiteral("2")));
        QVERIFY(!cubit.isFavoriteMovie(QStringLiteral("2")));
        QVERIFY(cubit.isFavoriteMovie(QStringLiteral("3")));
        // Removing what is not there still saves and publishes.
        cubit.addSerie(serie(QStringLiteral("4")), false);
        QCOMPARE(stored(listKey(QStringLiteral("viewer1"), u"-fav-series")).toString(), QStringLiteral("[]"));
        cubit.addMovie(movie(QStringLiteral("3")), false);
        QCOMPARE(stored(listKey(QStringLiteral("viewer1"), u"-fav-movies")).toString(), QStringLiteral("[]"));
        // One publish per call, whether or not a list changed: three adds, the second copy, its
        // removal, the channel, and the removals of movie 2, series 4 and movie 3 make nine.
        QCOMPARE(published.count(), 9);

        // Loads over the memory already there. The emptied movie list was saved as "[]" and comes
        // back empty, while the channel returns from its own key.
        cubit.initialData();
        QVERIFY(cubit.state().movies.isEmpty() && cubit.state().series.isEmpty());
        QCOMPARE(names(cubit.state().lives), QStringList{"News"});
    }

    void quickTogglesBothSurviveInTheFile()
    {
        FavoriteLocale locale;
        FavoritesCubit cubit(&locale);
        cubit.addLive(live(QStringLiteral("1"), QStringLiteral("A")), true);
        // The write to the file is still outstanding here, so the next three calls change the list
        // before the first change has been written.
        QVERIFY(favorites()->hasPendingUpdate());
        cubit.addLive(live(QStringLiteral("2"), QStringLiteral("B")), true);
        // This record is named News, not A, but has the same id. Removal goes by id, so channel A
        // disappears.
        cubit.addLive(live(QStringLiteral("1")), false);
        cubit.addLive(live(QStringLiteral("3"), QStringLiteral("C")), true);
        QSignalSpy persisted(favorites(), &KeyValueStore::persisted);
        // wait() runs the event loop until the signal arrives and returns false after 2000 ms. The
        // series added next is followed at once by closeAll(), so it survives only if closing
        // writes out what is still pending.
        QVERIFY(persisted.wait(2000));
        cubit.addSerie(serie(QStringLiteral("1")), true);

        KeyValueStore::closeAll();
        FavoritesCubit reloaded(&locale);
        reloaded.initialData();
        QCOMPARE(names(reloaded.state().lives), (QStringList{"C", "B"}));
        QCOMPARE(names(reloaded.state().series), QStringList{"S1"});
    }

    // Each row damages one list in a different way and names the beginning of the log line that
    // reading it must produce.
    void unreadableListReadsEmptyWithOneLine_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("label");
        // A real JSON array is not accepted: the value under the key must be a text that contains
        // the array.
        QTest::newRow("not a text") << QStringLiteral("-fav-lives") << QJsonValue(QJsonArray{}) << QStringLiteral("Error Get Fav Lives : ");
        QTest::newRow("not JSON") << QStringLiteral("-fav-movies") << QJsonValue(QStringLiteral("[{'")) << QStringLiteral("Error Get Fav Movie : ");
        QTest::newRow("not a list") << QStringLiteral("-fav-series") << QJsonValue(QStringLiteral("{\"series_id\":\"1\"}"))
                                    << QStringLiteral("Error Get Fav Series : ");
        // One bad element empties the whole list; the object before it is not kept.
        QTest::newRow("element not an object")
            << QStringLiteral("-fav-movies") << QJsonValue(QStringLiteral("[{\"stream_id\":\"1\"}, 2]")) << QStringLiteral("Error Get Fav Movie : ");
    }
    void unreadableListReadsEmptyWithOneLine()
    {
        QFETCH(QString, suffix);
        QFETCH(QJsonValue, value);
        QFETCH(QString, label);
        FavoriteLocale locale;
        // All three lists start with a good record and one is then overwritten, so the test can
        // show that damage to one list leaves the other two loading.
        locale.saveFavoriteLives({live(QStringLiteral("1"))});
        locale.saveFavoriteMovie({movie(QStringLiteral("1"))});
        locale.saveFavoriteSerie({serie(QStringLiteral("1"))});
        const QString key = listKey(QStringLiteral("viewer1"), suffix);
        favorites()->write(key, value);

        FavoritesCubit cubit(&locale);
        LogCapture log;
        cubit.initialData();
        const QStringList lines = log.linesFrom("orvane.locale");
        QCOMPARE(lines.size(), 1);
        // The line must be longer than its label, so that some reason follows it.
        QVERIFY2(lines[0].startsWith(label) && lines[0].size() > label.size(), qPrintable(lines[0]));
        // Both sides are booleans: a list must be empty exactly when its key is the damaged one.
        QCOMPARE(cubit.state().lives.isEmpty(), suffix == QLatin1String("-fav-lives"));
        QCOMPARE(cubit.state().movies.isEmpty(), suffix == QLatin1String("-fav-movies"));
        QCOMPARE(cubit.state().series.isEmpty(), suffix == QLatin1String("-fav-series"));
        // Loading must leave the damaged value as it is, neither repaired nor removed.
        QCOMPARE(stored(key), value);
    }

    void accountsKeepSeparateFavourites()
    {
        FavoriteLocale locale;
        FavoritesCubit cubit(&locale);
        cubit.addSerie(serie(QStringLiteral("1")), true);
        signOut();
        storeAccount(QStringLiteral("viewer2"));
        QCOMPARE(cubit.state().series.size(), 1); // memory waits for the next load
        cubit.initialData();
        QVERIFY(cubit.state().series.isEmpty());
        // The key follows the account stored at the time of the save, so this goes to viewer2
        // although the cubit was made under viewer1.
        cubit.addSerie(serie(QStringLiteral("2")), true);

        signOut();
        // Signing out keeps the lists; they are found again under the same key when viewer1
        // returns.
        QVERIFY(favorites()->contains(listKey(QStringLiteral("viewer1"), u"-fav-series")));
        storeAccount(QStringLiteral("viewer1"));
        cubit.initialData();
        QCOMPARE(names(cubit.state().series), QStringList{"S1"});
        QVERIFY(stored(listKey(QStringLiteral("viewer2"), u"-fav-series")).toString().contains(QLatin1String("\"S2\"")));
    }

    void withoutAnAccountMarksStayInMemoryOnly()
    {
        signOut();
        LogCapture log;
        FavoriteLocale locale;
        FavoritesCubit cubit(&locale);
        cubit.addLive(live(QStringLiteral("1")), true);
        QVERIFY(cubit.isFavoriteLive(QStringLiteral("1")));
        // Without an account there is no key to save under, and nothing may end up under a
        // nameless one. The load that follows replaces the memory with empty lists and logs
        // nothing, as this case is not an error.
        QVERIFY(favorites()->all().isEmpty());
        cubit.initialData();
        QVERIFY(cubit.state().lives.isEmpty());
        QVERIFY(log.lines().isEmpty());
    }

    void aMissingContainerIsLoggedAndStillPublished()
    {
        FavoriteLocale locale(favorites());
        FavoritesCubit cubit(&locale);
        KeyValueStore::closeAll();
        // The account has to be readable again, because without one the save would be skipped
        // silently, as in the test above, and there would be no line to check.
        KeyValueStore::open(); // the account is still stored; the container is gone
        QSignalSpy published(&cubit, &FavoritesCubit::stateChanged);
        LogCapture log;
        cubit.addMovie(movie(QStringLiteral("1")), true);
        QCOMPARE(published.count(), 1);
        QCOMPARE(cubit.state().movies.size(), 1);
        cubit.initialData();
        const QStringList lines = log.linesFrom("orvane.locale");
        // The label takes 18 characters, so the nineteenth is the first letter of the reason.
        QCOMPARE(lines.value(0).left(19), QStringLiteral("Error Fav Movie : t"));
        // One line for the failed save and one for each of the three lists that initialData()
        // tries to read. The series list is read first.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[1].startsWith(QLatin1String("Error Get Fav Series : ")));
    }

    void qmlRowsAndRecords()
    {
        FavoriteLocale locale;
        FavoritesCubit cubit(&locale);
        // Watches the model during every change below and reports inconsistent row signals as test
        // failures. Being declared after the cubit, it is destroyed before it.
        QAbstractItemModelTester tester(cubit.moviesModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        cubit.addMovie(movie(QStringLiteral("1")), true);
        cubit.addMovie(record<ChannelMovie>("{'name':'No id'}"), true);
        LibraryListModel *rows = cubit.moviesModel();
        const auto roles = rows->roleNames();
        QCOMPARE(rows->count(), 2);
        QCOMPARE(rows->data(rows->index(1), roles.key("streamId")).toString(), QStringLiteral("1"));
        QCOMPARE(rows->data(rows->index(1), roles.key("rating")).toString(), QStringLiteral("7.5"));
        // A missing id must come out as an invalid value and not as an empty text.
        QVERIFY(!rows->data(rows->index(0), roles.key("streamId")).isValid());
        // An empty id matches the record without one here, whereas indexOf() below does not find
        // it.
        QVERIFY(cubit.isFavoriteMovie(QString()));
        // A screen finds the item it opened again by its id, text or number;
        // a record without id is never "found" for an empty one.
        QCOMPARE(rows->indexOf(QStringLiteral("streamId"), 1), 1);
        QCOMPARE(rows->indexOf(QStringLiteral("streamId"), QStringLiteral("1")), 1);
        QCOMPARE(rows->indexOf(QStringLiteral("streamId"), QString()), -1);
        QCOMPARE(rows->indexOf(QStringLiteral("streamId"), QStringLiteral("2")), -1);

        // The stored record, as the favourites screen hands it on, unmarks exactly its item.
        cubit.addMovie(cubit.state().movies.at(1), false);
        QCOMPARE(names(cubit.state().movies), QStringList{"No id"});
        // From here on this name hides the stored() helper inside the function.
        const ChannelSerie stored = serie(QStringLiteral("3"));
        cubit.addSerie(stored, true);
        QCOMPARE(cubit.seriesModel()->get(0).value(QStringLiteral("seriesId")).toString(), QStringLiteral("3"));
        // A live channel's guide id stays as the provider sent it, null included.
        cubit.addLive(ChannelLive::fromJson({{"stream_id", 5}, {"name", "X"}, {"epg_channel_id", QJsonValue::Null}}), true);
        QCOMPARE(cubit.livesModel()->get(0).value(QStringLiteral("streamId")).toString(), QStringLiteral("5"));
        QVERIFY(cubit.livesModel()->get(0).value(QStringLiteral("epgChannelId")).isNull());
        QVERIFY(cubit.state().lives[0].epgChannelId().isNull());
        QVERIFY(cubit.isFavoriteLive(QStringLiteral("5")));
    }
};

// The models need no window, so a core application is enough. The include after it is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFavorites)
#include "tst_favorites.moc"
