// The viewer's lineup end to end, by keys, in the application window over the
// real holders and the provider simulator: a category hidden from its options
// stays hidden after a restart and never shows among all channels; a category
// locked by a long Enter asks the PIN, and zapping walks past a locked channel.

#include "core/lineup/lineupstore.h"
#include "core/state/authbloc.h"
#include "core/state/catybloc.h"
#include "core/state/channelsbloc.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "providersim.h"
#include "support/simulatorwindow.h"

#include <QQuickItem>
#include <QTest>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;

namespace {
// Upper limit in milliseconds for one wait. A wait ends as soon as its condition holds, so a large
// value only costs time when a test fails.
constexpr int kBound = 15000;
}

// The tests share one window and one store and run in the order they are declared. The category
// hidden by the first stays hidden for the later ones, and the PIN is set only in the last, so
// moving or removing a test changes what the others start from.
class TestLineupScreens : public QObject
{
    Q_OBJECT

    orvane::testing::SimulatorWindow m_ui;

    // Null while no item has the active focus. focusedName() turns that into an empty name, so it
    // can be polled at any moment.
    QQuickItem *focused() const { return m_ui.window()->activeFocusItem(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }
    bool waitFocus(const QString &name) const
    {
        return QTest::qWaitFor([&] { return focusedName() == name; }, kBound);
    }
    // Returns without waiting for the effect. Where the next key depends on a popup, a focus
    // change or a new screen, the caller has to wait for that first.
    void key(Qt::Key k) const { QTest::keyClick(m_ui.window(), k); }
    void type(const char *digits) const
    {
        for (const char *c = digits; *c; ++c)
            QTest::keyClick(m_ui.window(), *c);
    }
    // The open one of the popups named so (every screen on the stack has its own).
    QObject *openPopup(const QString &name) const
    {
        // Several screens can be on the stack, each with a popup of the same name, so the name
        // alone doesn't identify one and the opened property decides.
        const auto popups = m_ui.window()->findChildren<QObject *>(name);
        for (QObject *popup : popups) {
            if (popup->property("opened").toBool())
                return popup;
        }
        return nullptr;
    }
    bool waitPopup(const QString &name) const
    {
        return QTest::qWaitFor([&] { return openPopup(name) != nullptr; }, kBound);
    }
    // Also true at once if the popup was never open, so it says something only after a waitPopup()
    // for the same name.
    bool waitNoPopup(const QString &name) const
    {
        return QTest::qWaitFor([&] { return openPopup(name) == nullptr; }, kBound);
    }
    static QQuickItem *findItem(QQuickItem *in, const QString &name) { return orvane::testing::findItem(in, name); }
    // Empty both when the option is absent and when no options popup is open. An empty answer
    // proves an absent option only after another label was found in the same popup.
    QString optionLabel(const QString &key) const
    {
        auto *popup = openPopup(u"lineupOptions"_s);
        auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
        QQuickItem *button = findItem(content, u"option-"_s + key);
        return button ? button->property("label").toString() : QString();
    }
    // Starts from the home screen each time, so it works from whatever screen the previous step
    // left. The name of the screen is not enough to go on: the view must have reached its list and
    // the stack must have finished its transition before keys are sent.
    bool liveCategories()
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        if (!QTest::qWaitFor([&] { return m_ui.screenName() == u"WelcomeScreen"_s; }, kBound))
            return false;
        m_ui.run(u"Navigator.goNamed(\"/categories-live\")"_s);
        return QTest::qWaitFor([&] { return m_ui.screenName() == u"LiveCategoriesScreen"_s
                                         && m_ui.current()->property("view").toString() == u"list"_s
                                         && !m_ui.stackBusy(); }, kBound);
    }
    // From the screen's own focus into the tiles, then Right until the tile named so.
    bool focusTile(const QString &name)
    {
        // Puts the focus back on the screen itself, so the walk starts from the same place
        // whichever tile was focused before.
        m_ui.current()->forceActiveFocus();
        key(Qt::Key_Down);
        if (!waitFocus(u"categoryTile"_s))
            return false;
        // Bounded to six steps, so a name that isn't there ends in false instead of an endless
        // walk.
        for (int i = 0; i < 6 && focused()->property("name").toString() != name; ++i) {
            QQuickItem *before = focused();
            // Waits for the focus to leave the old tile before its name is read again. The result
            // is dropped because the focus may have nowhere to go at the end, and the comparison
            // after the loop decides.
            key(Qt::Key_Right);
            (void)QTest::qWaitFor([&] { return focused() != before; }, 2000);
        }
        return focused()->property("name").toString() == name;
    }
    static QStringList ids(const QList<orvane::CategoryModel> &list)
    {
        QStringList out;
        for (const auto &c : list)
            out << c.categoryId();
        return out;
    }
    // Every live channel, as the screens of all channels ask for them.
    QStringList allChannelIds() const
    {
        // An empty category id asks for the channels of all categories, which is where hidden and
        // locked ones must be missing.
        auto *channels = m_ui.app()->channelsBloc();
        channels->getLiveChannels(QString(), orvane::TypeCategory::Live);
        if (!QTest::qWaitFor([&] { return channels->state() == orvane::ChannelsBloc::ChannelsLiveSuccess; }, kBound))
            return {u"(no answer)"_s};
        QStringList out;
        for (const auto &c : channels->liveChannels())
            out << c.streamId();
        return out;
    }
    // Brings a reopened window to the state the first start had. The categories are requested only
    // after the sign-in has succeeded, and the success delay is set to zero so the wait isn't
    // lengthened by it.
    bool signInAndLoad()
    {
        auto *auth = m_ui.app()->authBloc();
        auth->setSuccessDelay(std::chrono::milliseconds(0));
        auth->getUser();
        if (!QTest::qWaitFor([auth] { return auth->state() == orvane::AuthBloc::AuthSuccess; }, kBound))
            return false;
        m_ui.app()->loadCategories();
        return QTest::qWaitFor([&] { return m_ui.app()->liveCatyBloc()->state() == orvane::LiveCatyBloc::LiveCatySuccess; },
                               kBound);
    }

private Q_SLOTS:
    void initTestCase()
    {
        using Categories = orvane::testing::SimulatorWindow::Categories;
        QVERIFY(m_ui.start({.signIn = true, .categories = Categories::Loaded}));
    }
    void cleanupTestCase() { m_ui.close(); }

