// The programme guide in the application window, driven by keys only, over
// the real holders and the simulator's guide (xmltv.php) and live streams;
// and the now-and-next lines of the live channel list.

#include "core/guide/guidebloc.h"
#include "core/state/authbloc.h"
#include "providersim.h"
#include "support/simulatorwindow.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;
using orvane::GuideBloc;

class TestGuideScreen : public QObject
{
    Q_OBJECT

    orvane::testing::SimulatorWindow m_ui;

    void key(Qt::Key k) const
    {
        QTest::keyClick(m_ui.window(), k);
        QTest::qWait(30);
    }
    static QQuickItem *findItem(QQuickItem *in, const QString &name)
    {
        if (!in)
            return nullptr;
        if (in->objectName() == name && in->isVisible())
            return in;
        for (QQuickItem *c : in->childItems())
            if (QQuickItem *found = findItem(c, name))
                return found;
        return nullptr;
    }
    QQuickItem *shown(const QString &name) const { return findItem(m_ui.current(), name); }
    QString textOf(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    bool waitScreen(const QString &name) const
    {
        return QTest::qWaitFor([&] { return m_ui.screenName() == name && !m_ui.stackBusy(); }, 10000);
    }
    QObject *controller() const { return m_ui.current()->property("controller").value<QObject *>(); }
    // The guide screen of the first category, opened over the welcome screen,
    // with the keys on its grid.
    bool openGuideOnFirstCategory() const
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        if (!waitScreen(u"WelcomeScreen"_s))
            return false;
        m_ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Live/GuideScreen.qml\", { categoryId: \"1\" })"_s);
        return waitScreen(u"GuideScreen"_s)
            && QTest::qWaitFor([&] { return m_ui.focusedName() == u"guideGrid"_s; }, 5000);
    }

    // The live channels screen of the category playing the channel full
    // screen, its controls shown: the screen's controller, or null.
    QObject *playFullScreen(const QString &category, const QString &streamId) const
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        if (!waitScreen(u"WelcomeScreen"_s))
            return nullptr;
        m_ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Live/LiveChannelsScreen.qml\", { categoryId: \"%1\", playStreamId: \"%2\" })"_s
                     .arg(category, streamId));
        if (!waitScreen(u"LiveChannelsScreen"_s))
            return nullptr;
        QObject *live = controller();
        const bool playing = QTest::qWaitFor(
            [&] {
                return live->property("player").value<QObject *>() != nullptr && !live->property("busy").toBool()
                    && m_ui.current()->property("fullScreen").toBool();
            },
            15000);
        if (!playing)
            return nullptr;
        key(Qt::Key_Down); // shows the controls
        return live;
    }

