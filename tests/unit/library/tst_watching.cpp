/*
 * Tests the watch progress lists from the holder down to the file. WatchingCubit puts an added
 * entry at the front of its list, publishes the new state and saves through WatchingLocale, which
 * writes each list as one JSON text under a key for the current account. The container also holds
 * the favourites, so clearing must pick its keys with care. Memory follows the account only at the
 * next initialData(), while saves follow it at once, and several tests depend on that difference.
 */
#include "core/library/watchinglocale.h"
#include "core/state/librarylistmodel.h"
#include "core/state/watchingcubit.h"
#include "helpers/library.h"
#include "../account/helpers/logcapture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace orvane;

namespace {

WatchingModel entry(const QString &id, double position = 60, const QString &title = QStringLiteral("T"))
{
    // The values are assigned by position. The position and the duration of 5400 are both numbers,
    // so swapping them would still compile. The "pw" in the stream address is what the log check
    // for unreadable lists searches for.
    return {id, QStringLiteral("http://i/") + id + QStringLiteral(".jpg"), title, position, 5400,
            QStringLiteral("http://h:8080/movie/viewer1/pw/") + id + QStringLiteral(".mp4")};
}

QStringList ids(const QList<WatchingModel> &list)
{
    QStringList out;
    for (const auto &e : list)
        out << e.streamId;
    return out;
}

// The result is dereferenced unchecked, so this may be used just for entries that can be written
// as JSON; an infinite duration, for example, can't be.
QString text(const WatchingModel &e) { return QString::fromUtf8(*e.toJsonText()); }

} // namespace

