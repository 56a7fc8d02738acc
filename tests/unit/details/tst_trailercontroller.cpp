// The trailer dialog's work with its own player and the stand-in resolver
// pointing at the simulator's media: the trailer plays and pauses; a rejected
// reference or a non-web address ends in the message without any request to
// the player; closing while resolving ends the child at once.

#include "ui/details/trailercontroller.h"

#include "core/util/appsettings.h"
#include "player/mpvplayer.h"

#include "providersim.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace orvane;
using namespace Qt::StringLiterals;

// Drives the dialog from a reference to a playing or refused trailer, with a real player and a
// child process as resolver. A test hands over the player and the reference, calls start() and
// turns the event loop until loading ends. The simulator serves the media and logs requests; all
// tests share it, so the log is emptied before each one. Closing or destroying the dialog releases
// its player, hence a new player for each opening.
class TestTrailerController : public QObject
{
    Q_OBJECT

    sim::ProviderSim m_sim;

    // Counts what reached the server, independent of the player's own signals. The prefix must
    // match the media path set in initTestCase.
    int mediaRequests() const
    {
        const QStringList all = m_sim.requests();
        return int(std::count_if(all.cbegin(), all.cend(), [](const QString &r) { return r.startsWith(u"/movie/"_s); }));
    }

    static std::unique_ptr<MpvPlayer> newPlayer()
    {
        MpvPlayer::Options options;
        options.nullAudio = true;
        return std::make_unique<MpvPlayer>(options);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sim.start(0));
        AppSettings::setTrailerResolver(QStringLiteral(ORVANE_SOURCE_DIR "/tests/unit/details/trailer-resolver-standin"));
        qputenv("TRAILER_STANDIN_MEDIA", (m_sim.baseUrl().toString() + u"/movie/demo/demo/1002.mp4"_s).toUtf8());
    }
    void init() { m_sim.clearRequests(); }

    void playsAndPauses()
    {
        // Declared before the dialog and so destroyed after it, since the dialog is given only a
        // raw pointer.
        auto player = newPlayer();
        TrailerController dialog;
        dialog.setPlayer(player.get());
        dialog.setReference(u"aqz-KE-bpKQ"_s);
        // Loading is already true before start(), so the wait below cannot pass too early.
        QVERIFY(dialog.isLoading());
        dialog.start();
        // Loading ends on success and on failure alike, so the message and the player are checked
        // afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isLoading(), 15000);
        QCOMPARE(dialog.errorMessage(), QString());
        QVERIFY(player->isOpened());
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
        dialog.togglePlay();
        QTRY_VERIFY(!player->isPlaying());
        dialog.togglePlay();
        QTRY_VERIFY(player->isPlaying());
        dialog.close();
        QVERIFY(player->isReleased());
    }

    void failuresOpenNothing_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::newRow("rejected reference") << u"not a video id"_s;
        // This id and the next have the eleven characters of a video id, so they get past the
        // reference check and fail only on the resolver's answer.
        QTest::newRow("no stream with picture and sound") << u"audio-only0"_s;
        QTest::newRow("file address") << u"local-file0"_s;
    }
    void failuresOpenNothing()
    {
        QFETCH(QString, reference);
        auto player = newPlayer();
        QSignalSpy opens(player.get(), &MpvPlayer::openFinished);
        TrailerController dialog;
        dialog.setPlayer(player.get());
        dialog.setReference(reference);
        dialog.start();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isLoading(), 10000);
        QCOMPARE(dialog.errorMessage(), u"Trailer Could Not Be Loaded."_s);
        QCOMPARE(opens.count(), 0);
        QVERIFY(!player->isOpened());
        QCOMPARE(mediaRequests(), 0);
    }

    void closingWhileResolving()
    {
        auto player = newPlayer();
        QSignalSpy opens(player.get(), &MpvPlayer::openFinished);
        auto dialog = std::make_unique<TrailerController>();
        dialog->setPlayer(player.get());
        dialog->setReference(u"hangforever"_s);
        dialog->start();
        // Waits for a live child; closing before it exists would not test the killing.
        QTRY_VERIFY(dialog->resolverProcessId() > 0);
        const qint64 pid = dialog->resolverProcessId();
        dialog->close();
        // Signal 0 sends nothing and only asks whether the process exists.
        QTRY_VERIFY(::kill(pid_t(pid), 0) != 0); // the child is gone, reaped without waiting for it
        QVERIFY(player->isReleased());
        QVERIFY(dialog->isClosed());
        // Lets a late queued report arrive before the checks that closing left no message and
        // opened nothing.
        QCoreApplication::processEvents();
        QCOMPARE(dialog->errorMessage(), QString());
        QCOMPARE(opens.count(), 0);
        QCOMPARE(mediaRequests(), 0);
    }

    // Each opening uses a fresh player; the first was released on closing.
    void twiceInARow()
    {
        auto first = newPlayer();
        {
            TrailerController dialog;
            dialog.setPlayer(first.get());
            dialog.setReference(u"aqz-KE-bpKQ"_s);
            dialog.start();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isLoading(), 15000);
        }
        // close() was not called here: the end of the scope destroys the dialog, and that alone
        // must release the player.
        QVERIFY(first->isReleased());
        auto second = newPlayer();
        TrailerController dialog;
        dialog.setPlayer(second.get());
        dialog.setReference(u"aqz-KE-bpKQ"_s);
        dialog.start();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isLoading(), 15000);
        QCOMPARE(dialog.errorMessage(), QString());
        QVERIFY(second->isOpened());
    }
};

QTEST_GUILESS_MAIN(TestTrailerController)
#include "tst_trailercontroller.moc"
