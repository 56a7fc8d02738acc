// Search across kinds in the application window, by keys only, over the real
// holders and the provider simulator: opened from the home bar, "/" and
// Ctrl+F; typing shows the sections; Enter plays a channel of a category
// never opened, Back returns to the result; a kind that fails says so.

#include "core/search/searchbloc.h"
#include "providersim.h"
#include "support/simulatorwindow.h"

#include <QFile>
#include <QQuickItem>
#include <QTest>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;
using orvane::SearchBloc;
using orvane::sim::Fault;

class TestSearchScreen : public QObject
{
    Q_OBJECT

    orvane::testing::SimulatorWindow m_ui;

    static QQuickItem *findShown(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name && root->isVisible())
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = findShown(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *shown(const QString &name) const { return findShown(m_ui.current(), name); }
    QString textOf(QQuickItem *section, const QString &name) const
    {
        QQuickItem *item = findShown(section, name);
        return item ? item->property("text").toString() : QString();
    }
    SearchBloc *search() const { return m_ui.app()->searchBloc(); }
    void type(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(m_ui.window(), c.toLatin1());
    }
    bool home() const
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        return QTest::qWaitFor([&] { return m_ui.screenName() == u"WelcomeScreen"_s && m_ui.focusIs(u"liveCard"_s)
                                            && !m_ui.stackBusy(); }, 10000);
    }
    bool onSearchScreen() const
    {
        return QTest::qWaitFor([&] { return m_ui.screenName() == u"SearchScreen"_s && !m_ui.stackBusy()
                                            && m_ui.focusIs(u"searchField"_s); }, 10000);
    }
    bool allKindsReady() const
    {
        return QTest::qWaitFor([&] { return search()->liveState() == SearchBloc::KindReady
                                            && search()->movieState() == SearchBloc::KindReady
                                            && search()->seriesState() == SearchBloc::KindReady; }, 15000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        using Categories = orvane::testing::SimulatorWindow::Categories;
        QVERIFY(m_ui.start({.signIn = true, .categories = Categories::Loaded}));
        QVERIFY(QTest::qWaitForWindowExposed(m_ui.window()));
        QVERIFY(allKindsReady());
    }
    void cleanupTestCase() { m_ui.close(); }
    void cleanup()
    {
        m_ui.sim().clearFaults();
    }

    // Home bar → search → a channel of a category never opened plays full
    // screen with its category behind it → Back lands on that result.
    void fromHomeToAChannelAndBack()
    {
        QVERIFY(home());
        // Right across the cards into the bar, where the search button sits
        // left of the settings button.
        for (int i = 0; i < 8 && !m_ui.focusIs(u"homeSearchButton"_s); ++i) {
            QTest::keyClick(m_ui.window(), m_ui.focusIs(u"settingsButton"_s) ? Qt::Key_Left : Qt::Key_Right);
            QTest::qWait(30);
        }
        QTRY_VERIFY(m_ui.focusIs(u"homeSearchButton"_s));
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QVERIFY(onSearchScreen());
        QCOMPARE(m_ui.current()->property("view").toString(), u"empty"_s);

        type(u"tele"_s); // "Télé Côte d'Azur", category 3, never opened
        QTRY_COMPARE_WITH_TIMEOUT(search()->liveResults()->rowCount(), 1, 10000);
        QTRY_COMPARE(m_ui.current()->property("view").toString(), u"results"_s);
        QQuickItem *live = shown(u"liveSection"_s);
        QVERIFY(live);
        QCOMPARE(textOf(live, u"sectionTitle"_s), u"Live Channels"_s);
        QCOMPARE(textOf(live, u"sectionCount"_s), u"1"_s);
        QVERIFY(!shown(u"movieSection"_s)); // no movie matches: the section is left out
        QTRY_VERIFY(shown(u"liveResult"_s));
        m_ui.shot(u"search-one-channel"_s);

        // Down reaches the card, directly or by "Show All".
        QTest::keyClick(m_ui.window(), Qt::Key_Down);
        QTRY_VERIFY(m_ui.focusIs(u"liveResult"_s) || m_ui.focusIs(u"showAllButton"_s));
        if (!m_ui.focusIs(u"liveResult"_s))
            QTest::keyClick(m_ui.window(), Qt::Key_Down);
        QTRY_VERIFY(m_ui.focusIs(u"liveResult"_s));
        QQuickItem *result = m_ui.focused();
        QTest::keyClick(m_ui.window(), Qt::Key_Return);

        QTRY_COMPARE_WITH_TIMEOUT(m_ui.screenName(), u"LiveChannelsScreen"_s, 10000);
        QQuickItem *channels = m_ui.current();
        auto *controller = channels->property("controller").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(channels->property("fullScreen").toBool()
                                     && controller->property("player").value<QObject *>() != nullptr
                                     && !controller->property("busy").toBool(), 20000);
        QCOMPARE(channels->property("categoryId").toString(), u"3"_s);
        QCOMPARE(controller->property("selectedStreamId").toString(),
                 QString::number(orvane::sim::ProviderSim::kLiveId2));

        QTest::keyClick(m_ui.window(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return m_ui.screenName() == u"SearchScreen"_s && !m_ui.stackBusy(); }, 10000));
        QTRY_COMPARE(m_ui.focused(), result);
        QCOMPARE(m_ui.current()->property("query").toString(), u"tele"_s);
    }

