// The full-screen player opened with a programme from the simulator's archive, as
// the guide opens it: "Replay" with the programme and channel in the title line, the
// seek bar over the programme's length; an address the archive refuses shows the
// replay failure and one warning line without the password; Back returns.

#include "core/replay/replayaddress.h"
#include "ui/playback/fullvideocontroller.h"
#include "ui/playback/moviecontrolscontroller.h"
#include "providersim.h"
#include "support/appwindow.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;
using orvane::FullVideoController;
using orvane::ReplayAddress;
using orvane::sim::ProviderSim;

// One simulator and one window serve all the tests, so a test has to leave the stack as it found
// it: pushReplay goes one level deeper and backReturns comes back up to the opener item.
class TestReplayScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ProviderSim m_sim;
    orvane::testing::AppWindow m_ui;

    // Passes the simulator's zone id because the address spells the start in the provider's local
    // time: 20:00 UTC on a winter day is written 21-00 for Paris.
    QString archive(int streamId, const QDateTime &start, const QDateTime &stop) const
    {
        return ReplayAddress::archiveUrl(m_sim.baseUrl().toString(), u"demo"_s, u"demo"_s, QString::number(streamId),
                                         start, stop, QString::fromUtf8(m_sim.timeZone().id()));
    }

    // Returns the new player screen, or null when the stack has not grown by exactly one within 5
    // s or its top item is not fullVideoScreen. The address is taken as given, so its times need
    // not agree with the start and stop set here.
    QQuickItem *pushReplay(const QString &address, const QString &title, const QString &channel, int length)
    {
        const int depth = m_ui.stack()->property("depth").toInt();
        // The guide's own request: the programme of that length, ending now.
        orvane::ReplayRequest replay;
        replay.url = address;
        replay.title = title;
        replay.channelName = channel;
        replay.stop = QDateTime::currentDateTimeUtc();
        // Derived from the same clock reading as stop, so the span is exactly length seconds; the
        // seek bar's 1800 comes from here.
        replay.start = replay.stop.addSecs(-length);
        // The expression run below is plain text, so the request has to be reachable from QML
        // under a name.
        m_ui.engine()->rootContext()->setContextProperty(u"testReplay"_s, QVariant::fromValue(replay));
        m_ui.run(u"Playing.play(PlaybackRequests.replay(testReplay))"_s);
        if (!QTest::qWaitFor([&] { return m_ui.stack()->property("depth").toInt() == depth + 1; }, 5000))
            return nullptr;
        QQuickItem *screen = m_ui.current();
        return screen && screen->objectName() == u"fullVideoScreen"_s ? screen : nullptr;
    }
    // Gives null when the property is absent or holds another type.
    static FullVideoController *controllerOf(QQuickItem *screen)
    {
        return screen->property("controller").value<FullVideoController *>();
    }
    // Waits until the opener is on top and the stack's transition is over, so that the next push
    // starts from a settled stack. The depth check then proves that Escape removed exactly one
    // level.
    bool backReturns()
    {
        const int depth = m_ui.stack()->property("depth").toInt();
        QTest::keyClick(m_ui.window(), Qt::Key_Escape);
        return QTest::qWaitFor([&] { return m_ui.screenName() == u"opener"_s && !m_ui.stackBusy(); }, 5000)
            && m_ui.stack()->property("depth").toInt() == depth - 1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("ORVANE_PLAYER_NULL_AUDIO", "1");
        QVERIFY(m_sim.start(0));
        // With a zone other than UTC the zone given to archive() matters: an address written in
        // UTC would be one or two hours off.
        QVERIFY(m_sim.setTimeZone("Europe/Paris"));
        QVERIFY(m_ui.open(m_dir.path(), m_sim.baseUrl()));
        // A bare item forms the bottom of the stack; backReturns recognises it by its object name.
        m_ui.run(u"Navigator.stack.push(Qt.createQmlObject('import QtQuick; Item { objectName: \\\"opener\\\" }', "
            "Navigator.stack), {}, StackView.Immediate)"_s);
        QTRY_COMPARE(m_ui.stack()->property("depth").toInt(), 1);
        // Ten minutes, longer than the waits in these tests, so the controls do not hide while
        // they are being read.
        m_ui.run(u"PlayerTimings.hideIntervalMs = 600000"_s);
    }

    void cleanupTestCase() { m_ui.close(); }

    void playsWithTitleLineAndProgrammeSeekBar()
    {
        // Two hours back and 30 minutes long, so the programme ended 90 minutes ago and lies
        // within the archive.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
        QQuickItem *screen = pushReplay(archive(ProviderSim::kArchiveId, start, start.addSecs(1800)),
                                        u"Evening News"_s, u"Orvane News (second feed)"_s, 1800);
        QVERIFY(screen);
        FullVideoController *controller = controllerOf(screen);
        QVERIFY(controller);
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), FullVideoController::Playing, 15000);

        QQuickItem *title = nullptr;
        // The lookup is part of the polled condition, so each try searches again until the item
        // exists.
        QTRY_VERIFY((title = m_ui.child(u"titleLine"_s)));
        QCOMPARE(title->property("text").toString(), u"Replay  ·  Evening News  ·  Orvane News (second feed)"_s);
        QVERIFY(title->isVisible());
        auto *overlay = screen->findChild<QQuickItem *>(u"playerMovieControls"_s);
        QVERIFY(overlay);
        auto *controls = overlay->property("controls").value<orvane::MovieControlsController *>();
        QVERIFY(controls);
        // The maximum below is compared once without polling, so the slider has to be ready first.
        QTRY_VERIFY(controls->sliderEnabled());
        QCOMPARE(controls->sliderMaximum(), 1800.0);
        QTRY_COMPARE(controls->durationText(), u"30:00"_s);
        m_ui.shot(u"replay-playing"_s);
        QVERIFY(backReturns());
    }

    void refusedAddressShowsTheReplayFailure_data()
    {
        QTest::addColumn<qint64>("startFromNow");
        QTest::addColumn<bool>("malformed");
        QTest::newRow("404: outside the window") << -5 * 24 * 3600LL << false;
        // An hour ago is a start the archive would accept, so the replaced segment alone causes
        // this refusal.
        QTest::newRow("400: a start the provider cannot read") << -3600LL << true;
    }
    void refusedAddressShowsTheReplayFailure()
    {
        QFETCH(qint64, startFromNow);
        QFETCH(bool, malformed);
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(startFromNow);
        QString address = archive(ProviderSim::kArchiveId, start, start.addSecs(1800));
        // Swaps only the start segment, such as /2024-03-30:21-00/, for a word; the length of 30
        // minutes before it stays and still shows in the warning.
        if (malformed)
            address.replace(QRegularExpression(u"/\\d{4}-\\d{2}-\\d{2}:\\d{2}-\\d{2}/"_s), u"/yesterday/"_s);
        // Has to be registered before the push that triggers the warning. QTest also fails the
        // test if no such message arrives, so this proves that the line is logged, with stars in
        // place of user and password.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^Replay Not Available: http://127\\.0\\.0\\.1:\\d+/timeshift/\\*\\*\\*/\\*\\*\\*/30/"_s));
        QQuickItem *screen = pushReplay(address, u"Old News"_s, u"Orvane News"_s, 1800);
        QVERIFY(screen);
        FullVideoController *controller = controllerOf(screen);
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), FullVideoController::Failed, 20000);
        QQuickItem *failed = m_ui.child(u"failedView"_s);
        QVERIFY(failed && failed->isVisible());
        QQuickItem *text = m_ui.child(u"failedText"_s);
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), u"This Programme Is Not Available For Replay"_s);
        m_ui.shot(u"replay-failed"_s);
        QVERIFY(backReturns());
    }
};

QTEST_MAIN(TestReplayScreen)
#include "tst_replayscreen.moc"
