#include "core/library/favoritelocale.h"
#include "core/library/watchinglocale.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "helpers/library.h"

#include <QJSEngine>
#include <QTest>

using namespace orvane;

// The screens call the holders from QML with plain script objects and read
// the list properties; this checks those conversions without a window.
class TestLibraryScript : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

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
        QJSEngine::setObjectOwnership(&cubit, QJSEngine::CppOwnership);

        QCOMPARE(run(engine, QStringLiteral("fav.addMovie({name: 'Heat', streamId: 12, rating: null}, true)")).toBool(), true);
        QCOMPARE(run(engine, QStringLiteral("fav.isFavoriteMovie('12')")).toBool(), true);
        QCOMPARE(run(engine, QStringLiteral("fav.movies.count")).toInt(), 1);
        QCOMPARE(run(engine, QStringLiteral("fav.movies.get(0).name")).toString(), QStringLiteral("Heat"));
        QCOMPARE(run(engine, QStringLiteral("fav.movies.get(0).rating === undefined")).toBool(), true);
        QCOMPARE(cubit.state().movies.value(0).streamId(), QStringLiteral("12"));
        QVERIFY(!cubit.state().movies.value(0).rating());
        QCOMPARE(run(engine, QStringLiteral("fav.addMovie(fav.movies.get(0), false); fav.movies.count")).toInt(), 0);
        QCOMPARE(run(engine, QStringLiteral("fav.revision")).toInt(), 2);
    }

    void watchProgressFromScript()
    {
        WatchingLocale locale;
        WatchingCubit cubit(&locale);
        QJSEngine engine;
        engine.globalObject().setProperty(QStringLiteral("watching"), engine.newQObject(&cubit));
        QJSEngine::setObjectOwnership(&cubit, QJSEngine::CppOwnership);

        QVERIFY(run(engine, QStringLiteral(
            "watching.addMovie({streamId: '7', image: '', title: 'Heat', sliderValue: 754,"
            " durationStrm: 5400, stream: 'http://h/movie/u/p/7.mp4'})")).toBool());
        QCOMPARE(run(engine, QStringLiteral("watching.movies.get(0).progress")).toInt(), 14);
        // A replay: the shown row with its new position goes back to the holder.
        QVERIFY(run(engine, QStringLiteral(
            "var e = watching.movies.get(0); e.sliderValue = 2700; watching.addMovie(e)")).toBool());
        QCOMPARE(cubit.state().movies.size(), 1);
        QCOMPARE(cubit.state().movies[0].sliderValue, 2700.0);
        QCOMPARE(run(engine, QStringLiteral("watching.progressPercent(1, 0)")).toInt(), 0);
        run(engine, QStringLiteral("watching.clearData()"));
        QCOMPARE(run(engine, QStringLiteral("watching.movies.count")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLibraryScript)
#include "tst_libraryscript.moc"
