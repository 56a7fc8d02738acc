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
#include "support/simulatorwindow.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;
using orvane::sim::ProviderSim;

// The test functions run in the order they are declared and share one window, one account and both
// simulators, so the order matters. The empty screens come first because the next test marks a
// favourite and never unmarks it. The move to the second provider comes last because it is not
// undone.
class TestLibraryFlow : public QObject
{
    Q_OBJECT

    ProviderSim m_second;
    orvane::testing::SimulatorWindow m_ui;
    // A reference into m_ui, so it has to be declared after it: members are initialised in order
    // of declaration.
    ProviderSim &m_first = m_ui.sim();

    void key(Qt::Key k)
    {
        QTest::keyClick(m_ui.window(), k);
        QTest::qWait(30); // let bindings and the focus settle between keys
    }
    // A timeout here leaves only this function; the caller carries on with the test marked as
    // failed.
    void settle() { QTRY_VERIFY(!m_ui.stack()->property("busy").toBool()); }
    // Waits for the name and an idle stack together, so that no key is sent while a screen change
    // is still running. It returns a bool so that the QVERIFY stands in the test itself and ends
    // it.
    bool waitScreen(const QString &name) const
    {
        return QTest::qWaitFor([&] { return m_ui.screenName() == name && !m_ui.stackBusy(); }, 10000);
    }
    // Leaves the focus on the live card, the fixed point from which the tests count their key
    // presses.
    bool home()
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        return waitScreen(u"WelcomeScreen"_s) && QTest::qWaitFor([&] { return m_ui.focusIs(u"liveCard"_s); }, 10000);
    }
    // Presses `k` until the focus is on `name`, at most three times.
    bool reach(const QString &name, Qt::Key k)
    {
        // The focus is looked at before each press, so nothing is pressed when it is already
        // there.
        for (int i = 0; i < 3 && !m_ui.focusIs(name); ++i)
            key(k);
        return m_ui.focusIs(name);
    }
    // From the home screen's first focus to an action card and into its screen.
    void openAction(const QString &card, const QString &screen)
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QTRY_COMPARE(m_ui.screenName(), u"WelcomeScreen"_s);
        QTRY_VERIFY(m_ui.focusIs(u"liveCard"_s));
        settle();
        // The series card is not the first in its row, so a position above 0 means the row has
        // been placed.
        QTRY_VERIFY(m_ui.current()->findChild<QQuickItem *>(u"seriesCard"_s)->x() > 0); // laid out
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_Right); // the favourites card, level with the series card
        QVERIFY2(m_ui.focusIs(u"favouritesCard"_s), qPrintable(m_ui.focusedName()));
        // Catch Up lies above the favourites card and Settings below it; for the favourites card
        // itself no further key is needed.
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
        QVERIFY(m_second.start(0));
        // Signed in through the server-name directory (the first simulator),
        // as a viewer would be.
        QVERIFY(m_ui.start({.storeAccount = false, .signIn = true,
                            .categories = orvane::testing::SimulatorWindow::Categories::Loaded,
                            .prepare = [this](QQmlApplicationEngine &) {
            // waitFor() blocks until the registration has ended. A failed check leaves only the
            // lambda, but still marks the test as failed.
            QVERIFY(QCoro::waitFor(
                orvane::AuthApi().registerUser(u"demo"_s, u"demo"_s, m_first.baseUrl().toString(), u"demo"_s)));
        }}));
    }

    void cleanupTestCase() { m_ui.close(); }

    void emptyLibraryScreensStayUsable()
    {
        // Leftover watching entries would give Catch Up a card and spoil the second half.
        m_ui.app()->watchingCubit()->clearData();
        openAction(u"favouritesCard"_s, u"FavouriteScreen"_s);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_ui.child(u"liveGrid"_s)->property("count").toInt(), 0);
        m_ui.shot(u"favourites-empty"_s);
        QTRY_VERIFY(m_ui.focusIs(u"tabLive"_s)); // the keys start on the current tab
        key(Qt::Key_Down); // no tile to go to: the tab keeps the focus
        QVERIFY(m_ui.focusIs(u"tabLive"_s));
        // Two steps right lead from the first tab to index 2, and one back to index 1.
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(m_ui.current()->property("currentTab").toInt(), 2);
        key(Qt::Key_Left);
        QCOMPARE(m_ui.current()->property("currentTab").toInt(), 1);
        key(Qt::Key_Up);
        QVERIFY2(m_ui.focusIs(u"backButton"_s), qPrintable(m_ui.focusedName()));
        key(Qt::Key_Escape);
        QTRY_COMPARE(m_ui.screenName(), u"WelcomeScreen"_s);

        openAction(u"catchUpCard"_s, u"CatchUpScreen"_s);
        if (QTest::currentTestFailed())
            return;
        // The row has to exist but stay hidden while there is nothing to resume.
        QVERIFY(!m_ui.child(u"cardRow"_s)->isVisible());
        m_ui.shot(u"catchup-empty"_s);
    }

    // Marked on the live screen, played from Favourites, and back on its tile.
    void favouriteChannelPlaysAndKeepsItsTile()
    {
        QVERIFY(home());
        key(Qt::Key_Return); // LIVE TV
        QVERIFY(waitScreen(u"LiveCategoriesScreen"_s));
        key(Qt::Key_Down);
        QVERIFY2(m_ui.focusIs(u"categoryTile"_s), qPrintable(m_ui.focusedName()));
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"LiveChannelsScreen"_s));
        // The list view only appears once the channels have arrived, so the keys wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.current()->property("view").toString(), u"list"_s, 10000);
        key(Qt::Key_Down);
        QVERIFY2(m_ui.focusIs(u"channelCard"_s), qPrintable(m_ui.focusedName()));
        key(Qt::Key_Return); // the preview
        QTRY_VERIFY(m_ui.current()->property("selected").toBool());
        // The stream id is what the favourites are keyed by, so it is taken while the channel is
        // selected.
        const QString channel = m_ui.current()->property("controller").value<QObject *>()
                                    ->property("selectedStreamId").toString();
        QVERIFY(!channel.isEmpty());
        QTRY_VERIFY(m_ui.focusIs(u"channelCard"_s));
        key(Qt::Key_Up); // into the top bar, then along it to the heart
        // The heart may lie on either side of where Up lands. If three steps left miss it, the
        // steps right start from wherever those ended.
        QVERIFY(reach(u"favoriteButton"_s, Qt::Key_Left) || reach(u"favoriteButton"_s, Qt::Key_Right));
        key(Qt::Key_Return);
        QTRY_VERIFY(m_ui.app()->favoritesCubit()->isFavoriteLive(channel));
        key(Qt::Key_Escape);
        QVERIFY(waitScreen(u"LiveCategoriesScreen"_s));
        key(Qt::Key_Escape);
        QVERIFY(waitScreen(u"WelcomeScreen"_s));

        openAction(u"favouritesCard"_s, u"FavouriteScreen"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(m_ui.focusIs(u"tabLive"_s));
        key(Qt::Key_Down);
        QVERIFY2(m_ui.focusIs(u"liveTile"_s), qPrintable(m_ui.focusedName()));
        QQuickItem *tile = m_ui.focused();
        // Kept as text, because the tile itself may be rebuilt while the player covers the screen.
        // The name is compared again after coming back.
        const QString name = tile->property("name").toString();
        m_ui.shot(u"favourites-focused"_s);
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"fullVideoScreen"_s));
        QCOMPARE(m_ui.current()->property("live").toBool(), true);
        QObject *player = m_ui.current()->property("controller").value<QObject *>();
        QTRY_COMPARE_WITH_TIMEOUT(player->property("status").toInt(), 1, 15000); // a picture
        key(Qt::Key_Escape);
        QVERIFY(waitScreen(u"FavouriteScreen"_s));
        QTRY_VERIFY(m_ui.focusIs(u"liveTile"_s));
        QCOMPARE(m_ui.focused()->property("name").toString(), name);
        key(Qt::Key_Escape);
        QVERIFY(waitScreen(u"WelcomeScreen"_s));
    }

    // Played for a while from its details, resumed from Catch Up, and each
    // time back on its card.
    void catchUpResumesWhereTheMovieStopped()
    {
        // With nothing else stored, movies.first() below can only be the movie played here.
        m_ui.app()->watchingCubit()->clearData();
        QVERIFY(home());
        key(Qt::Key_Right);
        QVERIFY(m_ui.focusIs(u"movieCard"_s));
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"MovieCategoriesScreen"_s));
        key(Qt::Key_Down);
        key(Qt::Key_Return); // the first category: the demo movies
        QVERIFY(waitScreen(u"MovieChannels"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.current()->property("view").toString(), u"list"_s, 10000);
        key(Qt::Key_Down);
        QVERIFY2(m_ui.focusIs(u"posterTile"_s), qPrintable(m_ui.focusedName()));
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"MovieContent"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.focusIs(u"primaryButton"_s), 10000);
        key(Qt::Key_Return); // Watch Now
        QVERIFY(waitScreen(u"fullVideoScreen"_s));
        QObject *mpv = m_ui.current()->property("controller").value<QObject *>()->property("player").value<QObject *>();
        // Real playback: the position is in seconds, so this takes about ten of them and is given
        // thirty.
        QTRY_VERIFY_WITH_TIMEOUT(mpv->property("position").toDouble() >= 10.0, 30000);
        key(Qt::Key_Escape);
        QVERIFY(waitScreen(u"MovieContent"_s));
        // The position is stored on leaving the player, which may finish a little after the screen
        // has changed.
        QTRY_VERIFY(!m_ui.app()->watchingCubit()->state().movies.isEmpty());
        const double reached = m_ui.app()->watchingCubit()->state().movies.first().sliderValue;
        // The lower bound is the position waited for; the upper one leaves room for a late look at
        // the player.
        QVERIFY2(reached >= 10.0 && reached < 30.0, qPrintable(QString::number(reached)));
        QVERIFY(home());

        openAction(u"catchUpCard"_s, u"CatchUpScreen"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(m_ui.focusIs(u"tabMovies"_s));
        key(Qt::Key_Down);
        QVERIFY2(m_ui.focusIs(u"playButton"_s), qPrintable(m_ui.focusedName()));
        m_ui.shot(u"catchup-focused"_s);
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"fullVideoScreen"_s));
        // The stored value has to reach the player unchanged, hence the exact comparison.
        QCOMPARE(m_ui.current()->property("startPosition").toDouble(), reached);
        // Fetched again, because the earlier pointer belongs to the player screen that has been
        // closed.
        mpv = m_ui.current()->property("controller").value<QObject *>()->property("player").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(mpv->property("position").toDouble() >= reached, 20000);
        // With 10.4 stored, for example, the position has to be seen between 10.4 and 18.4.
        QVERIFY(mpv->property("position").toDouble() < reached + 8);
        key(Qt::Key_Escape);
        QVERIFY(waitScreen(u"CatchUpScreen"_s));
        QTRY_VERIFY(m_ui.focusIs(u"playButton"_s));
        // Playing from Catch Up updates the entry; it must not add a second one for the same
        // movie.
        QCOMPARE(m_ui.app()->watchingCubit()->state().movies.size(), 1);
        const double resumed = m_ui.app()->watchingCubit()->state().movies.first().sliderValue;
        QVERIFY(resumed >= reached);

        // The broom, then Undo: the entry is back in its place.
        key(Qt::Key_Up); // the tab
        key(Qt::Key_Up); // the bar: the broom sits above the tabs' right end
        QVERIFY2(reach(u"clearButton"_s, Qt::Key_Left), qPrintable(m_ui.focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY(m_ui.app()->watchingCubit()->state().movies.isEmpty());
        QTRY_VERIFY(m_ui.focusIs(u"undoButton"_s));
        m_ui.shot(u"catchup-undo"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.app()->watchingCubit()->state().movies.size(), 1);
        // Undo has to bring back the position as well, not just the card.
        QCOMPARE(m_ui.app()->watchingCubit()->state().movies.first().sliderValue, resumed);
        QTRY_VERIFY(m_ui.focusIs(u"clearButton"_s));

        // Back while the replay still connects: the stored position stays.
        m_first.setFault(u"/movie/"_s, orvane::sim::Fault{0, 0, orvane::sim::Fault::Body::Stall});
        key(Qt::Key_Down); // the tab under the broom
        QVERIFY(reach(u"tabMovies"_s, Qt::Key_Left));
        key(Qt::Key_Down);
        QVERIFY2(m_ui.focusIs(u"playButton"_s), qPrintable(m_ui.focusedName()));
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"fullVideoScreen"_s));
        // The view may not exist yet, so its pointer is tested before its visibility.
        QTRY_VERIFY(m_ui.child(u"connectingView"_s) && m_ui.child(u"connectingView"_s)->isVisible());
        // Status 0 while connecting, against the 1 that stands for a picture in the favourites
        // test.
        QCOMPARE(m_ui.current()->property("controller").value<QObject *>()->property("status").toInt(), 0);
        key(Qt::Key_Escape);
        QVERIFY(waitScreen(u"CatchUpScreen"_s));
        // The simulator is shared with the settings test, which must find it answering normally.
        m_first.clearFaults();
        // Leaving before any picture came must not overwrite the entry with a position of zero.
        QCOMPARE(m_ui.app()->watchingCubit()->state().movies.first().sliderValue, resumed);
        QTRY_VERIFY(m_ui.focusIs(u"playButton"_s));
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

        // From here the first provider points to the second one's address, and the refresh below
        // has to pick that up.
        m_first.setMovedTo(m_second.baseUrl());
        m_second.clearRequests();
        key(Qt::Key_Down); // the back button
        key(Qt::Key_Down); // "Refresh All Data"
        QVERIFY(m_ui.focusIs(u"refreshButton"_s));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.app()->authBloc()->serverUrl(), m_second.baseUrl().toString(), 10000);
        // Earlier messages may still be listed, so only the newest is compared; the count is
        // tested first because an empty list has no last entry.
        QTRY_VERIFY(m_ui.run(u"Notifications.toasts.count > 0 && Notifications.toasts.get(Notifications.toasts.count - 1).message === \"All Data Updated Successfully\""_s).toBool());
        // Only the address moves. The server name the viewer signed in with stays.
        QCOMPARE(m_ui.app()->authBloc()->serverName(), u"demo"_s);
        QTRY_VERIFY(m_ui.child(u"serverLine"_s));
        m_ui.shot(u"settings-moved"_s);
        // Asks a fresh AuthApi, so this checks the stored account and not just the bloc's state in
        // memory.
        QCOMPARE(orvane::AuthApi().getUser()->serverInfo->serverUrl, m_second.baseUrl().toString());
    }
};

// This test opens a window, so it needs the full GUI application.
QTEST_MAIN(TestLibraryFlow)
#include "tst_libraryflow.moc"
