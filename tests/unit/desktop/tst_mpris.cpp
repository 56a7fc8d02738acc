// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's media controls over the session bus, driven from outside by
// gdbus as a desktop shell or a remote app would: a movie in the full-screen
// player and a channel in the live player, both from the provider simulator.
// Runs under dbus-run-session (a private session bus).

#include "desktop/mprisservice.h"
#include "player/mpvplayer.h"
#include "providersim.h"
#include "support/appwindow.h"
#include "ui/playback/fullvideocontroller.h"
#include "ui/live/livechannelscontroller.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;
using orvane::sim::ProviderSim;

// The tests share one simulator, one window and one service, and depend on their order: the
// stopped state is read before anything has played, and the movie test ends by closing its player,
// so the live test starts from the opener screen again.
class TestMpris : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ProviderSim m_sim;
    orvane::testing::AppWindow m_ui;
    // Made in initTestCase(), once the application names are set and the window exists, and not
    // together with the other members.
    std::unique_ptr<orvane::MprisService> m_mpris;

    // One gdbus call against our name; its printed answer. The event loop
    // runs meanwhile: the answer comes from this process.
    QString gdbus(const QStringList &arguments)
    {
        QProcess process;
        process.start(u"gdbus"_s, QStringList{u"call"_s, u"--session"_s, u"--dest"_s, m_mpris->serviceName(),
                                             u"--object-path"_s, orvane::MprisService::kObjectPath}
                                      + arguments);
        // QProcess::waitForFinished() would not do: it blocks this thread, and the service could
        // not answer the call it waits for. If time runs out, the QProcess destructor kills the
        // child.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000))
            return u"gdbus timed out"_s;
        const QString error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        // Error output comes back with a prefix, so a failed call can't be mistaken for an
        // expected answer.
        return error.isEmpty() ? QString::fromUtf8(process.readAllStandardOutput()).trimmed() : u"error: "_s + error;
    }
    QString get(const QString &interface, const QString &property)
    {
        // Get returns a variant, which gdbus prints inside a tuple: a string reads (<'Playing'>,)
        // and a boolean (<true>,). The tests compare with that exact text.
        return gdbus({u"--method"_s, u"org.freedesktop.DBus.Properties.Get"_s, interface, property});
    }
    QString player(const QString &property) { return get(u"org.mpris.MediaPlayer2.Player"_s, property); }
    QString call(const QString &method, const QStringList &arguments = {})
    {
        // The arguments are values in gdbus's text form. A method without a result prints an empty
        // tuple, "()".
        return gdbus(QStringList{u"--method"_s, u"org.mpris.MediaPlayer2.Player."_s + method} + arguments);
    }
    // The position the bus reports, in seconds.
    double position()
    {
        static const QRegularExpression number(u"int64 (\\d+)"_s);
        const auto match = number.match(player(u"Position"_s));
        // The bus counts in microseconds: "int64 3000000" gives 3.0. An answer without such a
        // number, an error or a timeout for example, gives -1, which is no valid position.
        return match.hasMatch() ? match.captured(1).toDouble() / 1e6 : -1;
    }
    bool pushed(const QString &component, const QString &properties, const QString &name)
    {
        // Read before the push, so that the wait below can tell the new screen from one of the
        // same name already on the stack.
        const int depth = m_ui.stack()->property("depth").toInt();
        m_ui.run(u"Navigator.push(Qt.createQmlObject('import Orvane.Playback; import Orvane.Live; import QtQuick; Component { %1 {} }', "
                 "Navigator.stack), %2)"_s.arg(component, properties));
        // The new screen must be on top and the transition over before a test uses it; false after
        // ten seconds without that.
        return QTest::qWaitFor([&] { return m_ui.stack()->property("depth").toInt() == depth + 1
                                            && m_ui.screenName() == name && !m_ui.stackBusy(); }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("ORVANE_PLAYER_NULL_AUDIO", "1");
        // identityAndNothingPlaying() reads these two names back as Identity and DesktopEntry, so
        // they are set before the service is made.
        QGuiApplication::setApplicationName(u"Orvane Player"_s);
        QGuiApplication::setDesktopFileName(u"com.orvaneplayer.OrvanePlayer"_s);
        QVERIFY(m_sim.start(0));
        QVERIFY(m_ui.open(m_dir.path(), m_sim.baseUrl()));
        m_mpris = std::make_unique<orvane::MprisService>();
        m_mpris->setWindow(m_ui.window());
        QVERIFY2(m_mpris->start(), "no session bus: run under dbus-run-session");
        QCOMPARE(m_mpris->serviceName(), u"org.mpris.MediaPlayer2.orvaneplayer"_s);
        // An empty item at the bottom of the stack gives the players a screen to return to, and
        // its name shows that they closed. Immediate skips the transition.
        m_ui.run(u"Navigator.stack.push(Qt.createQmlObject('import QtQuick; Item { objectName: \\\"opener\\\" }', "
                 "Navigator.stack), {}, StackView.Immediate)"_s);
        QTRY_COMPARE(m_ui.stack()->property("depth").toInt(), 1);
    }

    void cleanupTestCase()
    {
        // The service goes first, while the window it was given is still open.
        m_mpris.reset();
        m_ui.close();
    }

    void identityAndNothingPlaying()
    {
        QCOMPARE(get(u"org.mpris.MediaPlayer2"_s, u"Identity"_s), u"(<'Orvane Player'>,)"_s);
        QCOMPARE(get(u"org.mpris.MediaPlayer2"_s, u"DesktopEntry"_s), u"(<'com.orvaneplayer.OrvanePlayer'>,)"_s);
        QCOMPARE(get(u"org.mpris.MediaPlayer2"_s, u"CanRaise"_s), u"(<true>,)"_s);
        QCOMPARE(player(u"PlaybackStatus"_s), u"(<'Stopped'>,)"_s);
        // With no player open there is nothing to start, so a desktop should show its play button
        // disabled.
        QCOMPARE(player(u"CanPlay"_s), u"(<false>,)"_s);
    }

    void movieInTheFullScreenPlayer()
    {
        // Goes in with the request and has to come out unchanged as mpris:artUrl.
        const QString poster = m_sim.baseUrl().toString() + u"/images/poster-1001.png"_s;
        QVERIFY(pushed(u"FullVideoScreen"_s,
                       u"{ request: PlaybackRequests.media(\"%1/movie/demo/demo/%2.mkv\", \"Orvane Demo Movie\", 0, "
                       "\"%3\") }"_s.arg(m_sim.baseUrl().toString()).arg(ProviderSim::kMovieId).arg(poster),
                       u"fullVideoScreen"_s));
        // The controller leads to the player itself, so what the bus reports can be checked
        // against what the player really does.
        auto *controller = m_ui.current()->property("controller").value<orvane::FullVideoController *>();
        QVERIFY(controller);
        orvane::MpvPlayer *mpv = controller->player();
        QTRY_VERIFY_WITH_TIMEOUT(mpv->isPlaying(), 10000);

        QTRY_COMPARE_WITH_TIMEOUT(player(u"PlaybackStatus"_s), u"(<'Playing'>,)"_s, 5000);
        const QString metadata = player(u"Metadata"_s);
        qInfo().noquote() << "metadata read over the bus:" << metadata;
        QVERIFY2(metadata.contains(u"'xesam:title': <'Orvane Demo Movie'>"_s), qPrintable(metadata));
        QVERIFY2(metadata.contains(u"'mpris:artUrl': <'%1'>"_s.arg(poster)), qPrintable(metadata));
        static const QRegularExpression length(u"'mpris:length': <int64 (\\d+)>"_s);
        const auto lengthMatch = length.match(metadata);
        QVERIFY2(lengthMatch.hasMatch(), qPrintable(metadata));
        // Microseconds to seconds, both sides rounded to whole ones: a length of 12400000 would
        // count as 12.
        QCOMPARE(qRound(lengthMatch.captured(1).toDouble() / 1e6), qRound(mpv->duration()));
        static const QRegularExpression track(u"'mpris:trackid': <objectpath '([^']+)'>"_s);
        // SetPosition below needs this id, as it only acts on the track it names.
        const QString trackId = track.match(metadata).captured(1);
        QVERIFY2(!trackId.isEmpty(), qPrintable(metadata));
        QCOMPARE(player(u"CanSeek"_s), u"(<true>,)"_s);
        QCOMPARE(player(u"CanGoNext"_s), u"(<false>,)"_s);

        // The empty answer only says that the call was taken; the player changes state a little
        // later, hence the waits after each call.
        QCOMPARE(call(u"Pause"_s), u"()"_s);
        QTRY_VERIFY(!mpv->isPlaying());
        QTRY_COMPARE(player(u"PlaybackStatus"_s), u"(<'Paused'>,)"_s);
        QCOMPARE(call(u"PlayPause"_s), u"()"_s);
        QTRY_VERIFY(mpv->isPlaying());
        // Pause and Play are tried on their own as well, since PlayPause only shows that the
        // toggle works.
        call(u"Pause"_s);
        QTRY_VERIFY(!mpv->isPlaying());
        call(u"Play"_s);
        QTRY_VERIFY(mpv->isPlaying());

        // Three million microseconds, an absolute place 3 seconds in. The movie is playing, so the
        // checks leave 0.8 seconds for the time that passes before they look.
        call(u"SetPosition"_s, {trackId, u"3000000"_s});
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(mpv->position() - 3.0) < 0.8, 5000);
        QVERIFY(qAbs(position() - mpv->position()) < 0.8);
        // Another track's id changes nothing.
        call(u"SetPosition"_s, {u"/com/orvaneplayer/OrvanePlayer/track/0"_s, u"0"_s});
        // Gives a wrongly accepted seek time to happen. The call asked for position 0, so the
        // player would then be near 0.3 and not above 2.
        QTest::qWait(300);
        QVERIFY(mpv->position() > 2.0);
        call(u"Pause"_s);
        QTRY_VERIFY(!mpv->isPlaying());
        // Taken only after the pause, so that the starting point stands still while the relative
        // seek is measured.
        const double before = mpv->position();
        // The "--" ends gdbus's options; without it the leading minus of the offset would be read
        // as one. The offset is relative: two seconds back, from 3.5 to 1.5 for example.
        call(u"Seek"_s, {u"--"_s, u"-2000000"_s});
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(mpv->position() - (before - 2.0)) < 0.5, 5000);

        // Stop closes the player as Back does.
        call(u"Stop"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.screenName(), u"opener"_s, 5000);
        QTRY_COMPARE(player(u"PlaybackStatus"_s), u"(<'Stopped'>,)"_s);
    }

    void channelInTheLivePlayer()
    {
        QVERIFY(m_ui.app()->authBloc());
        // The account has to be signed in before the live screen is pushed.
        m_ui.app()->authBloc()->getUser();
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.app()->authBloc()->signedIn(), 5000);
        QVERIFY(pushed(u"LiveChannelsScreen"_s, u"{ categoryId: \"1\" }"_s, u"LiveChannelsScreen"_s));
        auto *live = m_ui.current()->property("controller").value<orvane::LiveChannelsController *>();
        QVERIFY(live);
        // The channels must be listed before activate(0) can pick the first of them.
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.current()->property("view").toString() == u"list"_s, 10000);
        live->activate(0);
        QTRY_COMPARE(live->selectedStreamId(), u"101"_s);
        QTRY_VERIFY_WITH_TIMEOUT(live->player() && live->player()->isPlaying(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(player(u"PlaybackStatus"_s), u"(<'Playing'>,)"_s, 5000);
        const QString first = player(u"Metadata"_s);
        qInfo().noquote() << "metadata read over the bus:" << first;
        QVERIFY2(first.contains(u"'xesam:title': <'%1'>"_s.arg(live->selectedName())), qPrintable(first));
        // A live stream has no end, so the length is left out altogether, not sent as 0; it can't
        // be sought in and its position stays 0.
        QVERIFY2(!first.contains(u"mpris:length"_s), qPrintable(first));
        QCOMPARE(player(u"CanSeek"_s), u"(<false>,)"_s);
        QCOMPARE(player(u"Position"_s), u"(<int64 0>,)"_s);
        QCOMPARE(player(u"CanGoNext"_s), u"(<true>,)"_s);

        call(u"Next"_s);
        // 101 is followed by 104: the step goes to the neighbour in the channel list, not to the
        // next number.
        QTRY_COMPARE_WITH_TIMEOUT(live->selectedStreamId(), u"104"_s, 5000);
        // Both the metadata and the name are read anew on each try, because they may change a
        // moment after the selected id.
        QTRY_VERIFY_WITH_TIMEOUT(player(u"Metadata"_s).contains(u"'xesam:title': <'%1'>"_s.arg(live->selectedName())),
                                 5000);
        // A switch under way takes no other (the live player's own rule).
        QTRY_VERIFY_WITH_TIMEOUT(!live->isBusy() && live->player() && live->player()->isPlaying(), 10000);
        call(u"Previous"_s);
        QTRY_COMPARE_WITH_TIMEOUT(live->selectedStreamId(), u"101"_s, 5000);
        // Seeking a live stream does nothing.
        QCOMPARE(call(u"Seek"_s, {u"5000000"_s}), u"()"_s);
    }
};

QTEST_MAIN(TestMpris)
#include "tst_mpris.moc"
