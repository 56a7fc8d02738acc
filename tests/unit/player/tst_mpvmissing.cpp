#include "player/mpvplayer.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <dlfcn.h>

using namespace orvane;

// Own executable: libmpv is opened (or found missing) once per process.
class TestMpvMissing : public QObject
{
    Q_OBJECT

    static bool libmpvInProcess() { return dlopen("libmpv.so.2", RTLD_NOW | RTLD_NOLOAD) != nullptr; }

private Q_SLOTS:
    void initTestCase()
    {
        // The program does not link libmpv: nothing has brought it in yet.
        QVERIFY(!libmpvInProcess());
        qputenv("ORVANE_LIBMPV", "libmpv-orvane-absent.so.2");
    }

    void playerFailsWithReadableText()
    {
        const QRegularExpression loadError{QStringLiteral("^libmpv could not be loaded: .*libmpv-orvane-absent")};
        QTest::ignoreMessage(QtWarningMsg, loadError);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression{QStringLiteral("^Player Create Error: libmpv could not be loaded: ")});
        MpvPlayer player;
        QVERIFY(player.isReleased());
        QVERIFY2(player.errorText().startsWith(QStringLiteral("Player Create Error: libmpv could not be loaded: ")),
                 qPrintable(player.errorText()));

        // Opening reports the same text as a playback failure, from the event loop.
        QSignalSpy errors{&player, &MpvPlayer::errorOccurred};
        QSignalSpy finished{&player, &MpvPlayer::openFinished};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression{QStringLiteral("^Player Error: Player Create Error: ")});
        player.open(QStringLiteral("http://127.0.0.1:9/stream.ts"), true);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.first().at(1).toString(), player.errorText());
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().at(0).toString(), player.errorText());

        // Everything else is a quiet no-op; a second player tries no second load.
        player.play();
        player.pause();
        player.seek(10);
        player.setVolume(50);
        player.setAudioTrack(QStringLiteral("no"));
        player.stop();
        player.release();
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression{QStringLiteral("^Player Create Error: libmpv could not be loaded: ")});
        MpvPlayer second;
        QVERIFY(second.isReleased());
        QVERIFY(!libmpvInProcess());
    }
};

QTEST_GUILESS_MAIN(TestMpvMissing)
#include "tst_mpvmissing.moc"
