/*
 * Drives the favourites and watch progress holders from a JavaScript engine, the way QML would.
 * Each test puts a cubit on the global object, changes it from C++ and reads counts, rows and
 * marks back through script expressions. Clearing goes the other way, called in script and checked
 * in C++ as well.
 */
#include "core/library/favoritelocale.h"
#include "core/library/watchinglocale.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "helpers/library.h"

#include <QJSEngine>
#include <QTest>

using namespace orvane;

// The screens read the holders' lists and marks from QML and clear the watch
// progress from there; this checks those conversions without a window.
class TestLibraryScript : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // A script error is returned as a value and not thrown, so it is printed here; otherwise a
    // failed comparison would show only the wrong value and not the cause.
    QJSValue run(QJSEngine &engine, const QString &code)
    {
        const QJSValue result = engine.evaluate(code);
        if (result.isError())
            qWarning() << result.toString();
        return result;
    }

private Q_SLOTS:
    void init()
    {
        freshStore(m_dir);
        storeAccount(QStringLiteral("viewer1"));
    }

    void favouritesFromScript()
    {
        FavoriteLocale locale;
        FavoritesCubit cubit(&locale);
        QJSEngine engine;
        engine.globalObject().setProperty(QStringLiteral("fav"), engine.newQObject(&cubit));
        // An object without a parent that is handed to newQObject() belongs to the engine, whose
        // garbage collector may delete it. This cubit lives on the stack, so ownership has to stay
        // with C++.
        QJSEngine::setObjectOwnership(&cubit, QJSEngine::CppOwnership);

        const ChannelMovie heat = ChannelMovie::fromJson({{"name", "Heat"}, {"stream_id", 12}, {"rating", QJsonValue::Null}});
        cubit.addMovie(heat, true);
        QCOMPARE(run(engine, QStringLiteral("fav.isFavoriteMovie('12')")).toBool(), true);
        QCOMPARE(run(engine, QStringLiteral("fav.movies.count")).toInt(), 1);
        QCOMPARE(run(engine, QStringLiteral("fav.movies.get(0).name")).toString(), QStringLiteral("Heat"));
        QCOMPARE(run(engine, QStringLiteral("fav.movies.get(0).streamId")).toString(), QStringLiteral("12"));
        // A null rating must arrive as undefined; the strict comparison would not accept null or a
        // text.
        QCOMPARE(run(engine, QStringLiteral("fav.movies.get(0).rating === undefined")).toBool(), true);
        cubit.addMovie(heat, false);
        QCOMPARE(run(engine, QStringLiteral("fav.movies.count")).toInt(), 0);
        QCOMPARE(run(engine, QStringLiteral("fav.isFavoriteMovie('12')")).toBool(), false);
        // One step for the add and one for the removal; the reads in between do not count.
        QCOMPARE(run(engine, QStringLiteral("fav.revision")).toInt(), 2);
    }

    void watchProgressFromScript()
    {
        WatchingLocale locale;
        WatchingCubit cubit(&locale);
        QJSEngine engine;
        engine.globalObject().setProperty(QStringLiteral("watching"), engine.newQObject(&cubit));
        QJSEngine::setObjectOwnership(&cubit, QJSEngine::CppOwnership);

        cubit.addMovie(WatchingModel{QStringLiteral("7"), QString(), QStringLiteral("Heat"), 754, 5400,
                                     QStringLiteral("http://h/movie/u/p/7.mp4")});
        // 754 / 5400 is 13.96 percent, rounded to 14.
        QCOMPARE(run(engine, QStringLiteral("watching.movies.get(0).progress")).toInt(), 14);
        QCOMPARE(run(engine, QStringLiteral("watching.movies.get(0).sliderValue")).toNumber(), 754.0);
        QCOMPARE(run(engine, QStringLiteral("watching.movies.get(0).title")).toString(), QStringLiteral("Heat"));
        // A zero duration must give 0 and not a division by zero.
        QCOMPARE(run(engine, QStringLiteral("watching.progressPercent(1, 0)")).toInt(), 0);
        run(engine, QStringLiteral("watching.clearData()"));
        QCOMPARE(run(engine, QStringLiteral("watching.movies.count")).toInt(), 0);
        QCOMPARE(cubit.state().movies.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLibraryScript)
#include "tst_libraryscript.moc"