private Q_SLOTS:
    void initTestCase()
    {
        orvane::testing::SimulatorWindow::Setup setup;
        setup.signIn = true;
        QVERIFY(m_ui.start(setup));
    }
    void cleanupTestCase() { m_ui.close(); }

    // Live categories → guide → Down, Right → a future programme's details →
    // Back → Left, Enter on what is on now → the channel plays full screen.
    void guideByKeys()
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QVERIFY(waitScreen(u"WelcomeScreen"_s));
        m_ui.app()->loadCategories();
        m_ui.run(u"Navigator.goNamed(\"/categories-live\")"_s);
        QVERIFY(waitScreen(u"LiveCategoriesScreen"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.current()->property("view").toString(), u"list"_s, 10000);
        m_ui.current()->forceActiveFocus();
        key(Qt::Key_Down); // into the tiles: the first category (1: channels 101 and 104)
        QTRY_COMPARE(m_ui.focusedName(), u"categoryTile"_s);
        key(Qt::Key_Up);
        for (int i = 0; i < 4 && m_ui.focusedName() != u"guideButton"_s; ++i)
            key(Qt::Key_Right);
        QCOMPARE(m_ui.focusedName(), u"guideButton"_s);
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"GuideScreen"_s));
        QObject *grid = controller();
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.app()->guideBloc()->state(), GuideBloc::GuideReady, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.current()->property("view").toString(), u"grid"_s, 10000);
        QTRY_COMPARE(m_ui.focusedName(), u"guideGrid"_s);
        QTRY_VERIFY(grid->property("focused").value<orvane::GuideProgramme>().isValid());
        QVERIFY(grid->property("focusOnNow").toBool());
        QVERIFY(shown(u"nowMarker"_s));
        QVERIFY(shown(u"guideProgramme"_s));
        m_ui.shot(u"guide-grid"_s);

        key(Qt::Key_Down);
        QCOMPARE(grid->property("row").toInt(), 1);
        key(Qt::Key_Right);
        const auto future = grid->property("focused").value<orvane::GuideProgramme>();
        QVERIFY(future.isValid());
        QVERIFY(future.start > QDateTime::currentDateTime());
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"GuideDetailsScreen"_s));
        QCOMPARE(textOf(u"detailsTitle"_s), future.title);
        QCOMPARE(textOf(u"detailsChannel"_s), u"Orvane News (second feed)"_s);
        QVERIFY(textOf(u"detailsWhen"_s).contains(future.start.toLocalTime().toString(u"HH:mm"_s)));
        QTRY_COMPARE(m_ui.focusedName(), u"backButton"_s);
        m_ui.shot(u"guide-details"_s);

        key(Qt::Key_Escape);
        QVERIFY(waitScreen(u"GuideScreen"_s));
        QTRY_COMPARE(m_ui.focusedName(), u"guideGrid"_s);
        key(Qt::Key_Left);
        QVERIFY(controller()->property("focusOnNow").toBool());
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"LiveChannelsScreen"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.current()->property("fullScreen").toBool(), 10000);
        QObject *live = controller();
        QTRY_VERIFY_WITH_TIMEOUT(live->property("player").value<QObject *>() != nullptr
                                     && !live->property("busy").toBool(), 15000);
        QCOMPARE(live->property("selectedStreamId").toString(), u"104"_s);
        QVERIFY(!live->property("failed").toBool());

        // Back: the channel list with what is on now under each channel.
        key(Qt::Key_Escape);
        QTRY_VERIFY(!m_ui.current()->property("fullScreen").toBool());
        QTRY_VERIFY(shown(u"nowLine"_s));
        QVERIFY(textOf(u"nowLine"_s).contains(u"–"_s));
        QVERIFY(textOf(u"nextLine"_s).startsWith(u"Next"_s));
        m_ui.shot(u"live-list-now-next"_s);
        key(Qt::Key_Escape);
        QVERIFY(waitScreen(u"GuideScreen"_s));
    }

    // Guide → Down to the channel with an archive (104) → Left to a past
    // programme → Enter plays it in the replay player → +10 s → Back.
    void replayByKeys()
    {
        QVERIFY(openGuideOnFirstCategory());
        QObject *grid = controller();
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.app()->guideBloc()->state(), GuideBloc::GuideReady, 15000);
        key(Qt::Key_Down);
        key(Qt::Key_Left);
        const auto past = grid->property("focused").value<orvane::GuideProgramme>();
        QVERIFY(past.isValid());
        QVERIFY(past.stop <= QDateTime::currentDateTime());
        QTRY_VERIFY(shown(u"replaySign"_s));
        QTRY_COMPARE(shown(u"replaySign"_s)->property("status").toInt(), 1); // its picture drawn (Image.Ready)
        m_ui.shot(u"guide-replay-marks"_s);
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"fullVideoScreen"_s));
        QObject *player = controller();
        QTRY_COMPARE_WITH_TIMEOUT(player->property("status").toInt(), 1, 15000); // playing
        key(Qt::Key_Down); // the controls, on Play
        QTRY_COMPARE(m_ui.focusedName(), u"playPauseButton"_s);
        QVERIFY(textOf(u"titleLine"_s).startsWith(u"Replay"_s));
        QVERIFY(textOf(u"titleLine"_s).contains(past.title));
        m_ui.shot(u"replay-player"_s);
        key(Qt::Key_Right);
        QCOMPARE(m_ui.focusedName(), u"forwardTenButton"_s);
        key(Qt::Key_Return);
        QVERIFY(m_ui.screenName() == u"fullVideoScreen"_s);
        key(Qt::Key_Escape);
        QVERIFY(waitScreen(u"GuideScreen"_s));
        QTRY_COMPARE(m_ui.focusedName(), u"guideGrid"_s);
    }

    // Live full screen on the archived channel → "Watch From Start" → the
    // programme from its beginning → "Live" → the live picture again.
    void watchFromStartAndBack()
    {
        QObject *live = playFullScreen(u"1"_s, u"104"_s);
        QVERIFY(live);
        QTRY_VERIFY(shown(u"fromStartButton"_s));
        for (int i = 0; i < 3 && m_ui.focusedName() != u"fromStartButton"_s; ++i)
            key(Qt::Key_Down);
        QCOMPARE(m_ui.focusedName(), u"fromStartButton"_s);
        m_ui.shot(u"live-overlay-from-start"_s);
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"fullVideoScreen"_s));
        QCOMPARE(live->property("player").value<QObject *>(), nullptr); // one player at a time
        QObject *player = controller();
        QTRY_COMPARE_WITH_TIMEOUT(player->property("status").toInt(), 1, 15000);
        key(Qt::Key_Down);
        QTRY_VERIFY(textOf(u"titleLine"_s).contains(u"Behind Live"_s));
        for (int i = 0; i < 8 && m_ui.focusedName() != u"liveButton"_s; ++i)
            key(i == 0 ? Qt::Key_Up : Qt::Key_Right);
        QCOMPARE(m_ui.focusedName(), u"liveButton"_s);
        m_ui.shot(u"replay-from-start"_s);
        key(Qt::Key_Return);
        QVERIFY(waitScreen(u"LiveChannelsScreen"_s));
        QTRY_VERIFY_WITH_TIMEOUT(live->property("player").value<QObject *>() != nullptr
                                     && !live->property("busy").toBool(), 15000);
        QCOMPARE(live->property("selectedStreamId").toString(), u"104"_s);
        QVERIFY(m_ui.current()->property("fullScreen").toBool());
    }

    // A channel the full guide leaves out (102: archived, no guide id) still
    // shows its short guide's programme on now in the list and offers "Watch
    // From Start" once the full guide has arrived; the channels the full
    // guide covers (101, 104) are never asked for a short guide.
    void shortGuideFillsInAfterTheFullGuide()
    {
        GuideBloc *guide = m_ui.app()->guideBloc();
        guide->start();
        guide->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!guide->updating() && guide->state() == GuideBloc::GuideReady, 20000);
        QVERIFY(guide->coveredByFullGuide(u"101"_s));
        QVERIFY(!guide->coveredByFullGuide(u"102"_s));
        m_ui.sim().clearRequests();
        // Through the items drawn, delegates included.
        const std::function<QQuickItem *(QQuickItem *, const QString &)> linesIn =
            [&](QQuickItem *in, const QString &streamId) -> QQuickItem * {
            if (in->objectName() == u"nowNextLines"_s && in->property("streamId").toString() == streamId)
                return in;
            for (QQuickItem *child : in->childItems()) {
                if (!child->isVisible())
                    continue;
                if (QQuickItem *found = linesIn(child, streamId))
                    return found;
            }
            return nullptr;
        };
        const auto nowLineOf = [&](const QString &streamId) { return linesIn(m_ui.current(), streamId); };
        // Plays the channel full screen in its category, then back to the list.
        const auto playThenList = [&](const QString &category, const QString &streamId, bool fromStart) {
            QVERIFY(playFullScreen(category, streamId));
            QTRY_VERIFY_WITH_TIMEOUT(shown(u"fromStartButton"_s) != nullptr, 5000);
            QCOMPARE(bool(shown(u"fromStartButton"_s)), fromStart);
            key(Qt::Key_Escape);
            QTRY_VERIFY(!m_ui.current()->property("fullScreen").toBool());
        };
        playThenList(u"3"_s, u"102"_s, true);
        QTRY_VERIFY_WITH_TIMEOUT(nowLineOf(u"102"_s) && nowLineOf(u"102"_s)->property("hasNow").toBool(), 5000);
        // The panel agrees with the list.
        QTRY_VERIFY(shown(u"guideList"_s));
        m_ui.shot(u"live-list-short-guide-after-full"_s);
        QCOMPARE(m_ui.sim().requests().filter(QRegularExpression(u"get_short_epg.*stream_id=102($|&)"_s)).size(), 1);

        playThenList(u"1"_s, u"104"_s, true);
        QTRY_VERIFY(nowLineOf(u"101"_s) && nowLineOf(u"101"_s)->property("hasNow").toBool());
        QTRY_VERIFY(nowLineOf(u"104"_s) && nowLineOf(u"104"_s)->property("hasNow").toBool());
        QTRY_VERIFY(shown(u"guideList"_s));
        QTest::qWait(500); // past the rows' settling
        QVERIFY(m_ui.sim().requests().filter(QRegularExpression(u"get_short_epg.*stream_id=10[14]($|&)"_s)).isEmpty());
        key(Qt::Key_Escape);
    }

    // Paging hands the rows on view to other channels with their blocks kept:
    // each row shows its own channel's programmes, none left from before.
    // (Last: it swaps the simulator's catalogue for a generated one.)
    void pagingShowsEachRowsOwnProgrammes()
    {
        m_ui.sim().generate(120);
        m_ui.sim().setGeneratedGuide(120, 2);
        GuideBloc *guide = m_ui.app()->guideBloc();
        guide->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!guide->updating() && guide->state() == GuideBloc::GuideReady, 20000);
        QVERIFY(openGuideOnFirstCategory());
        QObject *grid = controller();
        QTRY_VERIFY(grid->property("channels").value<QObject *>()->property("count").toInt() > 60);
        auto *list = m_ui.child(u"guideRows"_s);
        QVERIFY(list);
        for (int page = 1; page <= 3; ++page) {
            key(Qt::Key_PageDown);
            QTest::qWait(50);
            const qint64 from = grid->property("viewStart").toDateTime().toSecsSinceEpoch();
            const qint64 to = grid->property("viewEnd").toDateTime().toSecsSinceEpoch();
            int rows = 0, rowsWithProgrammes = 0;
            auto *content = list->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *row : content->childItems()) {
                if (row->objectName() != u"guideRow"_s || !row->isVisible())
                    continue;
                ++rows;
                const QString id = row->property("id").toString();
                QStringList expected, shownTitles;
                for (const orvane::GuideProgramme &p : guide->programmesBetween(id, from, to))
                    expected << p.title;
                QList<QQuickItem *> blocks;
                const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                    if (item->objectName() == u"guideProgramme"_s)
                        blocks << item;
                    for (QQuickItem *c : item->childItems())
                        collect(c);
                };
                collect(row);
                std::sort(blocks.begin(), blocks.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
                for (QQuickItem *block : blocks)
                    if (block->isVisible())
                        shownTitles << block->property("modelData").value<orvane::GuideProgramme>().title;
                rowsWithProgrammes += expected.isEmpty() ? 0 : 1;
                QCOMPARE(shownTitles, expected);
            }
            QVERIFY(rows >= 5);
            QVERIFY(rowsWithProgrammes >= 3);
        }
        QVERIFY(grid->property("row").toInt() >= 15);
    }
};

QTEST_MAIN(TestGuideScreen)
#include "tst_guidescreen.moc"
