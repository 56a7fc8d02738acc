/*
 * Plays colour clips through MpvVideoItem in a real window and judges the outcome by the colours
 * of grabbed pixels. One window serves nearly all tests, while init() and cleanup() give each test
 * its own player and take its item away. showItem() places an item and ties it to that player;
 * pixel() and countPixels() then read what reached the screen. Rendering runs on its own time, so
 * most picture checks poll until the expected colour appears. The graphics setup in main() has to
 * come before the application object.
 */
#include "player/graphics.h"
#include "player/mpvplayer.h"
#include "player/mpvvideoitem.h"

#include "../helpers/testmedia.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace orvane;
using orvane::test::TestMedia;

namespace {

MpvPlayer::Options quiet()
{
    // The test clips are local files.
    return {.nullAudio = true, .hwdec = QStringLiteral("no"), .allowLocalFiles = true};
}

// Wide limits, because video decoding and scaling seldom return pure colours. The three tests
// cannot overlap, so one pixel never counts as two colours.
bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }
bool isBlack(QRgb c) { return qRed(c) < 20 && qGreen(c) < 20 && qBlue(c) < 20; }

QString describe(QRgb c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

class TestMpvVideoItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!TestMedia::colours().isEmpty());
        m_window = std::make_unique<QQuickWindow>();
        // Dark green passes none of the colour tests above, so bare window can be told apart from
        // a black picture.
        m_window->setColor(Qt::darkGreen);
        m_window->resize(400, 400);
        m_window->show();
        // Nothing can be drawn or grabbed reliably before the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void init()
    {
        m_player = std::make_unique<MpvPlayer>(quiet());
    }

    void cleanup()
    {
        // The item goes first, while the player it draws from still exists.
        m_item.reset();
        m_player.reset();
    }

    // QtTest runs the slots in the order they are declared, so a wrong renderer is reported here,
    // before the picture tests fail because of it.
    void drawsWithOpenGL()
    {
        QVERIFY2(player::isOpenGLRenderer(m_window.get()), "the scene graph is not OpenGL");
        QVERIFY(!player::isSoftwareRenderer(m_window.get()));
    }

    void pictureReachesTheWindow()
    {
        // The box covers x 40 to 360 and y 60 to 240. Its middle is at y 150, so y 100 lies in the
        // upper half and y 200 in the lower.
        showItem(QRectF(40, 60, 320, 180));
        // Connected before open(), so that the first frame cannot slip by unnoticed.
        QSignalSpy first(m_item.get(), &MpvVideoItem::firstFrameRendered);
        m_player->open(TestMedia::colours(), false);
        QVERIFY(first.wait(5000));
        // Upper half red, lower half blue: the picture is upright.
        QTRY_VERIFY_WITH_TIMEOUT(isRed(pixel(200, 100)), 2000);
        QVERIFY2(isBlue(pixel(200, 200)), qPrintable(describe(pixel(200, 200))));
        // Five pixels inside two opposite corners, which shows that the picture fills the whole
        // box.
        QVERIFY(isRed(pixel(45, 65)));
        QVERIFY(isBlue(pixel(355, 235)));
    }

    void fillModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("bandsBlack");
        QTest::newRow("stretch") << int(MpvVideoItem::Stretch) << false;
        QTest::newRow("fit") << int(MpvVideoItem::Fit) << true;
    }

    void fillModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, bandsBlack);
        // In this square of 320 a fitted 16:9 picture is 180 high, leaving bands of (320 - 180) /
        // 2 = 70. It spans y 110 to 290, so y 60 and 340 fall in the bands, while y 150 and 250
        // are inside the picture in both modes.
        showItem(QRectF(40, 40, 320, 320));
        m_item->setFillMode(MpvVideoItem::FillMode(mode));
        QSignalSpy first(m_item.get(), &MpvVideoItem::firstFrameRendered);
        m_player->open(TestMedia::colours(), false);
        QVERIFY(first.wait(5000));
        // A 16:9 picture in a square: fitted, it leaves black bands above
        // and below, centred; stretched, it covers the whole box.
        QTRY_VERIFY_WITH_TIMEOUT(isRed(pixel(200, 150)), 2000);
        QVERIFY(isBlue(pixel(200, 250)));
        if (bandsBlack) {
            QVERIFY2(isBlack(pixel(200, 60)), qPrintable(describe(pixel(200, 60))));
            QVERIFY2(isBlack(pixel(200, 340)), qPrintable(describe(pixel(200, 340))));
        } else {
            // Stretched, the upper half reaches from y 40 to 200 and the lower from 200 to 360, so
            // the same two points show red and blue.
            QVERIFY2(isRed(pixel(200, 60)), qPrintable(describe(pixel(200, 60))));
            QVERIFY2(isBlue(pixel(200, 340)), qPrintable(describe(pixel(200, 340))));
        }
    }

    void subtitlesOnATranslucentBox()
    {
        showItem(QRectF(40, 60, 320, 180));
        // waitFor() keeps the event loop running until the open has finished, then hands over its
        // result.
        QVERIFY(QCoro::waitFor(m_player->openAsync(TestMedia::colours(), true)));
        QCOMPARE(m_player->subtitleTrackList().size(), 3);
        m_player->setSubtitleTrack(QStringLiteral("no"));
        // Starts from a plain blue area, so that the white and dark pixels counted later can only
        // come from the subtitle.
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(pixel(200, 215)), 3000);
        // The list begins with the "auto" and "no" entries, so index 2 is the clip's own subtitle
        // track.
        m_player->setSubtitleTrack(m_player->subtitleTrackList().at(2).id);
        // Bottom centre: white letters on black at 0xAA over the blue.
        QTRY_VERIFY_WITH_TIMEOUT(countPixels(QRect(60, 160, 280, 75), [](QRgb c) {
                                     return qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) > 220;
                                 }) > 20,
                                 3000);
        // Black at 0xAA (170 of 255) lets a third of the blue through: 255 * 85 / 255 = 85, the
        // middle of the range accepted here. An opaque box would give 0 and a missing one about
        // 255.
        const int box = countPixels(QRect(60, 160, 280, 75), [](QRgb c) {
            return qRed(c) < 30 && qGreen(c) < 30 && qBlue(c) > 60 && qBlue(c) < 110;
        });
        // More than 100 such pixels are asked for, so that the soft edges of the letters are not
        // taken for a box.
        QVERIFY2(box > 100, qPrintable(QString::number(box)));
        // Left and right ends of the bottom edge stay clear of the box.
        QVERIFY(isBlue(pixel(45, 230)));
        QVERIFY(isBlue(pixel(355, 230)));
    }

    void itemAddedAfterTheOpen()
    {
        // The live preview opens and waits for a picture size before any
        // item exists; the item then takes over the running player.
        QVERIFY(QCoro::waitFor(m_player->openAsync(TestMedia::colours(), false)));
        QTRY_COMPARE_WITH_TIMEOUT(m_player->videoWidth(), 320, 3000);
        showItem(QRectF(40, 60, 320, 180));
        QTRY_VERIFY_WITH_TIMEOUT(isRed(pixel(200, 100)), 5000);
        QVERIFY(isBlue(pixel(200, 200)));
    }

    void newItemForARunningPlayer()
    {
        showItem(QRectF(40, 60, 320, 180));
        QVERIFY(QCoro::waitFor(m_player->openAsync(TestMedia::colours(), true)));
        QTRY_VERIFY_WITH_TIMEOUT(isRed(pixel(200, 100)), 5000);
        // Destroyed while it renders; a new one shows the same player.
        m_item.reset();
        // With the item gone the window's own green is back. The player must go on playing without
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!isRed(pixel(200, 100)), 2000);
        QVERIFY(m_player->isPlaying());
        showItem(QRectF(40, 60, 320, 180));
        QTRY_VERIFY_WITH_TIMEOUT(isRed(pixel(200, 100)), 5000);
        // Two items on one player: the second waits for the first to go.
        auto second = std::make_unique<MpvVideoItem>(m_window->contentItem());
        // Small and in the corner, clear of the first item's box.
        second->setPosition({0, 0});
        second->setSize({40, 40});
        second->setPlayer(m_player.get());
        // Gives the second item time to try for the player while the first still has it.
        QTest::qWait(200);
        m_item.reset();
        // Either outcome passes: the second item drew a frame, or the short clip stopped before
        // its turn came. The message tells the two apart when neither happens in time.
        QTRY_VERIFY2_WITH_TIMEOUT(second->renderedFrames() > 0 || !m_player->isPlaying(),
                                  qPrintable(QStringLiteral("frames %1 position %2 completed %3")
                                                 .arg(second->renderedFrames())
                                                 .arg(m_player->position())
                                                 .arg(m_player->isCompleted())),
                                  5000);
        second.reset();
    }

    void playerReleasedWhileDrawn()
    {
        showItem(QRectF(40, 60, 320, 180));
        QVERIFY(QCoro::waitFor(m_player->openAsync(TestMedia::colours(), true)));
        QTRY_VERIFY_WITH_TIMEOUT(isRed(pixel(200, 100)), 5000);
        m_player->release();
        // Releasing blanks the picture although the item and the player object both still exist.
        QTRY_VERIFY_WITH_TIMEOUT(isBlack(pixel(200, 100)), 3000);
        m_player.reset();
        QTRY_VERIFY_WITH_TIMEOUT(isBlack(pixel(200, 200)), 3000);
        // The item does not own its player, so it has to forget the pointer once the player is
        // destroyed, or the next frame would use freed memory.
        QVERIFY(m_item->player() == nullptr);
    }

    // Has no checks of its own: it passes if nothing crashes. The two waits let late events of the
    // cancelled open arrive, first with the item still there and then without it.
    void releaseWhileOpeningWithAnItem()
    {
        showItem(QRectF(40, 60, 320, 180));
        m_player->open(TestMedia::colours(), true);
        m_player->release();
        QTest::qWait(100);
        m_item.reset();
        QTest::qWait(50);
    }

    void pausesInTheBackground()
    {
        showItem(QRectF(40, 60, 320, 180));
        QVERIFY(QCoro::waitFor(m_player->openAsync(TestMedia::colours(), true)));
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying(), 3000);
        // What the platform reports when the application is sent to the background.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
        // Only the signal was raised and the window is still visible, so the pause comes from the
        // application's state.
        QTRY_VERIFY_WITH_TIMEOUT(!m_player->isPlaying(), 2000);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        // A fixed wait, since the point is that playback does not start again by itself.
        QTest::qWait(200);
        QVERIFY(!m_player->isPlaying());
    }

    // A desktop never reports the application in the background: hiding or
    // minimising the window pauses instead, and showing it again resumes nothing.
    void pausesWhenTheWindowIsHidden()
    {
        // A window of its own, so that hiding it leaves the shared one visible for the other
        // tests.
        auto window = std::make_unique<QQuickWindow>();
        window->resize(320, 180);
        // Owned by the window's content item, so it is deleted with the window and needs no delete
        // here.
        auto *item = new MpvVideoItem(window->contentItem());
        item->setSize({320, 180});
        item->setPlayer(m_player.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(QCoro::waitFor(m_player->openAsync(TestMedia::colours(), true)));
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying(), 3000);
        window->hide();
        QTRY_VERIFY_WITH_TIMEOUT(!m_player->isPlaying(), 2000);
        // Paused, not at the end of the 3-second clip.
        QVERIFY(!m_player->isCompleted());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(200);
        QVERIFY(!m_player->isPlaying());
        // Released while the window and its item are still alive; both are destroyed at the end of
        // this function, before cleanup() destroys the player.
        m_player->release();
        QTest::qWait(50);
    }

    void windowClosedWhileDrawing()
    {
        auto window = std::make_unique<QQuickWindow>();
        window->resize(320, 180);
        // This pointer dangles once the window is reset below and must not be used after that.
        auto *item = new MpvVideoItem(window->contentItem());
        item->setSize({320, 180});
        item->setPlayer(m_player.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QSignalSpy first(item, &MpvVideoItem::firstFrameRendered);
        m_player->open(TestMedia::colours(), true);
        // A frame has been drawn, so the window is closed with rendering resources really in use.
        QVERIFY(first.wait(5000));
        // Takes the scene graph and then the item with it. libmpv drops the
        // video track of a context freed in use (this clip has nothing else,
        // so it ends); the player itself stays usable.
        window.reset();
        QVERIFY(!m_player->isReleased());
        showItem(QRectF(40, 60, 320, 180));
        // Opening again on the same player, now in the shared window, shows that losing its first
        // window did not harm it.
        QVERIFY(QCoro::waitFor(m_player->openAsync(TestMedia::colours(), true)));
        QTRY_VERIFY_WITH_TIMEOUT(isRed(pixel(200, 100)), 5000);
    }

    void usableFromQml()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The firstAudio binding reads entry 0 before any clip is open, so the track list must
        // already hold "auto" by then. The aliases let the test reach the player from C++.
        component.setData(R"(
            import QtQuick
            import Orvane.Player
            Item {
                width: 320; height: 180
                property alias player: player
                property alias video: video
                property string firstAudio: player.audioTracks[0].id
                property int fill: video.fillMode
                MpvPlayer { id: player; allowLocalFiles: true }
                MpvVideoItem { id: video; anchors.fill: parent; player: player; fillMode: MpvVideoItem.Fit }
                WakeLock { active: true }
            })",
                          QUrl());
        // create() hands the object to its caller. The engine is declared earlier and therefore
        // outlives it.
        std::unique_ptr<QObject> root{component.create()};
        QVERIFY2(root, qPrintable(component.errorString()));
        QCOMPARE(root->property("firstAudio").toString(), QStringLiteral("auto"));
        QCOMPARE(root->property("fill").toInt(), int(MpvVideoItem::Fit));
        auto *qmlPlayer = root->property("player").value<MpvPlayer *>();
        QVERIFY(qmlPlayer);
        auto *rootItem = qobject_cast<QQuickItem *>(root.get());
        // This sets only the visual parent, so the item is drawn in the shared window while root
        // still owns it.
        rootItem->setParentItem(m_window->contentItem());
        // The same place and size as the box used by showItem() above, so (200, 100) is again in
        // the red half.
        rootItem->setPosition({40, 60});
        // Called by name through the meta-object, as QML would, which fails if open() is not
        // exposed with exactly these argument types.
        QVERIFY(QMetaObject::invokeMethod(qmlPlayer, "open", Q_ARG(QString, TestMedia::colours()),
                                          Q_ARG(bool, true)));
        QTRY_VERIFY_WITH_TIMEOUT(qmlPlayer->isPlaying(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(isRed(pixel(200, 100)), 5000);
        // Stops the player before the tree with its player, item and wake lock is destroyed.
        QVERIFY(QMetaObject::invokeMethod(qmlPlayer, "release"));
        root.reset();
    }

private:
    // Any earlier item is destroyed by the assignment, before setPlayer() ties the new one to the
    // player, so the two never compete for it.
    void showItem(const QRectF &rect)
    {
        m_item = std::make_unique<MpvVideoItem>(m_window->contentItem());
        m_item->setPosition(rect.topLeft());
        m_item->setSize(rect.size());
        m_item->setPlayer(m_player.get());
    }

    // Takes window coordinates and scales them to the grabbed image: at a ratio of 2, (200, 100)
    // reads (400, 200). Each call grabs anew, which is what lets the polling macros see later
    // frames.
    QRgb pixel(int x, int y)
    {
        const QImage image = m_window->grabWindow();
        const qreal ratio = image.devicePixelRatio();
        return image.pixel(int(x * ratio), int(y * ratio));
    }

    // Counts over a single grab, so all pixels belong to the same frame. Both edges are included:
    // QRect(60, 160, 280, 75) covers x 60 to 339 and y 160 to 234.
    template<typename Pred>
    int countPixels(const QRect &rect, Pred pred)
    {
        const QImage image = m_window->grabWindow();
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += pred(image.pixel(x, y)) ? 1 : 0;
        return count;
    }

    // Declared first and so destroyed last, after any item that still sits in its content item.
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<MpvPlayer> m_player;
    std::unique_ptr<MpvVideoItem> m_item;
};

// Pulls in the statically linked QML plugin, without which usableFromQml() could not resolve its
// Orvane.Player import.
Q_IMPORT_QML_PLUGIN(Orvane_PlayerPlugin)

int main(int argc, char *argv[])
{
    // Comes first because Qt takes up some graphics settings only while the application object is
    // being created.
    player::prepareGraphics();
    QGuiApplication app(argc, argv);
    // Created after the application, so its window is gone before the application is.
    TestMpvVideoItem test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mpvvideoitem.moc"