    void hiddenByOptionsKeySurvivesRestart()
    {
        QVERIFY(liveCategories());
        // The count before hiding, which makes the 4 further down a proof that exactly one
        // category left.
        QCOMPARE(m_ui.current()->property("countText").toString(), u"5 Categories"_s);
        QVERIFY(focusTile(u"Sport ⚽"_s));
        key(Qt::Key_Menu);
        QVERIFY(waitPopup(u"lineupOptions"_s));
        QCOMPARE(optionLabel(u"hide"_s), u"Hide Category"_s);
        QCOMPARE(optionLabel(u"lock"_s), u"Lock Category"_s);
        QCOMPARE(optionLabel(u"top"_s), u"Move To Top"_s);
        QCOMPARE(optionLabel(u"move"_s), u"Move"_s);
        QVERIFY(optionLabel(u"hideShown"_s).isEmpty()); // no search, no bulk
        QVERIFY(waitFocus(u"option-hide"_s));
        key(Qt::Key_Return);
        QVERIFY(waitNoPopup(u"lineupOptions"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.current()->property("countText").toString(), u"4 Categories"_s, kBound);
        // 2 is the id of the sport category, and 103 below is a channel in it.
        QVERIFY(!ids(m_ui.app()->liveCatyBloc()->categories()).contains(u"2"_s));
        // Its channel is nowhere among all channels either.
        QStringList all = allChannelIds();
        // Finding 101 shows that a real list arrived, so 103 is missing because it is hidden and
        // not because the list is empty.
        QVERIFY2(!all.contains(u"103"_s) && all.contains(u"101"_s), qPrintable(all.join(u',')));

        // The next start: the same account reads the same lineup.
        m_ui.close();
        // The same scratch directory and the same running simulator as before, so whatever is
        // still hidden now must have been read from the store.
        QVERIFY(m_ui.open(m_ui.scratch().path(), m_ui.sim().baseUrl()));
        QVERIFY(signInAndLoad());
        const QStringList shown = ids(m_ui.app()->liveCatyBloc()->categories());
        QVERIFY2(!shown.contains(u"2"_s) && shown.size() == 4, qPrintable(shown.join(u',')));
        QCOMPARE(orvane::LineupStore::instance()->hiddenCount(), 1);
        all = allChannelIds();
        QVERIFY2(!all.contains(u"103"_s), qPrintable(all.join(u',')));
    }

    // Move: the arrows carry the category, Back puts it where it was, Enter
    // drops it; "Move To Top" in one go. The order stays for the account.
    void moveByKeys()
    {
        QVERIFY(liveCategories());
        auto *live = m_ui.app()->liveCatyBloc();
        // Taken with the sport category already hidden, so four ids. Call them A, B, C, D, with A
        // being News & Info.
        const QStringList before = ids(live->categories());
        QVERIFY(before.size() >= 3);
        QVERIFY(focusTile(u"News & Info"_s));
        key(Qt::Key_Menu);
        QVERIFY(waitPopup(u"lineupOptions"_s));
        QVERIFY(waitFocus(u"option-hide"_s));
        // The options run hide, lock, top, move, so three steps down from the first reach the move
        // option.
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Down);
        QVERIFY(waitFocus(u"option-move"_s));
        key(Qt::Key_Return);
        QVERIFY(waitNoPopup(u"lineupOptions"_s));
        // While a category is being moved the focus is on the lineup and not on a tile, so the
        // arrows change the order instead of the focused tile.
        QVERIFY(waitFocus(u"categoryLineup"_s));
        key(Qt::Key_Right);
        // One step right gives B, A, C, D, which puts A at index 1.
        QTRY_COMPARE_WITH_TIMEOUT(ids(live->categories()).indexOf(before.first()), 1, kBound);
        key(Qt::Key_Escape); // Back: where it was, and the screen stays
        QTRY_COMPARE_WITH_TIMEOUT(ids(live->categories()), before, kBound);
        QCOMPARE(m_ui.screenName(), u"LiveCategoriesScreen"_s);
        QVERIFY(waitFocus(u"categoryTile"_s));
        QCOMPARE(focused()->property("name").toString(), u"News & Info"_s);

        key(Qt::Key_Menu);
        QVERIFY(waitPopup(u"lineupOptions"_s));
        QVERIFY(waitFocus(u"option-hide"_s));
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Down);
        QVERIFY(waitFocus(u"option-move"_s));
        key(Qt::Key_Return);
        QVERIFY(waitFocus(u"categoryLineup"_s));
        // Two steps give B, C, A, D. Unlike the first round this one ends with Enter, so the order
        // has to stay.
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(ids(live->categories()).indexOf(before.first()), 2, kBound);
        key(Qt::Key_Return); // dropped there
        QVERIFY(waitFocus(u"categoryTile"_s));
        QCOMPARE(focused()->property("name").toString(), u"News & Info"_s);
        QCOMPARE(ids(live->categories()).indexOf(before.first()), 2);

