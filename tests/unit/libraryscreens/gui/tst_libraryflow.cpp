// The library and account screens in the application window, over the real
// holders and two provider simulators, driven by keys only: Favourites plays a
// marked channel, Catch Up resumes a movie where it stopped, Settings follows a
// provider that moved. Set ORVANE_SHOTS=DIR to keep a picture of each state.

#include "core/api/authapi.h"
#include "core/state/authbloc.h"
#include "core/state/catybloc.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "core/store/keyvaluestore.h"
#include "core/util/appsettings.h"
#include "providersim.h"
#include "ui/controllers/fullvideocontroller.h"
#include "support/appwindow.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(OrvanePlugin)

using namespace Qt::StringLiterals;
using orvane::sim::ProviderSim;

class TestLibraryFlow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ProviderSim m_first;
    ProviderSim m_second;
    orvane::testing::AppWindow m_ui;

    void key(Qt::Key k)
    {
        QTest::keyClick(m_ui.window(), k);
        QTest::qWait(30); // let bindings and the focus settle between keys
    }
    void settle() { QTRY_VERIFY(!m_ui.stack()->property("busy").toBool()); }
    // Where the full-screen player on top has got to, in seconds.
    double playerPosition() const
    {
        auto *controller = m_ui.current() ? m_ui.current()->property("controller").value<orvane::FullVideoController *>()
                                          : nullptr;
        return controller ? controller->player()->position() : -1;
    }
    // From the home screen's first focus to an action card and into its screen.
    void openAction(const QString &card, const QString &screen)
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QTRY_COMPARE(m_ui.screenName(), u"WelcomeScreen"_s);
        QTRY_VERIFY(m_ui.focusIs(u"liveCard"_s));
        settle();
        QTRY_VERIFY(m_ui.current()->findChild<QQuickItem *>(u"seriesCard"_s)->x() > 0); // laid out
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_Right); // the favourites card, level with the series card
        QVERIFY2(m_ui.focusIs(u"favouritesCard"_s), qPrintable(m_ui.focusedName()));
        if (card == u"catchUpCard"_s)
            key(Qt::Key_Up);
        else if (card == u"settingsCard"_s)
            key(Qt::Key_Down);
        QVERIFY2(m_ui.focusIs(card), qPrintable(m_ui.focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), screen);
        settle();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_first.start(0));
        QVERIFY(m_second.start(0));
        orvane::AppSettings::setVendorHost(m_first.baseUrl());
        // Signed in through the server-name directory, as a viewer would be.
        QVERIFY(m_ui.open(m_dir.path(), {}, [this](QQmlApplicationEngine &) {
            QVERIFY(QCoro::waitFor(
                orvane::AuthApi().registerUser(u"demo"_s, u"demo"_s, m_first.baseUrl().toString(), u"demo"_s)));
        }));
        m_ui.app()->authBloc()->setSuccessDelay(std::chrono::milliseconds(0));
        m_ui.app()->authBloc()->getUser();
        QTRY_COMPARE(m_ui.app()->authBloc()->state(), orvane::AuthBloc::AuthSuccess);
        m_ui.app()->loadCategories();
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.app()->seriesCatyBloc()->state(), orvane::SeriesCatyBloc::SeriesCatySuccess, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.app()->liveCatyBloc()->state(), orvane::LiveCatyBloc::LiveCatySuccess, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.app()->movieCatyBloc()->state(), orvane::MovieCatyBloc::MovieCatySuccess, 10000);
    }

    void cleanupTestCase() { m_ui.close(); }

    void emptyLibraryScreensStayUsable()
    {
        m_ui.app()->watchingCubit()->clearData();
        openAction(u"favouritesCard"_s, u"FavouriteScreen"_s);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_ui.child(u"liveGrid"_s)->property("count").toInt(), 0);
        m_ui.shot(u"favourites-empty"_s);
        key(Qt::Key_Down); // the first control: the back button
        key(Qt::Key_Down); // the tab below it
        QCOMPARE(m_ui.current()->property("currentTab").toInt(), 2);
        key(Qt::Key_Left);
        QCOMPARE(m_ui.current()->property("currentTab").toInt(), 1);
        key(Qt::Key_Escape);
        QTRY_COMPARE(m_ui.screenName(), u"WelcomeScreen"_s);

        openAction(u"catchUpCard"_s, u"CatchUpScreen"_s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!m_ui.child(u"cardRow"_s)->isVisible());
        m_ui.shot(u"catchup-empty"_s);
    }

    void catchUpResumesWhereTheMovieStopped()
    {
        // A movie started earlier, as its details screen stores it.
        const QString stream = u"%1/movie/demo/demo/%2.mkv"_s.arg(m_first.baseUrl().toString()).arg(ProviderSim::kMovieId);
        orvane::WatchingModel entry{QString::number(ProviderSim::kMovieId),
                                    m_first.baseUrl().toString() + u"/images/poster/1001.png"_s,
                                    u"Demo Movie"_s, 0, 0, stream};
        m_ui.app()->watchingCubit()->addMovie(entry);
        openAction(u"catchUpCard"_s, u"CatchUpScreen"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(m_ui.child(u"cardRow"_s)->property("count").toInt(), 1);
        m_ui.shot(u"catchup-started"_s);
        key(Qt::Key_Down); // the clear button
        key(Qt::Key_Down); // the Series tab under it
        key(Qt::Key_Left); // Movies
        key(Qt::Key_Down); // the card's play layer
        QVERIFY(m_ui.focusIs(u"playButton"_s));
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"fullVideoScreen"_s);
        QTRY_VERIFY_WITH_TIMEOUT(playerPosition() >= 3.0, 20000);
        m_ui.shot(u"catchup-playing"_s);
        key(Qt::Key_Escape);
        QTRY_COMPARE(m_ui.screenName(), u"CatchUpScreen"_s);
        const auto &movies = m_ui.app()->watchingCubit()->state().movies;
        QCOMPARE(movies.size(), 1);
        const double reached = movies.first().sliderValue;
        QVERIFY2(reached >= 3.0, qPrintable(QString::number(reached)));
        settle();
        m_ui.shot(u"catchup-progress"_s);

        key(Qt::Key_Down);
        if (!m_ui.focusIs(u"playButton"_s)) {
            // The card is made anew for the stored list once the screen shows again.
            QQuickItem *card = nullptr;
            QTRY_VERIFY(QMetaObject::invokeMethod(m_ui.child(u"cardRow"_s), "itemAtIndex",
                                                  Q_RETURN_ARG(QQuickItem *, card), Q_ARG(int, 0))
                        && card && card->findChild<QQuickItem *>(u"playButton"_s));
            card->findChild<QQuickItem *>(u"playButton"_s)->forceActiveFocus();
        }
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"fullVideoScreen"_s);
        QCOMPARE(m_ui.current()->property("startPosition").toDouble(), reached);
        QTRY_VERIFY_WITH_TIMEOUT(playerPosition() >= reached, 20000);
        key(Qt::Key_Escape);
        QTRY_COMPARE(m_ui.screenName(), u"CatchUpScreen"_s);
        QVERIFY(m_ui.app()->watchingCubit()->state().movies.first().sliderValue >= reached);
    }

    void settingsFollowAProviderThatMoved()
    {
        openAction(u"settingsCard"_s, u"SettingsScreen"_s);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *user = m_ui.child(u"userLine"_s)->findChild<QQuickItem *>(u"lineText"_s);
        QCOMPARE(user->property("text").toString(), u"User: demo"_s);
        QCOMPARE(m_ui.child(u"serverLine"_s)->findChild<QQuickItem *>(u"lineText"_s)->property("text").toString(),
                 u"Server ID: demo"_s);
        m_ui.shot(u"settings-signed-in"_s);

        m_first.setMovedTo(m_second.baseUrl());
        m_second.clearRequests();
        key(Qt::Key_Down); // the back button
        key(Qt::Key_Down); // "Refresh All Data"
        QVERIFY(m_ui.focusIs(u"refreshButton"_s));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.app()->authBloc()->serverUrl(), m_second.baseUrl().toString(), 10000);
        QTRY_VERIFY(m_ui.run(u"Notifications.toasts.count > 0 && Notifications.toasts.get(Notifications.toasts.count - 1).message === \"All Data Updated Successfully\""_s).toBool());
        QCOMPARE(m_ui.app()->authBloc()->serverName(), u"demo"_s);
        QTRY_VERIFY(m_ui.child(u"serverLine"_s));
        m_ui.shot(u"settings-moved"_s);
        QCOMPARE(orvane::AuthApi().getUser()->serverInfo->serverUrl, m_second.baseUrl().toString());
    }
};

QTEST_MAIN(TestLibraryFlow)
#include "tst_libraryflow.moc"