    // "/" and Ctrl+F open it from another screen; in a text field "/" is typed.
    void keysOpenItFromAnywhere_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("slash") << int(Qt::Key_Slash) << int(Qt::NoModifier);
        QTest::newRow("ctrl+f") << int(Qt::Key_F) << int(Qt::ControlModifier);
    }
    void keysOpenItFromAnywhere()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(home());
        m_ui.run(u"Navigator.goNamed(\"/categories-movie\")"_s);
        QTRY_VERIFY(m_ui.screenName() == u"MovieCategoriesScreen"_s && !m_ui.stackBusy());
        QQuickItem *opener = m_ui.current();
        QTest::keyClick(m_ui.window(), Qt::Key_Down);
        QTRY_VERIFY(m_ui.focusIs(u"categoryTile"_s));
        QQuickItem *tile = m_ui.focused();
        QTest::keyClick(m_ui.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(onSearchScreen());
        // Inside the field "/" is a character, not a new search.
        QTest::keyClick(m_ui.window(), Qt::Key_Slash);
        QTRY_COMPARE(m_ui.current()->property("query").toString(), u"/"_s);
        QCOMPARE(m_ui.run(u"Navigator.depth"_s).toInt(), 3);
        QTest::keyClick(m_ui.window(), Qt::Key_Escape);
        QTRY_VERIFY(m_ui.current() == opener && !m_ui.stackBusy());
        QTRY_COMPARE(m_ui.focused(), tile);
    }

    void nothingFound()
    {
        QVERIFY(home());
        QTest::keyClick(m_ui.window(), Qt::Key_Slash);
        QVERIFY(onSearchScreen());
        type(u"zzqx"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.current()->property("view").toString(), u"none"_s, 10000);
        QQuickItem *none = shown(u"noResultsView"_s);
        QVERIFY(none);
        QCOMPARE(none->property("heading").toString(), u"No Results For \"zzqx\""_s);
        m_ui.shot(u"search-none"_s);
    }

    // A kind whose answer fails is searched from what was fetched before,
    // says so, and "Try Again" fetches it anew.
    void aKindFailed()
    {
        m_ui.sim().setFault(u"get_vod_streams"_s, Fault{0, 500, Fault::Body::Normal});
        search()->retry(SearchBloc::Movies);
        QTRY_COMPARE_WITH_TIMEOUT(search()->movieState(), SearchBloc::KindFailed, 10000);
        QVERIFY(home());
        QTest::keyClick(m_ui.window(), Qt::Key_Slash);
        QVERIFY(onSearchScreen());
        type(u"demo"_s);
        QTRY_COMPARE_WITH_TIMEOUT(search()->movieResults()->rowCount(), 2, 10000);
        QQuickItem *movies = shown(u"movieSection"_s);
        QVERIFY(movies);
        QTRY_COMPARE(textOf(movies, u"kindStatus"_s), u"Movies Could Not Be Searched"_s);
        QQuickItem *tryAgain = findShown(movies, u"tryAgainButton"_s);
        m_ui.shot(u"search-movies-failed"_s);
        QVERIFY(tryAgain);
        m_ui.sim().clearFaults();
        tryAgain->forceActiveFocus();
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(search()->movieState(), SearchBloc::KindReady, 10000);
        QTRY_VERIFY(!findShown(movies, u"kindStatus"_s));
        // The focus left the button that went: it stays on the screen.
        QTRY_VERIFY(m_ui.focused() && m_ui.current()->isAncestorOf(m_ui.focused()));
    }

    // "Show All N" opens every result of the kind; Back returns to the button.
    void showAll()
    {
        QVERIFY(home());
        QTest::keyClick(m_ui.window(), Qt::Key_Slash);
        QVERIFY(onSearchScreen());
        type(u"orvane"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(u"seriesSection"_s) != nullptr, 10000);
        QQuickItem *button = findShown(shown(u"liveSection"_s), u"showAllButton"_s);
        QVERIFY(button);
        QCOMPARE(button->property("label").toString(), u"Show All 2"_s);
        // Up from a card reaches the button at the far side.
        findShown(shown(u"liveSection"_s), u"liveResult"_s)->forceActiveFocus();
        QTest::keyClick(m_ui.window(), Qt::Key_Up);
        QTRY_COMPARE(m_ui.focused(), button);
        m_ui.shot(u"search-results"_s);
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_VERIFY(m_ui.screenName() == u"SearchAllScreen"_s && !m_ui.stackBusy());
        QTRY_VERIFY2(m_ui.focusIs(u"liveResult"_s),
                     qPrintable(m_ui.focused() ? m_ui.focused()->objectName() + u" "_s
                                                     + QString::fromLatin1(m_ui.focused()->metaObject()->className())
                                               : u"nothing"_s));
        QCOMPARE(findShown(m_ui.current(), u"allTitle"_s)->property("text").toString(),
                 u"Live Channels · \"orvane\""_s);
        m_ui.shot(u"search-show-all"_s);
        QTest::keyClick(m_ui.window(), Qt::Key_Escape);
        QTRY_VERIFY(m_ui.screenName() == u"SearchScreen"_s && !m_ui.stackBusy());
        QTRY_COMPARE(m_ui.focused(), button);
    }
};

QTEST_MAIN(TestSearchScreen)
#include "tst_searchscreen.moc"
