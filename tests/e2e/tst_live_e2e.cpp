// Live TV end to end in the application window, by keys only, against the
// provider simulator: home, "LIVE TV", a category, a channel whose picture
// reaches the preview and whose guide shows, full-screen mode, Right to the
// next channel, Escape back to the list and to the categories. A dead channel
// ends in the failure view. With ORVANE_SHOTS=DIR set, every view is
// saved there as a PNG for a look.

#include "core/api/localeapi.h"
#include "core/models/usermodel.h"
#include "core/state/catybloc.h"
#include "core/store/keyvaluestore.h"
#include "ui/live/livechannelscontroller.h"
#include "providersim.h"
#include "support/simulatorwindow.h"
#include "ui/live/streamplayercontroller.h"
#include "ui/playback/fullvideocontroller.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include <memory>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;

class TestLiveE2e : public QObject
{
    Q_OBJECT

    orvane::testing::SimulatorWindow m_ui;
    orvane::sim::ProviderSim &m_sim = m_ui.sim();

    void key(int k) { QTest::keyClick(m_ui.window(), Qt::Key(k)); }
    orvane::LiveChannelsController *controller(QQuickItem *screen) const
    {
        return screen->property("controller").value<orvane::LiveChannelsController *>();
    }
    QQuickItem *playerPage(QQuickItem *screen) const { return screen->property("playerPage").value<QQuickItem *>(); }
    bool playing(QQuickItem *screen) const
    {
        QQuickItem *page = playerPage(screen);
        return page && page->property("playing").toBool();
    }
    bool visibleText(QQuickItem *root, const QString &text) const
    {
        const auto items = root->findChildren<QQuickItem *>();
        return std::any_of(items.cbegin(), items.cend(), [&](QQuickItem *item) {
            return item->isVisible() && item->property("text").toString() == text;
        });
    }
    // The picture inside an item: many colours, mostly not black (the test
    // channels show colour bars and patterns).
    bool showsPicture(QQuickItem *item)
    {
        const QImage shot = m_ui.window()->grabWindow();
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QSet<QRgb> colours;
        int bright = 0, total = 0;
        for (int y = int(box.top()) + 4; y < int(box.bottom()) - 4; y += 6) {
            for (int x = int(box.left()) + 4; x < int(box.right()) - 4; x += 6) {
                const QRgb pixel = shot.pixel(x, y);
                colours.insert(pixel & 0xF0F0F0);
                bright += qGray(pixel) > 40;
                ++total;
            }
        }
        return total > 0 && colours.size() >= 8 && bright * 2 > total;
    }
    // Home → "LIVE TV" → the category at index → its channels screen.
    QQuickItem *openCategory(int downPresses)
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        // The card opens its section once the categories are in.
        if (!QTest::qWaitFor([&] { return m_ui.current() && m_ui.current()->objectName() == u"WelcomeScreen"_s
                                       && m_ui.focusedName() == u"liveCard"_s
                                       && m_ui.window()->activeFocusItem()->property("selectable").toBool(); }, 10000)) {
            qWarning() << "home not focused:" << (m_ui.current() ? m_ui.current()->objectName() : QString()) << m_ui.focusedName();
            return nullptr;
        }
        key(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return m_ui.current() && m_ui.current()->objectName() == u"LiveCategoriesScreen"_s
                                       && m_ui.current()->property("view").toString() == u"list"_s
                                       && !m_ui.stack()->property("busy").toBool(); }, 10000)) {
            qWarning() << "no categories:" << (m_ui.current() ? m_ui.current()->objectName() : QString());
            return nullptr;
        }
        for (int i = 0; i < downPresses; ++i) {
            key(Qt::Key_Down);
            QTest::qWait(50);
        }
        if (!QTest::qWaitFor([&] { return m_ui.focusedName() == u"categoryTile"_s; }, 5000)) {
            qWarning() << "no category focused:" << m_ui.focusedName();
            return nullptr;
        }
        key(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return m_ui.current() && m_ui.current()->objectName() == u"LiveChannelsScreen"_s
                                       && m_ui.current()->property("view").toString() == u"list"_s
                                       && !m_ui.stack()->property("busy").toBool(); }, 10000)) {
            qWarning() << "no channels:" << (m_ui.current() ? m_ui.current()->objectName() : QString())
                       << (m_ui.current() ? m_ui.current()->property("view").toString() : QString());
            return nullptr;
        }
        return m_ui.current();
    }
    // Whether the focus is in the screen's top bar (above the channel area).
    bool focusInBar(QQuickItem *screen) const
    {
        QQuickItem *focused = m_ui.window()->activeFocusItem();
        auto *area = screen->findChild<QQuickItem *>(u"channelList"_s);
        return focused && area && focused->mapToScene({0, 0}).y() < area->mapToScene({0, 0}).y() - 1;
    }
    // The first card of the grid by arrows.
    bool focusFirstCard()
    {
        for (int i = 0; i < 3 && m_ui.focusedName() != u"channelCard"_s; ++i) {
            key(Qt::Key_Down);
            QTest::qWait(50);
        }
        return QTest::qWaitFor([&] { return m_ui.focusedName() == u"channelCard"_s; }, 3000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ui.start({.signIn = true}));
        m_ui.app()->liveCatyBloc()->getLiveCategories();
    }
    void cleanupTestCase() { m_ui.close(); }

    void watchZapAndLeave()
    {
        QQuickItem *screen = openCategory(1); // "News & Info": 101, 104
        QVERIFY(screen);
        auto *live = controller(screen);
        QVERIFY(live);
        QTRY_VERIFY(visibleText(screen, u"Live Channels"_s));
        QVERIFY(focusFirstCard());
        m_ui.shot(u"1-grid"_s);

        key(Qt::Key_Return);
        QTRY_VERIFY(live->hasSelection());
        QCOMPARE(live->selectedStreamId(), u"101"_s);
        QTRY_VERIFY(visibleText(screen, u"Connecting..."_s));
        m_ui.shot(u"2-connecting"_s);
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen), 10000);
        auto *box = screen->findChild<QQuickItem *>(u"playerBox"_s);
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(box), 5000);
        QVERIFY(visibleText(screen, u"Program Guide"_s));
        QVERIFY(visibleText(screen, u"Currently Watching"_s));
        auto *guide = screen->findChild<QQuickItem *>(u"guideList"_s);
        // 101 is covered by the full guide once it has arrived (until then its
        // short guide of 5): the panel lists what is on now with those around it.
        QTRY_VERIFY_WITH_TIMEOUT(guide && guide->isVisible() && guide->property("count").toInt() >= 5, 5000);
        QTRY_VERIFY(visibleText(screen, u"Live"_s));
        QCOMPARE(m_ui.focusedName(), u"channelCard"_s); // the picked card, now a row of the list
        m_ui.shot(u"3-list-preview"_s);

        key(Qt::Key_Return);
        QTRY_VERIFY(live->fullScreen());
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen), 3000);
        QTRY_COMPARE(box->width(), qreal(m_ui.window()->width()));
        QTRY_VERIFY(screen->findChild<QQuickItem *>(u"controlsOverlay"_s)->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(box), 5000);
        m_ui.shot(u"4-full-screen"_s);

        key(Qt::Key_Right);
        QTRY_COMPARE(live->selectedStreamId(), u"104"_s);
        QVERIFY(live->fullScreen());
        QTRY_VERIFY_WITH_TIMEOUT(!live->isBusy() && playing(screen), 10000);
        QVERIFY(live->player());
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(box), 5000);
        m_ui.shot(u"5-full-screen-next"_s);

        key(Qt::Key_Escape);
        QTRY_VERIFY(!live->fullScreen());
        QTRY_VERIFY(screen->findChild<QQuickItem *>(u"channelList"_s)->isVisible());
        QVERIFY(live->player()); // the preview plays on
        QPointer<orvane::MpvPlayer> player = live->player();
        key(Qt::Key_Escape);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"LiveCategoriesScreen"_s);
        QTRY_VERIFY(!player || player->isReleased());
    }

    // A channel that never sends a picture (nor any byte: its open never
    // completes): connecting, then the failure view.
    void deadChannelFails()
    {
        orvane::LiveChannelsController::setDefaultTimings(
            {.settleMs = 150, .pictureTimeoutMs = 2000, .startDelayMs = 300, .openTimeoutMs = 2000});
        orvane::StreamPlayerController::setDefaultTimings({.connectionTimeoutMs = 2000, .videoCheckMs = 500, .hideMs = 5000});
        QQuickItem *screen = openCategory(2); // the fourth tile, "Test Signals": 199 first
        QVERIFY(screen);
        auto *live = controller(screen);
        QVERIFY(focusFirstCard());
        key(Qt::Key_Return);
        QTRY_COMPARE(live->selectedStreamId(), u"199"_s);
        QTRY_VERIFY(!live->isBusy());
        QVERIFY(live->isFailed());
        QTRY_VERIFY(visibleText(screen, u"Failed To Open Stream"_s));
        m_ui.shot(u"6-failed"_s);
        QVERIFY(visibleText(screen, u"No Program Guide Available"_s) || visibleText(screen, u"Program Guide"_s));
        key(Qt::Key_Escape);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"LiveCategoriesScreen"_s);
        orvane::LiveChannelsController::setDefaultTimings({});
        orvane::StreamPlayerController::setDefaultTimings({});
    }

    // A channel marked on the live screen plays from the favourites, full
    // screen and flagged live; Back returns to the favourites.
    void favouriteChannelPlaysFromFavourites()
    {
        QQuickItem *screen = openCategory(1); // "News & Info": 101 first
        QVERIFY(screen);
        auto *live = controller(screen);
        QVERIFY(focusFirstCard());
        key(Qt::Key_Return);
        QTRY_COMPARE(live->selectedStreamId(), u"101"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!live->isBusy(), 10000);
        QTRY_VERIFY(screen->findChild<QQuickItem *>(u"favoriteButton"_s)->isVisible());
        // Up from the previewed row into the top bar, then along it to the heart.
        for (int i = 0; i < 4 && !focusInBar(screen); ++i)
            key(Qt::Key_Up);
        for (int i = 0; i < 6 && m_ui.focusedName() != u"favoriteButton"_s; ++i)
            key(Qt::Key_Right);
        for (int i = 0; i < 6 && m_ui.focusedName() != u"favoriteButton"_s; ++i)
            key(Qt::Key_Left);
        QCOMPARE(m_ui.focusedName(), u"favoriteButton"_s);
        key(Qt::Key_Return);
        QTRY_VERIFY(live->isFavorite());
        QCOMPARE(m_ui.app()->favoritesCubit()->state().lives.size(), 1);
        key(Qt::Key_Escape);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"LiveCategoriesScreen"_s);

        // Home → Favourites (level with the series card) → the channel.
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"WelcomeScreen"_s && m_ui.focusedName() == u"liveCard"_s);
        QTRY_VERIFY(!m_ui.stack()->property("busy").toBool());
        for (int i = 0; i < 3; ++i) {
            key(Qt::Key_Right);
            QTest::qWait(50);
        }
        QTRY_COMPARE(m_ui.focusedName(), u"favouritesCard"_s);
        key(Qt::Key_Return);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"FavouriteScreen"_s);
        QTRY_VERIFY(!m_ui.stack()->property("busy").toBool());
        QQuickItem *favourites = m_ui.current();
        // Down to the tab row (a tab becomes current with the focus), Left to
        // "Live", Down into its grid.
        for (int i = 0; i < 4 && !m_ui.focusIs(u"tabRow"_s); ++i) {
            key(Qt::Key_Down);
            QTest::qWait(50);
        }
        QVERIFY(m_ui.focusIs(u"tabRow"_s));
        for (int i = 0; i < 3 && favourites->property("currentTab").toInt() != 0; ++i) {
            key(Qt::Key_Left);
            QTest::qWait(50);
        }
        QCOMPARE(favourites->property("currentTab").toInt(), 0);
        key(Qt::Key_Down);
        QTRY_VERIFY(m_ui.focusIs(u"liveGrid"_s));
        key(Qt::Key_Return);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"fullVideoScreen"_s);
        QQuickItem *player = m_ui.current();
        QVERIFY(player->property("live").toBool());
        QVERIFY(player->property("address").toString().endsWith(u"/101"_s));
        auto *playing = player->property("controller").value<QObject *>();
        QVERIFY(playing);
        QTRY_COMPARE_WITH_TIMEOUT(playing->property("status").toInt(), int(orvane::FullVideoController::Playing), 10000);
        m_ui.shot(u"7-favourite-full-screen"_s);
        QTRY_VERIFY(!m_ui.stack()->property("busy").toBool());
        key(Qt::Key_Escape);
        QTRY_COMPARE(m_ui.current(), favourites);
    }

};

QTEST_MAIN(TestLiveE2e)
#include "tst_live_e2e.moc"
