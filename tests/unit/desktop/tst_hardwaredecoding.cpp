// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/hardwaredecoding.h"

#include "core/store/keyvaluestore.h"
#include "player/mpvplayer.h"
#include "player/helpers/testmedia.h"

#include <QJsonValue>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using orvane::test::TestMedia;

namespace {

// Filled by captureHandler for as long as the program runs; a test that counts lines has to clear
// it first.
QStringList g_decoderLines;
QtMessageHandler g_previousHandler = nullptr;

// Keeps a copy of the decoder lines and hands every message on to the handler that was there
// before, so the usual test output is not lost.
void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("video decoder:")))
        g_decoderLines << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

class TestHardwareDecoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!TestMedia::movie().isEmpty());
        QVERIFY(m_dir.isValid());
        // Has to come before the first open(), so that the tests read and write a temporary folder
        // instead of the user's own settings.
        KeyValueStore::setDirectory(m_dir.path());
        g_previousHandler = qInstallMessageHandler(captureHandler);
        // Messages of a disabled category never reach a message handler, so the info level is
        // switched on for the decoder lines to be captured.
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.player.info=true"));
    }

    // Qt Test runs this after each test and after each data row. The setting is one shared
    // instance, so removing the key is not enough: load() makes it forget the mode of the row
    // before.
    void cleanup()
    {
        KeyValueStore::open()->remove(HardwareDecoding::kStoreKey);
        HardwareDecoding::instance()->load();
    }

    // What the store holds and what the command line asks, against the mode
    // players get and the Settings row shows.
    void modeFollowsStoreAndCommandLine_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("mode");
        QTest::newRow("nothing stored") << QJsonValue() << QString() << "auto-safe";
        QTest::newRow("turned off") << QJsonValue("no") << QString() << "no";
        QTest::newRow("turned on") << QJsonValue("auto-safe") << QString() << "auto-safe";
        // A stored text that is not a known mode must not reach the player; the default takes its
        // place, as it does for the number in the next row.
        QTest::newRow("unknown stored value") << QJsonValue("vaapi-copy; rm") << QString() << "auto-safe";
        QTest::newRow("stored number") << QJsonValue(3) << QString() << "auto-safe";
        // The command line wins over the store in both directions: off over a stored on here, on
        // over a stored off in the next row.
        QTest::newRow("command line off") << QJsonValue("auto-safe") << "no" << "no";
        QTest::newRow("command line on") << QJsonValue("no") << "auto-safe" << "auto-safe";
    }

    void modeFollowsStoreAndCommandLine()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, commandLine);
        QFETCH(QString, mode);
        if (!stored.isUndefined())
            KeyValueStore::open()->write(HardwareDecoding::kStoreKey, stored);
        HardwareDecoding::instance()->load(commandLine);
        QCOMPARE(MpvPlayer::defaultHwdec(), mode);
        QCOMPARE(HardwareDecoding::instance()->enabled(), mode == HardwareDecoding::kAuto);
    }

    void settingIsStoredAndApplied()
    {
        auto *setting = HardwareDecoding::instance();
        QSignalSpy changed(setting, &HardwareDecoding::enabledChanged);
        // Starts from the default that the last cleanup() loaded, so off and then on are two real
        // changes, and the signal count goes to 1 and then 2.
        setting->setEnabled(false);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(KeyValueStore::open()->read(HardwareDecoding::kStoreKey).toString(), QStringLiteral("no"));
        QCOMPARE(MpvPlayer::defaultHwdec(), QStringLiteral("no"));
        setting->setEnabled(true);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(KeyValueStore::open()->read(HardwareDecoding::kStoreKey).toString(), QStringLiteral("auto-safe"));
        QCOMPARE(MpvPlayer::defaultHwdec(), QStringLiteral("auto-safe"));
    }

    // This machine has no usable graphics hardware: with the default mode
    // libmpv falls back to software and plays as before; the decoder in use is
    // logged once per open, whatever the mode.
    void playsInSoftwareAndLogsTheDecoderOncePerOpen_data()
    {
        QTest::addColumn<bool>("hardware");
        QTest::newRow("auto-safe") << true;
        QTest::newRow("off") << false;
    }

    void playsInSoftwareAndLogsTheDecoderOncePerOpen()
    {
        QFETCH(bool, hardware);
        HardwareDecoding::instance()->setEnabled(hardware);
        // Drops the lines of the row before, since the check in the loop compares the whole list.
        g_decoderLines.clear();
        MpvPlayer player(MpvPlayer::Options{.nullAudio = true, .allowLocalFiles = true});
        for (int open = 1; open <= 2; ++open) {
            player.open(TestMedia::movie(), true);
            QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.position() > 0.5, 8000);
            QCOMPARE(player.decoder(), QStringLiteral("software"));
            // The list holds as many copies of the line as there were opens: one after the first
            // pass, two after the second. A missing line fails, and so does a second line for the
            // same open.
            QCOMPARE(g_decoderLines, QStringList(open, QStringLiteral("video decoder: software")));
        }
    }

private:
    // Holds the store for the whole run; the folder is deleted together with the test object.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestHardwareDecoding)
#include "tst_hardwaredecoding.moc"
