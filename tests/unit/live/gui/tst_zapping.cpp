// Zapping like a TV in the application window, by keys only, over the real
// holders and the simulator's live list (numbers 1–8 over four categories):
// digits with Enter and with the wait, a channel of another category, the
// five-digit cap, a number without a channel, last channel, the channel keys,
// hidden and locked channels, and the banner.

#include "core/lineup/lineupstore.h"
#include "core/search/searchbloc.h"
#include "core/state/authbloc.h"
#include "providersim.h"
#include "support/simulatorwindow.h"

#include <QQuickItem>
#include <QTest>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;

class TestZapping : public QObject
{
    Q_OBJECT

    orvane::testing::SimulatorWindow m_ui;
    static constexpr int kBound = 15000;

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(m_ui.window(), k, modifiers);
        QTest::qWait(20);
    }
    void type(const char *digits) const
    {
        for (const char *d = digits; *d; ++d)
            key(Qt::Key(Qt::Key_0 + (*d - '0')));
    }
    QQuickItem *item(const QString &name) const { return orvane::testing::findItem(m_ui.current(), name); }
    QObject *live() const { return m_ui.current()->property("controller").value<QObject *>(); }
    QString playing() const { return live()->property("selectedStreamId").toString(); }
    // The switch to the channel has ended with its picture.
    bool waitPlaying(const QString &streamId) const
    {
        return QTest::qWaitFor([&] { return playing() == streamId && !live()->property("busy").toBool()
                                            && live()->property("player").value<QObject *>() != nullptr; },
                               kBound);
    }
    bool bannerShows() const { return item(u"channelBanner"_s)->property("showing").toBool(); }
    QString numberBox() const { return item(u"numberText"_s)->property("text").toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        orvane::testing::SimulatorWindow::Setup setup;
        setup.signIn = true;
        QVERIFY(m_ui.start(setup));
        // The whole live list behind the numbers comes with the catalogue.
        m_ui.app()->loadCategories();
        QVERIFY(QTest::qWaitFor([&] { return m_ui.app()->searchBloc()->liveCorpus() != nullptr; }, kBound));
    }
    void cleanupTestCase() { m_ui.close(); }

    void zapByKeys()
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"WelcomeScreen"_s && !m_ui.stackBusy(); }, kBound));
        m_ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Live/LiveChannelsScreen.qml\", { categoryId: \"1\", playStreamId: \"101\" })"_s);
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"LiveChannelsScreen"_s && !m_ui.stackBusy(); }, kBound));
        QVERIFY(waitPlaying(u"101"_s));
        QVERIFY(m_ui.current()->property("fullScreen").toBool());
        // The switch shows the banner: number, name, for a while.
        QTRY_VERIFY_WITH_TIMEOUT(bannerShows(), kBound);
        QCOMPARE(item(u"bannerNumber"_s)->property("text").toString(), u"1"_s);
        QCOMPARE(item(u"bannerName"_s)->property("text").toString(), u"Orvane News HD"_s);
        m_ui.shot(u"zapping-banner"_s);

        // "3" and Enter: channel 103, of the sport category, in full screen;
        // the list behind is now that category's.
        type("3");
        QVERIFY(item(u"numberEntry"_s)->isVisible());
        QCOMPARE(numberBox(), u"3"_s);
        m_ui.shot(u"zapping-number"_s);
        key(Qt::Key_Return);
        QVERIFY(waitPlaying(u"103"_s));
        QCOMPARE(live()->property("categoryId").toString(), u"2"_s);
        QVERIFY(m_ui.current()->property("fullScreen").toBool());
        QVERIFY(!item(u"numberEntry"_s)->isVisible());

        // "4" on the keypad and the wait: channel 104, back in news.
        key(Qt::Key_4, Qt::KeypadModifier);
        QTest::qWait(1000);
        QCOMPARE(playing(), u"103"_s); // not before the 2 s
        QVERIFY(waitPlaying(u"104"_s));
        QCOMPARE(live()->property("categoryId").toString(), u"1"_s);

        // Last channel swaps, and swaps back.
        key(Qt::Key_L);
        QVERIFY(waitPlaying(u"103"_s));
        key(Qt::Key_L);
        QVERIFY(waitPlaying(u"104"_s));

        // The channel keys go through the category's list (101, 104).
        key(Qt::Key_PageUp);
        QVERIFY(waitPlaying(u"101"_s));
        key(Qt::Key_PageDown);
        QVERIFY(waitPlaying(u"104"_s));

        // Five digits are taken at once: 00002 is channel 2 (102).
        type("00002");
        QVERIFY(waitPlaying(u"102"_s));
        QCOMPARE(live()->property("categoryId").toString(), u"3"_s);

        // A number without a channel says so and changes nothing.
        type("99");
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(numberBox(), u"No Channel 99"_s, kBound);
        QVERIFY(item(u"numberEntry"_s)->isVisible());
        QCOMPARE(playing(), u"102"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!item(u"numberEntry"_s)->isVisible(), kBound);

        // A hidden channel is never reached by its number.
        auto *lineup = orvane::LineupStore::instance();
        lineup->hideChannel(orvane::TypeCategory::Live, u"101"_s, u"Orvane News HD"_s);
        type("1");
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(numberBox(), u"No Channel 1"_s, kBound);
        QCOMPARE(playing(), u"102"_s);
        lineup->showChannel(orvane::TypeCategory::Live, u"101"_s);

        // A locked one asks the PIN first.
        QCOMPARE(lineup->setPin(u"2468"_s, u"2468"_s), orvane::LineupStore::PinAccepted);
        lineup->setChannelLocked(orvane::TypeCategory::Live, u"104"_s, u"Second"_s, true);
        lineup->lockAgain();
        type("4");
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.focusedName() == u"pinField"_s, kBound);
        QCOMPARE(playing(), u"102"_s);
        type("2468");
        QVERIFY(waitPlaying(u"104"_s));

        // The info key shows the banner again once it has gone; the controls
        // overlay, once open, hides it.
        QTRY_VERIFY_WITH_TIMEOUT(!bannerShows(), kBound);
        key(Qt::Key_I);
        QVERIFY(bannerShows());
        QCOMPARE(item(u"bannerNumber"_s)->property("text").toString(), u"4"_s);
        key(Qt::Key_Down); // the controls
        QTRY_VERIFY_WITH_TIMEOUT(!bannerShows(), kBound);
        QCOMPARE(playing(), u"104"_s);
    }

    // In the list beside the preview: each row shows its number, and digits
    // switch the preview without filling the screen.
    void numbersInTheList()
    {
        key(Qt::Key_Escape); // the controls
        QTRY_VERIFY_WITH_TIMEOUT(!m_ui.current()->property("fullScreen").toBool(), kBound);
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.focusedName() == u"channelCard"_s, kBound);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"rowName"_s), kBound);
        QStringList rows;
        for (QQuickItem *row : orvane::testing::findShownItems(m_ui.current(), u"rowName"_s))
            rows << row->property("text").toString();
        QVERIFY2(rows.contains(u"1  Orvane News HD"_s), qPrintable(rows.join(u'|')));
        type("3");
        m_ui.shot(u"zapping-list-number"_s);
        key(Qt::Key_Return);
        QVERIFY(waitPlaying(u"103"_s));
        QVERIFY(!m_ui.current()->property("fullScreen").toBool());
        // The focus is back on a card of the list, where the keys go on.
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.focusedName() == u"channelCard"_s, kBound);
    }
};

QTEST_MAIN(TestZapping)
#include "tst_zapping.moc"