class TestWatching : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        freshStore(m_dir);
        storeAccount(QStringLiteral("viewer1"));
    }

    void storesTheListAsOneTextUnderTheAccountsKey()
    {
        WatchingLocale locale;
        // The ids are deliberately out of order, since saving must keep the order it is given.
        const QList<WatchingModel> list{entry(QStringLiteral("7"), 754), entry(QStringLiteral("3"))};
        QVERIFY(locale.saveWatchingMovie(list));
        QVERIFY(locale.saveWatchSerie({entry(QStringLiteral(""))}));

        const QString expected = QLatin1Char('[') + text(list[0]) + QStringLiteral(", ") + text(list[1]) + QLatin1Char(']');
        QCOMPARE(stored(listKey(QStringLiteral("viewer1"), u"-watch-movies")).toString(), expected);
        // Whole numbers are written with a decimal, 754 as 754.0. The null position row further
        // down relies on this form when it replaces 60.0.
        QVERIFY(expected.contains(QLatin1String("\"sliderValue\":754.0")));
        // The saved entry had an empty id and this one has a null id; both must give the same
        // text.
        QCOMPARE(stored(listKey(QStringLiteral("viewer1"), u"-watch-series")).toString(), QLatin1Char('[') + text(entry({})) + QLatin1Char(']'));
        QCOMPARE(locale.getWatchingMovies(), list);

        QVERIFY(locale.saveWatchingMovie({}));
        // Saving an empty list stores "[]" and does not remove the key, and that must hold for the
        // file too.
        QCOMPARE(storedAfterRestart(listKey(QStringLiteral("viewer1"), u"-watch-movies")).toString(), QStringLiteral("[]"));
    }

    void unreadableListReadsEmptyWithOneLine_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("label");

        const QString movies = listKey(QStringLiteral("viewer1"), u"-watch-movies");
        const QString good = text(entry(QStringLiteral("1")));
        QTest::newRow("not a text") << movies << QJsonValue(QJsonArray{}) << QStringLiteral("Error Get Watch Movie : ");
        QTest::newRow("not JSON") << movies << QJsonValue(QStringLiteral("[{")) << QStringLiteral("Error Get Watch Movie : ");
        // A valid entry, but without the brackets around it.
        QTest::newRow("not a list") << movies << QJsonValue(good) << QStringLiteral("Error Get Watch Movie : ");
        // The first element is a good entry, yet the number after it makes the whole list read as
        // empty.
        QTest::newRow("element not an object")
            << listKey(QStringLiteral("viewer1"), u"-watch-series") << QJsonValue(QLatin1Char('[') + good + QStringLiteral(", 3]"))
            << QStringLiteral("Error Get Watch Series : ");
        QString nullSlider = good;
        // 60.0 occurs once in the text, as the position; the duration is 5400.0 and stays
        // untouched.
        nullSlider.replace(QLatin1String("60.0"), QLatin1String("null"));
        QTest::newRow("position null")
            << listKey(QStringLiteral("viewer1"), u"-watch-live") << QJsonValue(QLatin1Char('[') + good + QStringLiteral(", ") + nullSlider + QLatin1Char(']'))
            << QStringLiteral("Error Get Watch Live : ");
    }
    void unreadableListReadsEmptyWithOneLine()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, label);
        // The two other lists are good and still load.
        const QString good = QLatin1Char('[') + text(entry(QStringLiteral("1"))) + QLatin1Char(']');
        // The good lists have to be written before the damaged value, or they would replace it.
        for (const char *suffix : {"-watch-movies", "-watch-series", "-watch-live"})
            favorites()->write(listKey(QStringLiteral("viewer1"), QString::fromLatin1(suffix)), good);
        favorites()->write(key, value);
        WatchingLocale locale;
        WatchingCubit cubit(&locale);

        LogCapture log;
        cubit.initialData();
        const QStringList lines = log.linesFrom("orvane.locale");
        // Exactly one line: the two good lists must load without logging anything.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(label), qPrintable(lines[0]));
        QVERIFY(lines[0].size() > label.size());
        // The reason must not quote the stored text, because the stream addresses in it contain
        // the account's password part.
        QVERIFY(!lines[0].contains(QLatin1String("pw")));
        const auto &state = cubit.state();
        // Each list must be empty exactly when the damaged key is its own.
        QCOMPARE(state.movies.isEmpty(), key.endsWith(QLatin1String("movies")));
        QCOMPARE(state.series.isEmpty(), key.endsWith(QLatin1String("series")));
        QCOMPARE(state.lives.isEmpty(), key.endsWith(QLatin1String("live")));
        // The unreadable value stays until the next save of its list replaces it.
        QCOMPARE(stored(key), value);
    }

    void readsNumericTextsAndEmptyForms()
    {
        // The position is a quoted text here and the duration a number. Both forms must be
        // accepted, so "120" reads as 120.0.
        favorites()->write(listKey(QStringLiteral("viewer1"), u"-watch-movies"),
                           QStringLiteral("[{\"streamId\":\"1\",\"image\":\"\",\"title\":\"T\",\"sliderValue\":\"120\","
                                          "\"stream\":\"s\",\"durationStrm\":3600}]"));
        favorites()->write(listKey(QStringLiteral("viewer1"), u"-watch-series"), QStringLiteral("[]"));
        LogCapture log;
        WatchingLocale locale;
        QCOMPARE(locale.getWatchingMovies().value(0).sliderValue, 120.0);
        QVERIFY(locale.getWatchingSeries().isEmpty());
        QVERIFY(locale.getWatchingLives().isEmpty()); // absent key
        // An empty list and a key that was never written are both normal states and leave no log
        // line.
        QVERIFY(log.lines().isEmpty());
    }

    void addingMovesTheEntryToTheFront()
    {
        WatchingLocale locale;
        WatchingCubit cubit(&locale);
        QSignalSpy published(&cubit, &WatchingCubit::stateChanged);
        for (const char *id : {"1", "2", "3"})
            cubit.addMovie(entry(QString::fromLatin1(id)));
        // The list is 3, 2, 1 at this point. The new entry goes to the front and the old one with
        // the same id is dropped, giving 1, 3, 2 and not four entries.
        cubit.addMovie(entry(QStringLiteral("1"), 900));
        QCOMPARE(ids(cubit.state().movies), (QStringList{"1", "3", "2"}));
        QCOMPARE(cubit.state().movies[0].sliderValue, 900.0);
        cubit.addMovie(entry(QStringLiteral("3"), 10));
        QCOMPARE(ids(cubit.state().movies), (QStringList{"3", "1", "2"}));
        // One publish per call: three first adds and two repeats.
        QCOMPARE(published.count(), 5);

        // Episodes without an id replace each other; a movie with an equal id stays apart.
        cubit.addSerie(entry(QStringLiteral(""), 1, QStringLiteral("Pilot")));
        cubit.addSerie(entry(QStringLiteral(""), 2, QStringLiteral("Episode 2")));
        cubit.addSerie(entry(QStringLiteral("3")));
        QCOMPARE(ids(cubit.state().series), (QStringList{"3", ""}));
        QCOMPARE(cubit.state().series[1].title, QStringLiteral("Episode 2"));
        QCOMPARE(ids(cubit.state().movies), (QStringList{"3", "1", "2"}));

        // Every add also saves, so reading the store directly must give the same entries in the
        // same order as the memory.
        QCOMPARE(locale.getWatchingMovies(), cubit.state().movies);
        QCOMPARE(locale.getWatchingSeries(), cubit.state().series);
    }

    void quickSuccessiveCallsAllSurviveInTheFile()
    {
        WatchingLocale locale;
        WatchingCubit cubit(&locale);
        cubit.addMovie(entry(QStringLiteral("1")));
        // A second change while the first one's file update is still pending.
        QVERIFY(favorites()->hasPendingUpdate());
        cubit.addMovie(entry(QStringLiteral("2")));
        cubit.addSerie(entry(QStringLiteral("e1")));
        // Repeats an id whose first save may not be in the file yet. The reload must show the
        // later position, 300, and the entry at the front.
        cubit.addMovie(entry(QStringLiteral("1"), 300));
        QSignalSpy persisted(favorites(), &KeyValueStore::persisted);
        // Runs the event loop until the file has been written, for at most 2000 ms.
        QVERIFY(persisted.wait(2000));
        // Added after that write and followed directly by closeAll(), so it reaches the file only
        // if closing writes pending changes.
        cubit.addSerie(entry(QStringLiteral("e2")));

        KeyValueStore::closeAll();
        WatchingCubit reloaded(&locale);
        reloaded.initialData();
        QCOMPARE(ids(reloaded.state().movies), (QStringList{"1", "2"}));
        QCOMPARE(reloaded.state().movies[0].sliderValue, 300.0);
        QCOMPARE(ids(reloaded.state().series), (QStringList{"e2", "e1"}));
    }

    void clearingRemovesOnlyThisAccountsLists()
    {
        WatchingLocale locale;
        // Storing another account replaces the current one, so the next save goes under the key of
        // "other".
        storeAccount(QStringLiteral("other"));
        locale.saveWatchingMovie({entry(QStringLiteral("o"))});
        storeAccount(QStringLiteral("viewer1"));
        WatchingCubit cubit(&locale);
        cubit.addMovie(entry(QStringLiteral("1")));
        cubit.addSerie(entry(QStringLiteral("2")));
        // The test adds no live entry, so the key is written by hand; without it the check that
        // clearing removes all three would prove nothing for this one.
        favorites()->write(listKey(QStringLiteral("viewer1"), u"-watch-live"), QStringLiteral("[]"));
        favorites()->write(listKey(QStringLiteral("viewer1"), u"-fav-movies"), QStringLiteral("[]"));
        QSignalSpy published(&cubit, &WatchingCubit::stateChanged);

        cubit.clearData();
        // The three lists are cleared in one step with a single publish; the spy was created after
        // the adds, so those are not counted.
        QCOMPARE(published.count(), 1);
        QVERIFY(cubit.state().movies.isEmpty() && cubit.state().series.isEmpty() && cubit.state().lives.isEmpty());
        // Clearing removes the keys themselves, unlike saving an empty list, which leaves "[]"
        // behind.
        for (const char *suffix : {"-watch-movies", "-watch-series", "-watch-live"})
            QVERIFY(!favorites()->contains(listKey(QStringLiteral("viewer1"), QString::fromLatin1(suffix))));
        QVERIFY(favorites()->contains(listKey(QStringLiteral("viewer1"), u"-fav-movies")));
        QVERIFY(favorites()->contains(listKey(QStringLiteral("other"), u"-watch-movies")));
        // The removal must reach the file as well. A missing key gives no text, while a list saved
        // as empty would still give one.
        QVERIFY(!storedAfterRestart(listKey(QStringLiteral("viewer1"), u"-watch-movies")).isString());
    }

    void accountsKeepSeparateLists()
    {
        WatchingLocale locale;
        WatchingCubit cubit(&locale);
        cubit.addMovie(entry(QStringLiteral("1")));

        // Differs from viewer1 only in the capital letter, so the keys must be case sensitive.
        storeAccount(QStringLiteral("Viewer1"));
        // Memory stays the previous account's until the next load...
        QCOMPARE(ids(cubit.state().movies), QStringList{"1"});
        cubit.initialData();
        QVERIFY(cubit.state().movies.isEmpty());
        // ...while writes go to the new account at once.
        cubit.addMovie(entry(QStringLiteral("2")));
        QVERIFY(stored(listKey(QStringLiteral("Viewer1"), u"-watch-movies")).toString().contains(QLatin1String("\"streamId\":\"2\"")));

        signOut();
        storeAccount(QStringLiteral("viewer1"));
        cubit.initialData();
        // The entry saved under the other spelling must not have touched this list.
        QCOMPARE(ids(cubit.state().movies), QStringList{"1"});
    }

    void withoutAnAccountNothingIsWritten()
    {
        signOut();
        LogCapture log;
        WatchingLocale locale;
        WatchingCubit cubit(&locale);
        cubit.addMovie(entry(QStringLiteral("1")));
        cubit.addSerie(entry(QStringLiteral("2")));
        QCOMPARE(ids(cubit.state().movies), QStringList{"1"});
        QVERIFY(favorites()->all().isEmpty());
        // Clearing and loading without an account must pass silently too; the load also leaves the
        // memory empty.
        cubit.clearData();
        cubit.initialData();
        QVERIFY(cubit.state().movies.isEmpty());
        QVERIFY(log.lines().isEmpty());

        // An account without a user name has no lists of its own either.
        const auto user = UserModel::fromJson(QJsonObject{{QStringLiteral("user_info"), QJsonObject{}},
                                                          {QStringLiteral("server_info"), QJsonObject{}}},
                                              QStringLiteral("http://h"), QString());
        // An account is stored now, but its name is empty. A save would produce a key that names
        // nobody, so it has to be skipped just as without an account.
        LocaleApi().saveUser(*user);
        cubit.addMovie(entry(QStringLiteral("1")));
        QVERIFY(favorites()->all().isEmpty());
    }

    void aFailedSaveIsLoggedAndStillPublished()
    {
        KeyValueStore *container = favorites();
        WatchingLocale locale(container);
        WatchingCubit cubit(&locale);
        QSignalSpy published(&cubit, &WatchingCubit::stateChanged);
        LogCapture log;
        WatchingModel broken = entry(QStringLiteral("1"));
        // JSON has no form for infinity, so this entry can't be turned into text. The account and
        // the container are in order, which leaves the entry as the only cause of the failed save.
        broken.durationStrm = std::numeric_limits<double>::infinity();
        cubit.addMovie(broken);
        cubit.addSerie(broken);
        QCOMPARE(published.count(), 2);
        // The memory keeps the entry although it could not be saved, so what is shown and what is
        // stored differ until a later save succeeds.
        QCOMPARE(cubit.state().movies.size(), 1);
        const QStringList lines = log.linesFrom("orvane.locale");
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QLatin1String("Error Watch Movie : ")));
        QVERIFY(lines[1].startsWith(QLatin1String("Error Watch Series : ")));
        // A failed save writes nothing at all, not even an empty list.
        QVERIFY(!container->contains(listKey(QStringLiteral("viewer1"), u"-watch-movies")));
    }

    void qmlEntriesAndRows()
    {
        WatchingLocale locale;
        WatchingCubit cubit(&locale);
        QAbstractItemModelTester tester(cubit.moviesModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        cubit.addMovie(entry(QStringLiteral("1"), 754));
        cubit.addMovie(entry(QStringLiteral("2"), 10));
        LibraryListModel *rows = cubit.moviesModel();
        QCOMPARE(rows->count(), 2);
        const QHash<int, QByteArray> roles = rows->roleNames();
        const int progress = roles.key("progress");
        // The entry added first has moved to row 1; its 754 of 5400 gives 14 percent.
        QCOMPARE(rows->data(rows->index(1), progress).toInt(), 14);
        QCOMPARE(rows->data(rows->index(1), roles.key("title")).toString(), QStringLiteral("T"));

        // A replay stores the entry again with its new position, first in its list.
        WatchingModel replayed = cubit.state().movies[1];
        // This is a copy, so the cubit's state stays unchanged until addMovie() finds the old
        // entry by its id and replaces it.
        replayed.sliderValue = 2000;
        cubit.addMovie(replayed);
        QCOMPARE(ids(cubit.state().movies), (QStringList{"1", "2"}));
        QCOMPARE(cubit.state().movies[0].sliderValue, 2000.0);
        QCOMPARE(cubit.state().movies[0].durationStrm, 5400.0);
        // 2000 / 5400 is 37.04 percent, so 37.
        QCOMPARE(rows->get(0).value(QStringLiteral("progress")).toInt(), 37);
        // The series list is empty, and asking for a row that does not exist gives an empty map.
        QVERIFY(cubit.seriesModel()->get(0).isEmpty());
    }

    void progressPercent_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("percent");
        // 13.96 percent becomes 14, so the result is rounded and not cut off.
        QTest::newRow("754 of 5400") << 754.0 << 5400.0 << 14;
        // Exactly 12.5 percent, which has to go up to 13 and not to the even neighbour 12.
        QTest::newRow("half rounds up") << 25.0 << 200.0 << 13;
        // About 111 percent, limited to 100.
        QTest::newRow("past the end") << 6000.0 << 5400.0 << 100;
        // Without a positive duration there is no meaningful share, so this row and the next
        // expect 0.
        QTest::newRow("no duration") << 10.0 << 0.0 << 0;
        QTest::newRow("negative duration") << 10.0 << -5.0 << 0;
        // The quotient would be -20 percent; the lower limit is 0.
        QTest::newRow("negative position") << -10.0 << 50.0 << 0;
    }
    void progressPercent()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(int, percent);
        QCOMPARE(WatchingCubit::progressPercent(position, duration), percent);
    }
};

QTEST_GUILESS_MAIN(TestWatching)
#include "tst_watching.moc"