        // Another one to the top.
        const QString lastName = live->categories().at(1).categoryName();
        // The name was taken from index 1, which is C at this point. It isn't first yet, so moving
        // it to the top makes a visible change.
        QVERIFY(focusTile(lastName));
        key(Qt::Key_Menu);
        QVERIFY(waitPopup(u"lineupOptions"_s));
        QVERIFY(waitFocus(u"option-hide"_s));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QVERIFY(waitFocus(u"option-top"_s));
        key(Qt::Key_Return);
        // The order is now C, B, A, D, and the focus must follow the category to its new place.
        QTRY_COMPARE_WITH_TIMEOUT(live->categories().constFirst().categoryName(), lastName, kBound);
        QVERIFY(waitFocus(u"categoryTile"_s));
        QCOMPARE(focused()->property("name").toString(), lastName);
        // Back to the provider's order for the tests after.
        orvane::LineupStore::instance()->setCategoryOrder(orvane::TypeCategory::Live, {});
        // An empty order drops the viewer's own one. The hidden category stays hidden, which is
        // why the list equals the one taken at the start of this test.
        QTRY_COMPARE_WITH_TIMEOUT(ids(live->categories()), before, kBound);
    }

    void lockedByPinAsksAndZappingSkips()
    {
        // The PIN, set by keys in Settings → Parental Lock.
        m_ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Account/ParentalLockScreen.qml\", {})"_s);
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"ParentalLockScreen"_s && !m_ui.stackBusy(); }, kBound));
        QQuickItem *setPin = findItem(m_ui.current(), u"setPinButton"_s);
        QVERIFY(setPin && setPin->isVisible());
        // The button is focused directly, as the way to it by keys is not what this test is about.
        setPin->forceActiveFocus();
        QVERIFY(waitFocus(u"setPinButton"_s));
        key(Qt::Key_Return);
        QVERIFY(waitPopup(u"pinDialog"_s));
        QVERIFY(waitFocus(u"pinField"_s));
        // The fourth digit completes the entry without Enter. The same dialog then changes its
        // heading and asks again, so the second round must wait for that heading or its digits
        // could land in the first.
        type("1234");
        QTRY_COMPARE_WITH_TIMEOUT(openPopup(u"pinDialog"_s)->property("heading").toString(), u"Type The PIN Again"_s, kBound);
        type("1234");
        QVERIFY(waitNoPopup(u"pinDialog"_s));
        QVERIFY(orvane::LineupStore::instance()->pinSet());

        // A long Enter on a category opens its options: lock it.
        QVERIFY(liveCategories());
        QVERIFY(focusTile(u"Télévision Française 🇫🇷"_s));
        // Press and release are sent apart: the key stays down while waitPopup() runs, which is
        // what makes it a long Enter. A keyClick() would release at once and count as a short one.
        QTest::keyPress(m_ui.window(), Qt::Key_Return);
        QVERIFY(waitPopup(u"lineupOptions"_s));
        QTest::keyRelease(m_ui.window(), Qt::Key_Return);
        QVERIFY(waitFocus(u"option-hide"_s));
        key(Qt::Key_Down);
        QVERIFY(waitFocus(u"option-lock"_s));
        QCOMPARE(focused()->property("label").toString(), u"Lock Category"_s);
        key(Qt::Key_Return);
        QVERIFY(waitNoPopup(u"lineupOptions"_s));
        // The long press did not open the category as well.
        QCOMPARE(m_ui.screenName(), u"LiveCategoriesScreen"_s);
        QVERIFY(QTest::qWaitFor([&] { return focusedName() == u"categoryTile"_s; }, kBound));
        // The focused tile and its mark are looked up anew on each try, since the mark may appear
        // only after the lock has reached the tile.
        QTRY_VERIFY(findItem(focused(), u"lockedMark"_s) && findItem(focused(), u"lockedMark"_s)->isVisible());

        // Locked again from Settings: its channel leaves every wider list.
        m_ui.run(u"LineupStore.lockAgain()"_s);
        // Locking again ends the unlocked session, so channel 102 of the locked category 3 must
        // drop out while 101 stays.
        QStringList all = allChannelIds();
        QVERIFY2(!all.contains(u"102"_s) && all.contains(u"101"_s), qPrintable(all.join(u',')));

        // Opening it asks the PIN: a wrong one is refused, the right one opens.
        key(Qt::Key_Return);
        QVERIFY(waitPopup(u"pinDialog"_s));
        QCOMPARE(openPopup(u"pinDialog"_s)->property("heading").toString(), u"Enter PIN"_s);
        QVERIFY(waitFocus(u"pinField"_s));
        type("0000");
        // The dialog stays open after a wrong PIN, so the same pointer serves for reading the
        // message.
        auto *dialog = openPopup(u"pinDialog"_s);
        // A popup is not an item itself, so the search for an item in it has to start from its
        // content item.
        auto *message = findItem(dialog->property("contentItem").value<QQuickItem *>(), u"pinMessage"_s);
        QTRY_COMPARE_WITH_TIMEOUT(message->property("text").toString(), u"Wrong PIN"_s, kBound);
        QCOMPARE(m_ui.screenName(), u"LiveCategoriesScreen"_s);
        // Nothing is deleted here first: the refused digits must be gone from the field by now, or
        // these four would not be taken as a PIN of their own.
        type("1234");
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"LiveChannelsScreen"_s; }, kBound));
        QCOMPARE(m_ui.current()->property("categoryId").toString(), u"3"_s);
        all = allChannelIds();
        QVERIFY2(all.contains(u"102"_s), qPrintable(all.join(u','))); // unlocked for the session

        // A locked channel: zapping from its neighbour walks past it.
        orvane::LineupStore::instance()->setChannelLocked(orvane::TypeCategory::Live, u"104"_s, u"Second"_s, true);
        // The PIN typed above unlocked the session, so the lock just set on 104 needs this call to
        // take effect.
        orvane::LineupStore::instance()->lockAgain();
        key(Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"LiveCategoriesScreen"_s && !m_ui.stackBusy(); }, kBound));
        m_ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Live/LiveChannelsScreen.qml\", { categoryId: \"1\" })"_s);
        // The screen opened for category 3 had the same name, so the category id is checked too
        // before keys go to this one.
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"LiveChannelsScreen"_s
                                         && m_ui.current()->property("categoryId").toString() == u"1"_s
                                         && m_ui.current()->property("view").toString() == u"list"_s
                                         && !m_ui.stackBusy(); }, kBound));
        // Held as a plain QObject, so its state is read and its steps are called by name.
        auto *live = m_ui.current()->property("controller").value<QObject *>();
        m_ui.current()->forceActiveFocus();
        key(Qt::Key_Down);
        QVERIFY(waitFocus(u"channelCard"_s));
        key(Qt::Key_Return);
        // Waits for the channel to be selected and for the controller to be idle, so that the
        // zapping below starts from a settled channel.
        QVERIFY(QTest::qWaitFor([&] { return live->property("hasSelection").toBool() && !live->property("busy").toBool(); },
                                kBound));
        QCOMPARE(live->property("selectedStreamId").toString(), u"101"_s);
        // In both directions the walk passes over 104 and comes round to 101 again, so the
        // selection ends where it began.
        for (const char *step : {"goToNextChannel", "goToPreviousChannel"}) {
            QMetaObject::invokeMethod(live, step);
            QVERIFY(QTest::qWaitFor([&] { return !live->property("busy").toBool(); }, kBound));
            QCOMPARE(live->property("selectedStreamId").toString(), u"101"_s);
        }

        // Among the favourites it shows as "Locked", and asks the PIN to play.
        m_ui.app()->favoritesCubit()->addLive(
            orvane::ChannelLive::fromJson({{"stream_id", 104}, {"name", "Orvane News (second feed)"}, {"category_id", "1"}}),
            true);
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"WelcomeScreen"_s && !m_ui.stackBusy(); }, kBound));
        m_ui.run(u"Navigator.goNamed(\"/favourite\")"_s);
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"FavouriteScreen"_s && !m_ui.stackBusy(); }, kBound));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(m_ui.current(), u"liveTile"_s), kBound);
        QQuickItem *tile = findItem(m_ui.current(), u"liveTile"_s);
        // The favourite was stored under its real name, so the text here comes from the lock and
        // not from the entry.
        QCOMPARE(tile->property("name").toString(), u"Locked"_s);
        tile->forceActiveFocus();
        key(Qt::Key_Return);
        QVERIFY(waitPopup(u"pinDialog"_s));
        // Leaving the dialog without a PIN must not start playback, so the favourites are still on
        // screen afterwards.
        key(Qt::Key_Escape);
        QVERIFY(waitNoPopup(u"pinDialog"_s));
        QCOMPARE(m_ui.screenName(), u"FavouriteScreen"_s);

        // In Catch Up too: a movie of a locked category, and an episode of a
        // locked series, show as "Locked" and ask the PIN; an entry kept
        // without its category is not known to any lock.
        auto *lineup = orvane::LineupStore::instance();
        // 77 is the category id given to the movie below.
        lineup->setCategoryLocked(orvane::TypeCategory::Movies, u"77"_s, u"Films"_s, true);
        // A whole series is locked through the channel call with its series id. The episode below
        // carries series 9 and category 5, and since 5 isn't locked, only the series id can lock
        // it.
        lineup->setChannelLocked(orvane::TypeCategory::Series, u"9"_s, u"A Series"_s, true);
        lineup->lockAgain();
        // Leaves the category and series ids empty, as in an entry kept without them; callers add
        // the ids they need. Names under .invalid never resolve, so no outside server is reached
        // for the picture or the stream.
        auto entry = [](const char *id, const char *title) {
            orvane::WatchingModel e;
            e.streamId = QString::fromLatin1(id);
            e.title = QString::fromLatin1(title);
            e.image = u"http://example.invalid/p.png"_s;
            e.stream = u"http://example.invalid/movie/u/p/"_s + e.streamId + u".mp4"_s;
            e.durationStrm = 100;
            e.sliderValue = 10;
            return e;
        };
        orvane::WatchingModel older = entry("500", "Kept Before");
        orvane::WatchingModel lockedMovie = entry("501", "Secret Movie");
        lockedMovie.categoryId = u"77"_s;
        m_ui.app()->watchingCubit()->addMovie(older);
        // Added last and therefore shown first, which puts the locked card ahead of the older one
        // in the titles expected below.
        m_ui.app()->watchingCubit()->addMovie(lockedMovie);
        orvane::WatchingModel episode = entry("900", "S01E01");
        episode.seriesId = u"9"_s;
        episode.categoryId = u"5"_s;
        m_ui.app()->watchingCubit()->addSerie(episode);
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"WelcomeScreen"_s && !m_ui.stackBusy(); }, kBound));
        m_ui.run(u"Navigator.goNamed(\"/catchup\")"_s);
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"CatchUpScreen"_s && !m_ui.stackBusy(); }, kBound));
        // Reads the cards afresh on each call, so the retrying comparisons see the list as it
        // changes.
        auto cardTitles = [&] {
            QStringList titles;
            for (QQuickItem *title : orvane::testing::findShownItems(m_ui.current(), u"cardTitle"_s))
                titles << title->property("text").toString();
            return titles;
        };
        QTRY_COMPARE_WITH_TIMEOUT(cardTitles(), (QStringList{u"Locked"_s, u"Kept Before"_s}), kBound);
        m_ui.shot(u"catchup-locked"_s);
        // Goes to the first card, the locked movie, so Enter on its play button must bring up the
        // PIN dialog.
        key(Qt::Key_Down);
        QVERIFY(waitFocus(u"playButton"_s));
        key(Qt::Key_Return);
        QVERIFY(waitPopup(u"pinDialog"_s));
        key(Qt::Key_Escape);
        QVERIFY(waitNoPopup(u"pinDialog"_s));
        QCOMPARE(m_ui.screenName(), u"CatchUpScreen"_s);
        // Tab 1 holds the series. It is set directly because switching tabs by keys is not under
        // test here.
        m_ui.current()->setProperty("currentTab", 1);
        QTRY_COMPARE_WITH_TIMEOUT(cardTitles(), QStringList{u"Locked"_s}, kBound);
        lineup->setChannelLocked(orvane::TypeCategory::Series, u"9"_s, u"A Series"_s, false);
        // The real title comes back on the open screen, without leaving it or typing the PIN, so
        // the cards follow changes to the locks.
        QTRY_COMPARE_WITH_TIMEOUT(cardTitles(), QStringList{u"S01E01"_s}, kBound);
    }
};

QTEST_MAIN(TestLineupScreens)
#include "tst_lineupscreens.moc"
