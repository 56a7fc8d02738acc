// Every screen, in each of its states, walked the way a remote control walks
// it: in the application window over the real holders, with the provider
// simulator as the provider. One row per screen state; each prints what the
// walk reached, what reacts to Enter, the dead ends found and the controls
// the viewer could not wholly see.
//
// The window is placed as the application places it, on the display the run
// has (CMakeLists.txt gives each size a display of its own); ORVANE_WALK_SIZE
// names the window size wanted: the fitted window, or the display filled.

#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"
#include "core/models/watchingmodel.h"
#include "core/guide/guidebloc.h"
#include "core/search/searchbloc.h"
#include "core/state/authbloc.h"
#include "core/state/catybloc.h"
#include "core/state/channelsbloc.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "core/util/appsettings.h"
#include "desktop/windowfit.h"
#include "ui/shell/holdertypes.h"
#include "providersim.h"
#include "support/simulatorwindow.h"
#include "support/focuswalk.h"

#include <QAbstractItemModel>
#include <QJsonObject>
#include <QQuickItem>
#include <QScreen>
#include <QTest>

#include <functional>
#include <map>
#include <optional>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;
using orvane::sim::Fault;
using orvane::sim::ProviderSim;
using orvane::testing::FocusWalk;

namespace {
using orvane::GuideBloc;

// The slash at the end is needed: push() joins a file path straight onto this, so
// "Live/GuideScreen.qml" becomes "qrc:/qt/qml/Orvane/Live/GuideScreen.qml".
const QString kScreens = u"qrc:/qt/qml/Orvane/"_s;
// The details controller's and the full-screen player's status values.
constexpr int kDetailsFailed = 1;
// The numbers are not shared between the two kinds of screen. On a details screen 1 is a failure,
// while the player states below wait for 0 as connecting, 1 as playing and 2 as failed.
constexpr int kDetailsReady = 2;
// How long a state may take to appear: a window filling a large display draws
// slowly in software, on a machine shared with other work.
constexpr int kBound = 15000;
}

// One window, one simulator and one set of holders serve all rows. initTestCase() builds them once
// and walk() runs for each row: it looks the state up in m_states, lets it bring the window there,
// then walks. cleanup() clears the faults and reloads the categories, but favourites, watch
// entries and hidden items carry over from row to row, so the order of the rows matters.
class TestFocusWalk : public QObject
{
    Q_OBJECT

    orvane::testing::SimulatorWindow m_ui;
    // Refers into m_ui, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    orvane::sim::ProviderSim &m_sim = m_ui.sim();
    // How each state is reached; it returns false when the state could not be made.
    std::map<QString, std::function<bool(FocusWalk &)>> m_states;
    // One summary for each state that was reached and walked, printed together in
    // cleanupTestCase(). A state that could not be made adds none, as walk() returns before the
    // append.
    QStringList m_lines;
    // The window size walked, as "1600x900".
    QString m_size;

    // True once the stack has finished moving between screens. Keys sent during a transition could
    // go to the screen being left.
    bool settled() const
    {
        return QTest::qWaitFor([&] { return !m_ui.stackBusy(); }, kBound);
    }
    // The limit covers only the wait for the name. settled() then has its own bound, so with the
    // default a call can take up to 10 s and then 15 s more.
    bool waitScreen(const QString &name, int ms = 10000) const
    {
        return QTest::qWaitFor([&] { return m_ui.screenName() == name; }, ms) && settled();
    }
    // Returns at once when the focus is already there, otherwise keeps the event loop running
    // until it arrives or the time is up.
    bool waitFocusOn(const QString &name, int ms = 10000) const
    {
        return QTest::qWaitFor([&] { return m_ui.focusIs(name); }, ms);
    }
    // The short wait lets the event loop deliver what the key set off. It promises no result: a
    // caller that depends on what the key does waits for that condition itself.
    void key(Qt::Key k) const
    {
        QTest::keyClick(m_ui.window(), k);
        QTest::qWait(30);
    }
    // The common starting point of route() and push(): the stack is emptied, so whatever screens
    // the row before left open are gone. Waiting for the focus on the live card as well means that
    // the next step starts from a home screen that has finished opening.
    bool home()
    {
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        return waitScreen(u"WelcomeScreen"_s) && waitFocusOn(u"liveCard"_s);
    }
    // Opens a named route with home beneath it. The name is written into a script between double
    // quotes, so it must not contain one.
    bool route(const QString &name, const QString &screen)
    {
        if (!home())
            return false;
        m_ui.run(u"Navigator.goNamed(\"%1\")"_s.arg(name));
        return waitScreen(screen);
    }
    // The arguments are the inside of a script object, for example categoryId: "10"; an empty text
    // gives an object without properties. The three texts are put in by a single arg() call, so a
    // percent sign with a digit inside one of them is not taken for a place marker.
    bool push(const QString &file, const QString &arguments, const QString &screen)
    {
        if (!home())
            return false;
        m_ui.run(u"Navigator.push(\"%1%2\", { %3 })"_s.arg(kScreens, file, arguments));
        return waitScreen(screen);
    }
    // Asks the current screen anew at each call, so a wait on it follows a change of screen. A
    // screen without such a property gives an empty text.
    QString view() const { return m_ui.current()->property("view").toString(); }
    bool waitView(const QString &wanted) const
    {
        return QTest::qWaitFor([&] { return view() == wanted; }, 10000);
    }
    // Belongs to whichever screen is on top now. waitStatus() and mpv() use the result without
    // testing it, so they may be called only once a screen that has a controller is known to be
    // current.
    QObject *controller() const { return m_ui.current()->property("controller").value<QObject *>(); }
    bool waitStatus(int status, int ms = 15000) const
    {
        return QTest::qWaitFor([&] { return controller()->property("status").toInt() == status; }, ms);
    }
    // Searched in the visual tree: a repeater's items are not QObject children.
    static QQuickItem *findItem(QQuickItem *in, const QString &name) { return orvane::testing::findItem(in, name); }
    // Looks in the top screen only, not in those beneath it, and gives null when there is no such
    // item yet, which several callers use as a condition to wait on.
    QQuickItem *child(const QString &name) const { return findItem(m_ui.current(), name); }
    // For a dialog that hangs on the window as a popup and is therefore not found by child(). The
    // parent of its content item is the item that holds the whole popup. The first popup of that
    // name is taken whether open or not, so callers wait for isVisible() too.
    QQuickItem *popupOf(const QString &name) const
    {
        auto *popup = m_ui.window()->findChild<QObject *>(name);
        auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
        return content ? content->parentItem() : nullptr;
    }
    // The open one of the popups named so (each screen on the stack has its own).
    QQuickItem *openPopupOf(const QString &name) const
    {
        // Closed popups of the same name, such as those of screens further down the stack, are
        // passed over. Null therefore means that none is open, and a caller can use it directly as
        // "not open yet".
        for (QObject *popup : m_ui.window()->findChildren<QObject *>(name)) {
            if (!popup->property("opened").toBool())
                continue;
            auto *content = popup->property("contentItem").value<QQuickItem *>();
            return content ? content->parentItem() : nullptr;
        }
        return nullptr;
    }
    // A tile or card with the focus, its options opened by the Menu key.
    bool lineupOptions(FocusWalk &walk, const QString &control)
    {
        // Puts the focus on the screen itself, so that Down starts from a known place and not from
        // whatever held the focus before.
        m_ui.current()->forceActiveFocus();
        key(Qt::Key_Down);
        if (!waitFocusOn(control, kBound))
            return false;
        // The scope below is a function, called again at each use. It may be set before the popup
        // has opened, and it gives null until then.
        key(Qt::Key_Menu);
        walk.scope = [this] { return openPopupOf(u"lineupOptions"_s); };
        walk.backClosesDialog = true;
        // Each option changes the lineup the later states walk.
        walk.noEnter = {u"option-hide"_s, u"option-lock"_s, u"option-top"_s, u"option-move"_s,
                        u"option-favourite"_s, u"option-hideShown"_s};
        // The null test has to come first, since the popup is looked up anew and may not be open
        // yet. The walk then starts with the focus on option-hide.
        return QTest::qWaitFor([&] { return walk.scope() && walk.scope()->isVisible(); }, kBound)
            && waitFocusOn(u"option-hide"_s);
    }
    // Moves the focus directly, without the arrow keys a viewer would need. True means that the
    // item was found, not that it kept the focus; a caller that needs that waits with
    // waitFocusOn().
    bool focusOn(const QString &name)
    {
        QQuickItem *item = child(name);
        if (!item)
            return false;
        item->forceActiveFocus();
        QTest::qWait(30);
        return true;
    }

    // A catalogue screen while its holder waits for an answer that never comes.
    bool stalledCategories(const QString &action, const QString &routeName, const QString &screen)
    {
        // The fault has to be set before the request goes out, or the answer could arrive
        // untouched.
        m_sim.setFault(action, Fault{0, 0, Fault::Body::Stall});
        // The lists were loaded when the window was started, so without asking again the screen
        // would show its list and not the wait.
        orvane::loadAllCategories();
        return route(routeName, screen) && waitView(u"loading"_s);
    }
    // The same order as in the stalled case, but here the request ends in an error. The category
    // screens show that as their "empty" view, so this state walks an empty screen that came from
    // a failure and not from a list without entries.
    bool emptyCategories(const QString &action, const QString &routeName, const QString &screen)
    {
        m_sim.setFault(action, Fault{0, 500, Fault::Body::Normal});
        orvane::loadAllCategories();
        return route(routeName, screen) && waitView(u"empty"_s);
    }
    // The wanted text is the name of a view of the screen: "list", "loading" or "empty". The
    // category id goes into the script between quotes.
    bool grid(const QString &file, const QString &category, const QString &screen, const QString &wanted)
    {
        return push(file, u"categoryId: \"%1\""_s.arg(category), screen) && waitView(wanted);
    }
    // Opens a details screen from a row of a loaded list, as the grid would. Success means only
    // that the screen is up; whether the details themselves arrived is for the caller to wait for
    // with waitStatus(), which lets the loading and failed states use this too.
    bool details(bool movie, const QString &category, int row)
    {
        auto *channels = m_ui.app()->channelsBloc();
        channels->getLiveChannels(category, movie ? orvane::TypeCategory::Movies : orvane::TypeCategory::Series);
        const auto loaded = movie ? orvane::ChannelsBloc::ChannelsMovieSuccess : orvane::ChannelsBloc::ChannelsSeriesSuccess;
        // The record is picked from the bloc's list by row, so that list has to be in before the
        // script below is run.
        if (!QTest::qWaitFor([&] { return channels->state() == loaded; }, 10000))
            return false;
        // This is the text of an expression, not a record: it is evaluated when push() runs its
        // script, after the visit to the home screen.
        const QString record = movie ? u"DetailRecords.movieAt(ChannelsBloc.movieChannels, %1)"_s.arg(row)
                                     : u"DetailRecords.serieAt(ChannelsBloc.seriesChannels, %1)"_s.arg(row);
        // The expression is put in twice. Row 0 of a movie category gives movieId:
        // DetailRecords.movieAt(ChannelsBloc.movieChannels, 0).streamId, followed by channelMovie
        // with the same call without the field.
        return push(movie ? u"Details/MovieContent.qml"_s : u"Details/SerieContent.qml"_s,
                    movie ? u"movieId: %1.streamId, channelMovie: %1"_s.arg(record)
                          : u"seriesId: %1.seriesId, channelSerie: %1"_s.arg(record),
                    movie ? u"MovieContent"_s : u"SerieContent"_s);
    }
    // Returns as soon as the player screen is up, without regard to how playback goes. The callers
    // wait for the status their state needs, so the same way in serves a film that plays, one that
    // stalls and one that fails.
    bool player(const QString &address, bool live = false)
    {
        return push(u"Playback/FullVideoScreen.qml"_s,
                    live ? u"request: PlaybackRequests.live(\"%1\", \"Walk\")"_s.arg(address)
                         : u"request: PlaybackRequests.media(\"%1\", \"Walk\", 0)"_s.arg(address),
                    u"fullVideoScreen"_s);
    }
    // The "/movie/" in this path is what the connecting and failed player states name in their
    // faults; a change here has to be made there as well.
    QString movieAddress() const
    {
        return u"%1/movie/demo/demo/%2.mkv"_s.arg(m_sim.baseUrl().toString()).arg(ProviderSim::kMovieId);
    }
    // Null when the controller has no player, and its users do not test for that. Each of them
    // waits for status 1 first.
    QObject *mpv() const { return controller()->property("player").value<QObject *>(); }
    // The movie playing and paused, with its controls on view.
    // The screen may show its first picture before it tells the player to
    // play; a pause given before then would be undone by that.
    bool waitPlaying() const
    {
        return QTest::qWaitFor([&] { return mpv()->property("playing").toBool(); }, kBound);
    }
    // The order is status 1, then playing, then pause, then Down. A paused film cannot run to its
    // end during the walk, which would turn this state into the "end of media" one.
    bool pausedPlayer()
    {
        if (!player(movieAddress()) || !waitStatus(1) || !waitPlaying())
            return false;
        // The call only asks for the pause; the wait after it makes sure that the player reports
        // it before the next key is sent.
        QMetaObject::invokeMethod(mpv(), "pause");
        if (!QTest::qWaitFor([&] { return !mpv()->property("playing").toBool(); }, kBound))
            return false;
        key(Qt::Key_Down); // brings the controls back
        return waitFocusOn(u"playPauseButton"_s, kBound);
    }
    // Takes the name of the control that opens the dialog. The audio and subtitle dialogs share
    // one object name, so the option pressed is what tells them apart.
    bool trackDialog(const QString &option)
    {
        if (!pausedPlayer() || !focusOn(option))
            return false;
        key(Qt::Key_Return);
        // This dialog is an item inside the screen and not a popup, hence child() and not
        // popupOf(). Its presence in the tree counts as open.
        return QTest::qWaitFor([&] { return child(u"trackDialog"_s) != nullptr; }, kBound);
    }
    // The view is left to the caller, because the states built on this want different ones:
    // "list", "loading" or "empty".
    bool liveChannels(const QString &category)
    {
        return push(u"Live/LiveChannelsScreen.qml"_s, u"categoryId: \"%1\""_s.arg(category), u"LiveChannelsScreen"_s);
    }
    // Category 1 with a channel picked, so that the preview stands beside the list. The
    // full-screen and number box states go on from here.
    bool previewing()
    {
        if (!liveChannels(u"1"_s) || !waitView(u"list"_s))
            return false;
        key(Qt::Key_Down);
        // Return once a card has the focus: on a window that draws slowly the
        // grid may still be filling when Down arrives.
        if (!waitFocusOn(u"channelCard"_s, kBound))
            return false;
        key(Qt::Key_Return);
        // The page of the player exists before the player in it must be ready. A state that
        // presses Return again has to wait for the controller's player as well, as "live full
        // screen" does.
        return QTest::qWaitFor([&] { return m_ui.current()->property("selected").toBool(); }, kBound)
            && QTest::qWaitFor([&] { return m_ui.current()->property("playerPage").value<QObject *>() != nullptr; }, kBound);
    }
    // The guide screen of category 1 once the guide holder is in `state`,
    // downloaded anew with `fault` on xmltv.php when one is given.
    bool guide(GuideBloc::State state, std::optional<Fault> fault)
    {
        GuideBloc *guide = m_ui.app()->guideBloc();
        // Without a fault, a guide already in the wanted state is used again and not downloaded a
        // second time. With a fault it is always dropped first, since a guide kept from an earlier
        // row would leave nothing for the fault to act on.
        if (fault || guide->state() != state) {
            guide->clear();
            if (fault)
                m_sim.setFault(u"xmltv"_s, *fault);
        }
        // The screen is opened after the fault is set, so that the download made for it meets the
        // fault.
        if (!push(u"Live/GuideScreen.qml"_s, u"categoryId: \"1\""_s, u"GuideScreen"_s))
            return false;
        // The view is "grid" in the loading and failed states too, so it cannot tell them apart.
        // The state of the holder has to be tested along with it.
        return QTest::qWaitFor([&] { return guide->state() == state && view() == u"grid"_s; }, 15000)
            && waitFocusOn(u"guideGrid"_s);
    }
    // Channel 104 (it keeps an archive) playing full screen, opened as the guide opens it.
    bool archivedFullScreen()
    {
        // The stream id passed along makes the screen play that channel at once, so no key is
        // needed to pick a card. Channel 104 has to be in category 1 for this.
        if (!push(u"Live/LiveChannelsScreen.qml"_s, u"categoryId: \"1\", playStreamId: \"104\""_s,
                  u"LiveChannelsScreen"_s))
            return false;
        auto *live = m_ui.current()->property("controller").value<QObject *>();
        // All three are needed: a player is there, it is no longer busy, and the picture fills the
        // window. One alone can be true while the screen is still on its way.
        return QTest::qWaitFor([&] { return live->property("player").value<QObject *>() != nullptr
                                     && !live->property("busy").toBool()
                                     && m_ui.current()->property("fullScreen").toBool(); }, 15000);
    }
    // The tab is 0 for live, 1 for movies and 2 for series. It is switched through the property,
    // and the focus is then put on its button.
    bool favourites(int tab)
    {
        if (!route(u"/favourite"_s, u"FavouriteScreen"_s))
            return false;
        m_ui.current()->setProperty("currentTab", tab);
        // The button's name is made from the index: tab 1 gives "tabMovies". An index outside 0 to
        // 2 stops the test at the at() call.
        return focusOn(u"tab"_s + QStringList{u"Live"_s, u"Movies"_s, u"Series"_s}.at(tab));
    }
    // Only two tabs here, so the numbers differ from those of favourites(): 0 is movies and 1 is
    // series.
    bool catchUp(int tab)
    {
        if (!route(u"/catchup"_s, u"CatchUpScreen"_s))
            return false;
        m_ui.current()->setProperty("currentTab", tab);
        return focusOn(u"tab"_s + QStringList{u"Movies"_s, u"Series"_s}.at(tab));
    }

    // Search with every kind's list in (fetched anew when a state left one stalled).
    bool searchReady()
    {
        orvane::SearchBloc *search = m_ui.app()->searchBloc();
        const auto ready = [search] {
            return search->liveState() == orvane::SearchBloc::KindReady
                && search->movieState() == orvane::SearchBloc::KindReady
                && search->seriesState() == orvane::SearchBloc::KindReady;
        };
        // Lists that are all in are used again. After "search typing" or "search with a kind
        // failed" one kind is still arriving or has failed; cleanup() has removed the fault by
        // then, so clearing and starting brings all three in.
        if (!ready()) {
            search->clear();
            search->start();
        }
        return QTest::qWaitFor(ready, kBound);
    }
    // The search screen with text typed.
    bool searchScreen(FocusWalk &walk, const QString &text, const QString &wanted)
    {
        walk.noEnter = {u"liveResult"_s}; // plays full screen: the search screen's own test follows it
        if (!route(u"/search"_s, u"SearchScreen"_s) || !waitFocusOn(u"searchField"_s))
            return false;
        // The text is set in one step and not typed key by key, so the keyboard plays no part in
        // this state. The field is known to exist, since it had the focus just before.
        child(u"searchField"_s)->setProperty("text", text);
        return waitView(wanted);
    }
    // Some item of that name is on view (each kind's section has its own).
    static bool anyShown(QQuickItem *in, const QString &name)
    {
        // An item that is not visible hides all that is inside it, so its whole branch can be left
        // out.
        if (!in || !in->isVisible())
            return false;
        if (in->objectName() == name)
            return true;
        // Goes down the visual children depth first and stops at the first match. findItem() would
        // not do here: it gives one item of that name, which may be the hidden one of another
        // section.
        const auto children = in->childItems();
        return std::any_of(children.cbegin(), children.cend(), [&](QQuickItem *c) { return anyShown(c, name); });
    }
    // Polled, because the sections of the results may be filled after the view has already changed
    // to "results".
    bool searchShown(const QString &name)
    {
        return QTest::qWaitFor([&] { return anyShown(m_ui.current(), name); }, kBound);
    }

    // Only registers the states; each function runs later, from walk(). The names must match the
    // rows of walk_data() letter for letter: a row without an entry here fails, and an entry
    // without a row is not run. A function may set faults freely, as cleanup() clears them, and
    // may narrow or adjust the walk it is given before it is run.
    void addStates()
    {
        auto &s = m_states;
        // clearAndGo leaves this screen alone on the stack, as it does with home, so both are
        // marked as root: there is no screen beneath to go back to.
        s[u"sign-in"_s] = [this](FocusWalk &walk) {
            walk.rootScreen = true;
            m_ui.run(u"Navigator.clearAndGo(\"/register-tv\")"_s);
            return waitScreen(u"RegisterUserTv"_s) && waitFocusOn(u"userBox"_s);
        };
        s[u"sign-in keyboard dialog"_s] = [this](FocusWalk &walk) {
            m_ui.run(u"Navigator.clearAndGo(\"/register-tv\")"_s);
            if (!waitScreen(u"RegisterUserTv"_s) || !waitFocusOn(u"userBox"_s))
                return false;
            // The keyboard dialog is opened as a viewer opens it, by Enter on the field that has
            // the focus.
            key(Qt::Key_Return);
            walk.scope = [this] { return popupOf(u"keyboardDialog"_s); };
            walk.backClosesDialog = true;
            return QTest::qWaitFor([&] { return walk.scope() && walk.scope()->isVisible(); }, kBound);
        };
        s[u"sign-in M3U dialog"_s] = [this](FocusWalk &walk) {
            m_ui.run(u"Navigator.clearAndGo(\"/register-tv\")"_s);
            // The screen's own first focus, on the user box, is awaited before the focus is moved.
            // Moved earlier, it could be taken back while the screen is still opening.
            if (!waitScreen(u"RegisterUserTv"_s) || !waitFocusOn(u"userBox"_s) || !focusOn(u"addM3uButton"_s))
                return false;
            key(Qt::Key_Return);
            walk.scope = [this] { return popupOf(u"m3uDialog"_s); };
            walk.backClosesDialog = true;
            return QTest::qWaitFor([&] { return walk.scope() && walk.scope()->isVisible(); }, kBound);
        };
        s[u"category options dialog"_s] = [this](FocusWalk &walk) {
            return route(u"/categories-live"_s, u"LiveCategoriesScreen"_s) && waitView(u"list"_s)
                && lineupOptions(walk, u"categoryTile"_s);
        };
        s[u"channel options dialog"_s] = [this](FocusWalk &walk) {
            return liveChannels(u"1"_s) && waitView(u"list"_s) && lineupOptions(walk, u"channelCard"_s);
        };
        s[u"hidden and locked"_s] = [this](FocusWalk &walk) {
            // Two hidden items: Enter on "Show" brings one back, one stays.
            m_ui.run(u"LineupStore.hideCategory(TypeCategory.Series, \"22\", \"Empty Category\")"_s);
            m_ui.run(u"LineupStore.hideChannel(TypeCategory.Live, \"199\", \"Dead Air\")"_s);
            // Nothing is held back here: Enter goes to all controls of this screen.
            walk.noEnter = {};
            // Which control gets the focus first depends on the list, so any control will do.
            return push(u"Account/HiddenAndLockedScreen.qml"_s, {}, u"HiddenAndLockedScreen"_s)
                && QTest::qWaitFor([&] { return FocusWalk::isControl(m_ui.focused()); }, kBound);
        };
        s[u"hidden and locked, nothing hidden"_s] = [this](FocusWalk &) {
            // Also undoes what the state above left hidden, so that the rows after this one see
            // the whole lineup again.
            m_ui.run(u"LineupStore.showAll()"_s);
            return push(u"Account/HiddenAndLockedScreen.qml"_s, {}, u"HiddenAndLockedScreen"_s)
                && QTest::qWaitFor([&] { return FocusWalk::isControl(m_ui.focused()); }, kBound);
        };
        s[u"parental lock"_s] = [this](FocusWalk &) {
            return push(u"Account/ParentalLockScreen.qml"_s, {}, u"ParentalLockScreen"_s)
                && QTest::qWaitFor([&] { return FocusWalk::isControl(m_ui.focused()); }, kBound);
        };
        s[u"PIN dialog"_s] = [this](FocusWalk &walk) {
            if (!push(u"Account/ParentalLockScreen.qml"_s, {}, u"ParentalLockScreen"_s) || !focusOn(u"setPinButton"_s))
                return false;
            key(Qt::Key_Return);
            // The open popup is asked for, since the first of that name in the window could be a
            // closed one.
            walk.scope = [this] { return openPopupOf(u"pinDialog"_s); };
            walk.backClosesDialog = true;
            walk.closers = {u"pinCancel"_s};
            // Visible is not enough: the walk starts from the field, so the focus has to have
            // reached it.
            return QTest::qWaitFor([&] { return walk.scope() && walk.scope()->isVisible(); }, kBound)
                && waitFocusOn(u"pinField"_s);
        };
        s[u"home"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"termsLink"_s};
            walk.rootScreen = true;
            return home();
        };
        // The three category screens: their list, waiting for it, and empty.
        const struct { QString section, action, route, screen; } sections[] = {
            {u"live"_s, u"get_live_categories"_s, u"/categories-live"_s, u"LiveCategoriesScreen"_s},
            {u"movie"_s, u"get_vod_categories"_s, u"/categories-movie"_s, u"MovieCategoriesScreen"_s},
            {u"series"_s, u"get_series_categories"_s, u"/categories-series"_s, u"SeriesCategoriesScreen"_s},
        };
        // Each section gives three states, named after it: "live categories", "live categories
        // loading" and "live categories empty", and likewise for movie and series.
        for (const auto &c : sections) {
            // The copy in the capture is needed. The table and the loop variable are gone when
            // addStates() returns, long before this function is called; with =, the whole entry is
            // copied into it. The two below do the same.
            s[c.section + u" categories"_s] = [=, this](FocusWalk &) {
                return route(c.route, c.screen) && waitView(u"list"_s);
            };
            s[c.section + u" categories loading"_s] = [=, this](FocusWalk &) {
                return stalledCategories(c.action, c.route, c.screen);
            };
            s[c.section + u" categories empty"_s] = [=, this](FocusWalk &) {
                return emptyCategories(c.action, c.route, c.screen);
            };
        }
        s[u"movie grid"_s] = [this](FocusWalk &) {
            return grid(u"Browse/MovieChannels.qml"_s, u"10"_s, u"MovieChannels"_s, u"list"_s);
        };
        s[u"movie grid loading"_s] = [this](FocusWalk &) {
            // The grid asks for its streams when it opens, so the fault only has to be set before
            // that. No reload is needed, unlike for the category lists.
            m_sim.setFault(u"get_vod_streams"_s, Fault{0, 0, Fault::Body::Stall});
            return grid(u"Browse/MovieChannels.qml"_s, u"10"_s, u"MovieChannels"_s, u"loading"_s);
        };
        s[u"movie grid empty"_s] = [this](FocusWalk &) {
            // No fault here: category 12 gives the empty view with the simulator's normal answer.
            return grid(u"Browse/MovieChannels.qml"_s, u"12"_s, u"MovieChannels"_s, u"empty"_s);
        };
        s[u"series grid"_s] = [this](FocusWalk &) {
            return grid(u"Browse/SeriesChannels.qml"_s, u"20"_s, u"SeriesChannels"_s, u"list"_s);
        };
        s[u"series grid search"_s] = [this](FocusWalk &) {
            if (!grid(u"Browse/SeriesChannels.qml"_s, u"20"_s, u"SeriesChannels"_s, u"list"_s))
                return false;
            // A function written in QML takes its arguments as QVariant, so the text has to be
            // passed as one or the call finds no match. The search of the live controller further
            // down takes a QString.
            QMetaObject::invokeMethod(m_ui.current(), "search", Q_ARG(QVariant, u"stories"_s));
            // The space belongs to the test: "1 " matches a count of one, while "1" alone would
            // also match 12.
            return QTest::qWaitFor([&] { return m_ui.current()->property("countText").toString().startsWith(u"1 "_s); }, kBound);
        };
        s[u"series grid search without result"_s] = [this](FocusWalk &) {
            if (!grid(u"Browse/SeriesChannels.qml"_s, u"20"_s, u"SeriesChannels"_s, u"list"_s))
                return false;
            // Reaches the empty view by a filter that matches nothing, in a category that does
            // have series.
            QMetaObject::invokeMethod(m_ui.current(), "search", Q_ARG(QVariant, u"nothing like this"_s));
            return waitView(u"empty"_s);
        };
        s[u"live channels grid"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"channelCard"_s};
            return liveChannels(u"1"_s) && waitView(u"list"_s);
        };
        s[u"live channels loading"_s] = [this](FocusWalk &) {
            m_sim.setFault(u"get_live_streams"_s, Fault{0, 0, Fault::Body::Stall});
            return liveChannels(u"1"_s) && waitView(u"loading"_s);
        };
        s[u"live channels empty"_s] = [this](FocusWalk &) {
            // As with the movie grid, category 5 is empty by itself and needs no fault.
            return liveChannels(u"5"_s) && waitView(u"empty"_s);
        };
        s[u"live list with preview"_s] = [this](FocusWalk &walk) {
            // Enter on the previewed card fills the screen; on another, switches.
            walk.noEnter = {u"channelCard"_s};
            return previewing();
        };
        s[u"live list after a search, back from full screen"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"channelCard"_s};
            if (!liveChannels(u"1"_s) || !waitView(u"list"_s))
                return false;
            // The same screen, and so the same controller, stays current through the whole state:
            // full screen is a property of this screen and not another one on the stack.
            auto *live = m_ui.current()->property("controller").value<QObject *>();
            QMetaObject::invokeMethod(live, "search", Q_ARG(QString, u"second"_s));
            // The one channel found is on view before the keys go to it: a
            // key pressed while the list is filtered anew lands elsewhere.
            auto *shown = live->property("shownChannels").value<QAbstractItemModel *>();
            if (!shown || !QTest::qWaitFor([&] { return live->property("searchText").toString() == u"second"_s
                                                        && shown->rowCount() == 1; }, kBound))
                return false;
            // The focus may move to the card left in the list without help, so it is given two
            // seconds first. Pressing Down in any case could move it off the card again.
            if (!waitFocusOn(u"channelCard"_s, 2000)) {
                key(Qt::Key_Down);
                if (!waitFocusOn(u"channelCard"_s, kBound))
                    return false;
            }
            key(Qt::Key_Return); // the preview of the one channel found
            // The second Return has to find the preview running: the picture can fill the screen
            // only once there is a player that is no longer busy.
            if (!QTest::qWaitFor([&] { return live->property("player").value<QObject *>() != nullptr
                                          && !live->property("busy").toBool(); }, 10000))
                return false;
            key(Qt::Key_Return); // full screen
            if (!QTest::qWaitFor([&] { return m_ui.current()->property("fullScreen").toBool(); }, kBound))
                return false;
            // The search changes while the picture fills the screen: the
            // picked channel is no longer in the list it goes back to.
            QMetaObject::invokeMethod(live, "search", Q_ARG(QString, u"hd"_s));
            // The new search has to be in force before Escape, or the list behind would still hold
            // the picked channel and this would be a plain way back.
            if (!QTest::qWaitFor([&] { return live->property("searchText").toString() == u"hd"_s; }, kBound))
                return false;
            key(Qt::Key_Escape);
            if (!QTest::qWaitFor([&] { return !m_ui.current()->property("fullScreen").toBool(); }, kBound))
                return false;
            // The list behind comes back filtered anew, and the screen may hand
            // the focus on once it has: the state starts when a control holds it.
            return QTest::qWaitFor([&] { return FocusWalk::isControl(m_ui.focused()); }, kBound);
        };
        s[u"live full screen"_s] = [this](FocusWalk &walk) {
            // The preview comes first, since full screen is reached by pressing Return on the card
            // already playing.
            if (!previewing())
                return false;
            auto *live = m_ui.current()->property("controller").value<QObject *>();
            if (!QTest::qWaitFor([&] { return live->property("player").value<QObject *>() != nullptr
                                          && !live->property("busy").toBool(); }, 10000))
                return false;
            key(Qt::Key_Return); // the previewed card again: full screen
            if (!QTest::qWaitFor([&] { return m_ui.current()->property("fullScreen").toBool(); }, kBound))
                return false;
            // Only the previewed channel in the list: Left and Right (the other
            // channels) then keep the overlay as it is; the archived channel's
            // overlay has its own state.
            QMetaObject::invokeMethod(live, "search", Q_ARG(QString, u"news hd"_s));
            walk.keySinks = {u"streamPlayerPage"_s};
            walk.noEnter = {u"exitButton"_s, u"playPauseButton"_s};
            // Back leaves full screen but not the screen: the list behind it comes into view
            // again. For the walk that is the same as closing a dialog.
            walk.backClosesDialog = true;
            // The channel list still exists behind the picture, in the same screen. Limiting the
            // walk to the player page keeps its cards out.
            walk.scope = [this] { return m_ui.current()->property("playerPage").value<QQuickItem *>(); };
            return QTest::qWaitFor([&] { return walk.scope() != nullptr; }, kBound);
        };
        // The banner over the picture (the info key), and the number being
        // typed over the list: Back drops it, the arrows keep it.
        s[u"live full screen with the banner"_s] = [this](FocusWalk &walk) {
            // Builds on the state above by running it, which also takes over what that state sets
            // on the walk. The name has to stay the same as its key: at() throws for one that is
            // not there.
            if (!m_states.at(u"live full screen"_s)(walk))
                return false;
            key(Qt::Key_I);
            QQuickItem *banner = child(u"channelBanner"_s);
            return banner && QTest::qWaitFor([&] { return banner->property("showing").toBool(); }, kBound);
        };
        s[u"live number box"_s] = [this](FocusWalk &walk) {
            if (!previewing())
                return false;
            QQuickItem *entry = child(u"numberEntry"_s);
            if (!entry)
                return false;
            // The walk takes longer than the 2 s the box waits for a digit.
            entry->setProperty("waitMs", 600000);
            // The wait is made longer before the digit is sent, so that it already holds when the
            // box opens. 600000 ms are ten minutes.
            key(Qt::Key_4);
            walk.keySinks = {u"numberEntry"_s};
            walk.backClosesDialog = true;
            walk.scope = [this] { return child(u"numberEntry"_s); };
            return QTest::qWaitFor([&] { return entry->isVisible() && entry->hasActiveFocus(); }, kBound);
        };
        s[u"movie details"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"primaryButton"_s, u"trailerButton"_s};
            // Row 0 of category 10. The focus on the primary button is the last thing to arrive,
            // after the details have been read.
            return details(true, u"10"_s, 0) && waitStatus(kDetailsReady) && waitFocusOn(u"primaryButton"_s);
        };
        // Waiting for the details, and after they could not be read.
        for (const bool movie : {true, false}) {
            // These are copied into the two functions below, which run after the loop has ended.
            const QString kind = movie ? u"movie"_s : u"series"_s;
            const QString action = movie ? u"get_vod_info"_s : u"get_series_info"_s;
            const QString category = movie ? u"10"_s : u"20"_s;
            s[kind + u" details loading"_s] = [=, this](FocusWalk &) {
                // Only the request for the details is stalled. The list that details() needs comes
                // from another action, so the screen still opens, and it then stays in its loading
                // state without further waiting.
                m_sim.setFault(action, Fault{0, 0, Fault::Body::Stall});
                return details(movie, category, 0);
            };
            s[kind + u" details failed"_s] = [=, this](FocusWalk &) {
                // An answer does arrive here but cannot be read, which the controller reports as
                // status 1.
                m_sim.setFault(action, Fault{0, 0, Fault::Body::Garbage});
                return details(movie, category, 0) && waitStatus(kDetailsFailed);
            };
        }
        s[u"series details"_s] = [this](FocusWalk &) {
            return details(false, u"20"_s, 0) && waitStatus(kDetailsReady) && waitFocusOn(u"primaryButton"_s);
        };
        s[u"trailer dialog"_s] = [this](FocusWalk &walk) {
            // The focus is first awaited on the primary button and only then moved, so that the
            // screen's own first focus does not arrive later and take it back.
            if (!details(true, u"10"_s, 0) || !waitStatus(kDetailsReady) || !waitFocusOn(u"primaryButton"_s) || !focusOn(u"trailerButton"_s))
                return false;
            key(Qt::Key_Return);
            walk.scope = [this] { return popupOf(u"trailerDialog"_s); };
            walk.backClosesDialog = true;
            walk.noEnter = {u"exitButton"_s};
            return QTest::qWaitFor([&] { return walk.scope() && walk.scope()->isVisible(); }, kBound)
                && waitFocusOn(u"exitButton"_s, kBound);
        };
        s[u"seasons"_s] = [this](FocusWalk &walk) {
            if (!details(false, u"20"_s, 0) || !waitStatus(kDetailsReady) || !waitFocusOn(u"primaryButton"_s))
                return false;
            // Enter on the primary button of a series leads to its seasons. Going this way leaves
            // the details screen beneath, as it is for a viewer who presses Back.
            key(Qt::Key_Return);
            walk.noEnter = {u"episodeCard"_s};
            return waitScreen(u"SerieSeasons"_s);
        };
        s[u"full-screen player"_s] = [this](FocusWalk &walk) {
            walk.keySinks = {u"controlsKeyListener"_s};
            walk.noEnter = {u"backButton"_s, u"playPauseButton"_s, u"subtitleOption"_s, u"audioOption"_s,
                            u"speedOption"_s};
            return pausedPlayer();
        };
        s[u"audio dialog"_s] = [this](FocusWalk &walk) {
            walk.scope = [this] { return child(u"trackDialog"_s); };
            walk.backClosesDialog = true;
            // The rows are numbered from 0, and the audio dialog has one more named than the
            // subtitle dialog. If the test film gains a track, its row has to be added here, or
            // the walk will press Enter on it.
            walk.noEnter = {u"trackRow0"_s, u"trackRow1"_s, u"trackRow2"_s, u"trackRow3"_s, u"trackDialogClose"_s};
            return trackDialog(u"audioOption"_s);
        };
        s[u"subtitle dialog"_s] = [this](FocusWalk &walk) {
            walk.scope = [this] { return child(u"trackDialog"_s); };
            walk.backClosesDialog = true;
            walk.noEnter = {u"trackRow0"_s, u"trackRow1"_s, u"trackRow2"_s, u"trackDialogClose"_s};
            return trackDialog(u"subtitleOption"_s);
        };
        s[u"end of media"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"endCloseButton"_s};
            if (!player(movieAddress()) || !waitStatus(1))
                return false;
            // The duration is read after status 1, when the film is open. With a film of 60 s the
            // seek goes to 59.5 s, so playback runs into the end by itself.
            const double duration = mpv()->property("duration").toDouble();
            QMetaObject::invokeMethod(mpv(), "seek", Q_ARG(double, duration - 0.5));
            // Only the close button stays once the other controls faded out.
            return waitFocusOn(u"endCloseButton"_s, 15000)
                && QTest::qWaitFor([&] { return !child(u"controlsLayer"_s)->isVisible(); }, kBound);
        };
        s[u"player connecting"_s] = [this](FocusWalk &walk) {
            walk.keySinks = {u"controlsKeyListener"_s, u"fullVideoScreen"_s};
            // With the stall the player stays at status 0, so the state holds for as long as the
            // walk takes.
            m_sim.setFault(u"/movie/"_s, Fault{0, 0, Fault::Body::Stall});
            // A short wait is enough, since 0 is where the player begins and not something it has
            // to reach.
            return player(movieAddress()) && waitStatus(0, 2000);
        };
        s[u"player failed"_s] = [this](FocusWalk &walk) {
            walk.keySinks = {u"controlsKeyListener"_s};
            walk.noEnter = {u"backButton"_s, u"playPauseButton"_s, u"subtitleOption"_s, u"audioOption"_s,
                            u"speedOption"_s};
            // The same address as in the other player states, but refused, which the player
            // reports as status 2.
            m_sim.setFault(u"/movie/"_s, Fault{0, 404, Fault::Body::Normal});
            return player(movieAddress()) && waitStatus(2);
        };
        s[u"favourites live"_s] = [this](FocusWalk &) {
            return favourites(0);
        };
        s[u"favourites movies"_s] = [this](FocusWalk &) { return favourites(1); };
        s[u"favourites series"_s] = [this](FocusWalk &) { return favourites(2); };
        s[u"favourites empty"_s] = [this](FocusWalk &) {
            auto *favorites = m_ui.app()->favoritesCubit();
            // A copy of the list, because each removal in the loop changes the one in the cubit.
            // addLive() with false takes a channel out.
            const auto lives = favorites->state().lives;
            for (const auto &channel : lives)
                favorites->addLive(channel, false);
            // Nothing puts the live favourites back, so in walk_data() this state has to come
            // after "favourites live".
            return favourites(0);
        };
        s[u"catch up movies"_s] = [this](FocusWalk &walk) {
            // Enter on the clear button would empty the list that the other catch-up rows need;
            // that button has its own state, with the undo notice.
            walk.noEnter = {u"clearButton"_s, u"playButton"_s};
            return catchUp(0);
        };
        s[u"catch up series"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"clearButton"_s, u"playButton"_s};
            return catchUp(1);
        };
        s[u"catch up undo notice"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"clearButton"_s, u"playButton"_s};
            if (!catchUp(0))
                return false;
            // Long enough for the walk; Enter on "Undo" then brings the list back.
            m_ui.current()->property("catchUp").value<QObject *>()->setProperty("undoWindowMs", 120000);
            // The window for undoing is already set to two minutes at this point, so it holds for
            // the notice that the press below brings up.
            if (!focusOn(u"clearButton"_s))
                return false;
            key(Qt::Key_Return);
            return waitFocusOn(u"undoButton"_s, kBound);
        };
        // Channel 104 keeps an archive: its overlay offers "Watch From Start",
        // which opens the player from the programme's beginning with "Live".
        s[u"live full screen with an archive"_s] = [this](FocusWalk &walk) {
            if (!archivedFullScreen())
                return false;
            auto *live = m_ui.current()->property("controller").value<QObject *>();
            // Alone in the list, as in the other full-screen state.
            QMetaObject::invokeMethod(live, "search", Q_ARG(QString, u"second feed"_s));
            walk.keySinks = {u"streamPlayerPage"_s};
            // The button that starts from the beginning leads to another screen, which is walked
            // as "watch from start".
            walk.noEnter = {u"exitButton"_s, u"playPauseButton"_s, u"fromStartButton"_s};
            walk.backClosesDialog = true;
            walk.scope = [this] { return m_ui.current()->property("playerPage").value<QQuickItem *>(); };
            key(Qt::Key_Down);
            // The button is tested for null before it is asked whether it is visible, as it may
            // not be there yet.
            return QTest::qWaitFor([&] { return walk.scope() != nullptr && child(u"fromStartButton"_s)
                                                && child(u"fromStartButton"_s)->isVisible(); }, kBound);
        };
        s[u"watch from start"_s] = [this](FocusWalk &walk) {
            walk.keySinks = {u"controlsKeyListener"_s};
            // The seek controls are walked in the movie player; here the
            // archive's short test loop would play on and hide the controls.
            walk.noEnter = {u"playPauseButton"_s, u"subtitleOption"_s, u"audioOption"_s, u"speedOption"_s,
                            u"restartButton"_s, u"backTenButton"_s, u"forwardTenButton"_s, u"seekBar"_s,
                            u"aspectButton"_s};
            // Both buttons leave this screen, so Enter on either takes the walk out of it.
            walk.closers = {u"backButton"_s, u"liveButton"_s};
            if (!archivedFullScreen())
                return false;
            // Calls the screen's function directly and not through the overlay's button, so the
            // state does not depend on the overlay being on view.
            m_ui.run(u"Navigator.stack.currentItem.watchFromStart()"_s);
            // From here on the steps are those of pausedPlayer(), which cannot be used itself
            // because it would open the movie.
            if (!waitScreen(u"fullVideoScreen"_s) || !waitStatus(1) || !waitPlaying())
                return false;
            QMetaObject::invokeMethod(mpv(), "pause");
            if (!QTest::qWaitFor([&] { return !mpv()->property("playing").toBool(); }, kBound))
                return false;
            key(Qt::Key_Down);
            return waitFocusOn(u"playPauseButton"_s, kBound);
        };
        // The guide of category 1 and its states; Enter on the grid plays a
        // channel full screen (the guide's own test follows it).
        s[u"guide"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"guideGrid"_s};
            return guide(GuideBloc::GuideReady, {});
        };
        s[u"guide details"_s] = [this](FocusWalk &) {
            if (!guide(GuideBloc::GuideReady, {}))
                return false;
            // Return on the place where the grid starts plays the channel. One step to the right,
            // it opens the details of the programme there.
            key(Qt::Key_Right);
            key(Qt::Key_Return);
            return waitScreen(u"GuideDetailsScreen"_s) && waitFocusOn(u"backButton"_s);
        };
        s[u"guide loading"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"guideGrid"_s};
            return guide(GuideBloc::GuideLoading, Fault{0, 0, Fault::Body::Stall});
        };
        s[u"guide without a provider guide"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"guideGrid"_s};
            // A 404 for the guide means that the provider has none, which is a state of its own.
            // The 500 in the next state counts as a failed download, and the retry button is named
            // there.
            return guide(GuideBloc::GuideNoGuide, Fault{0, 404, Fault::Body::Normal});
        };
        s[u"guide failed"_s] = [this](FocusWalk &walk) {
            walk.noEnter = {u"guideGrid"_s, u"retryButton"_s};
            return guide(GuideBloc::GuideFailed, Fault{0, 500, Fault::Body::Normal});
        };
        s[u"search empty"_s] = [this](FocusWalk &walk) {
            // Without text the screen is "empty"; with text that finds nothing it is "none". The
            // two views are walked as separate states.
            return searchReady() && searchScreen(walk, QString(), u"empty"_s);
        };
        // Typed while the movies are still arriving.
        s[u"search typing"_s] = [this](FocusWalk &walk) {
            orvane::SearchBloc *search = m_ui.app()->searchBloc();
            m_sim.setFault(u"get_vod_streams"_s, Fault{0, 0, Fault::Body::Stall});
            // Cleared after the fault is set: movies kept from an earlier row would count as
            // ready, and the state could not be made.
            search->clear();
            search->start();
            if (!QTest::qWaitFor([&] { return search->seriesState() == orvane::SearchBloc::KindReady
                                             && search->movieState() == orvane::SearchBloc::KindArriving; }, kBound))
                return false;
            // Two things have to be on view together: the note on the kind still arriving and the
            // results of one already in.
            return searchScreen(walk, u"orvane"_s, u"results"_s) && searchShown(u"kindStatus"_s)
                && searchShown(u"seriesResult"_s);
        };
        s[u"search results"_s] = [this](FocusWalk &walk) {
            return searchReady() && searchScreen(walk, u"orvane"_s, u"results"_s) && searchShown(u"seriesResult"_s);
        };
        s[u"search without result"_s] = [this](FocusWalk &walk) {
            return searchReady() && searchScreen(walk, u"nothing like this"_s, u"none"_s);
        };
        s[u"search with a kind failed"_s] = [this](FocusWalk &walk) {
            // Failed with nothing kept from before; the other kinds found.
            orvane::SearchBloc *search = m_ui.app()->searchBloc();
            m_sim.setFault(u"get_live_streams"_s, Fault{0, 500, Fault::Body::Normal});
            search->clear();
            search->start();
            // The movies have to be ready too, so that the screen has results to show next to the
            // failed kind.
            if (!QTest::qWaitFor([&] { return search->liveState() == orvane::SearchBloc::KindFailed
                                             && search->movieState() == orvane::SearchBloc::KindReady; }, kBound))
                return false;
            return searchScreen(walk, u"orvane"_s, u"results"_s) && searchShown(u"tryAgainButton"_s);
        };
        s[u"search show all"_s] = [this](FocusWalk &walk) {
            if (!searchReady() || !searchScreen(walk, u"orvane"_s, u"results"_s) || !searchShown(u"movieResult"_s))
                return false;
            // The kind is passed as a plain number in a QVariant, since the function called is one
            // of the QML screen.
            QMetaObject::invokeMethod(m_ui.current(), "showAll", Q_ARG(QVariant, int(orvane::SearchBloc::Movies)));
            return waitScreen(u"SearchAllScreen"_s) && waitFocusOn(u"movieResult"_s);
        };
        s[u"settings"_s] = [this](FocusWalk &walk) {
            // Enter on the log-out button would end the sign-in that the other rows share.
            walk.noEnter = {u"refreshButton"_s, u"addUserButton"_s, u"logOutButton"_s, u"vendorLink"_s};
            return route(u"/settings"_s, u"SettingsScreen"_s);
        };
    }

    // The window as the application opens it on this display; full screen
    // when the size wanted is larger than the window fitted.
    void placeWindow()
    {
        QQuickWindow *window = m_ui.window();
        orvane::placeAndShowWindow(window);
        const QString wanted = qEnvironmentVariable("ORVANE_WALK_SIZE");
        const auto sizeOf = [window] { return u"%1x%2"_s.arg(window->width()).arg(window->height()); };
        auto *fit = orvane::WindowFit::of(window);
        // The size the application would choose by itself, worked out from its design size and the
        // part of the display free for windows.
        const QSize fitted = orvane::WindowFit::fittedSize(fit->designSize(), window->screen()->availableGeometry().size());
        // If the fitted size is 1600x900 and "1600x900" is wanted, the window stays as placed; any
        // other size wanted can only be the full display. With the variable unset, the fitted
        // window is used and no size is demanded.
        if (!wanted.isEmpty() && wanted != u"%1x%2"_s.arg(fitted.width()).arg(fitted.height()))
            fit->setFullScreen(true);
        if (!wanted.isEmpty())
            QVERIFY2(QTest::qWaitFor([&] { return sizeOf() == wanted; }, kBound),
                     qPrintable(u"the window is %1, not %2, on a display of %3x%4"_s.arg(sizeOf(), wanted)
                                    .arg(window->screen()->size().width()).arg(window->screen()->size().height())));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Gives for example "1920x1080 full screen". walk() uses the part before the first space
        // for its picture names, so the size has to come first.
        m_size = sizeOf() + (fit->isFullScreen() ? u" full screen"_s : QString());
        // The screens are drawn scaled to the window: they must fill it.
        QVERIFY(QTest::qWaitFor([&] {
            // The stack keeps its own units, so its rectangle is mapped to the scene to get the
            // size really drawn. Up to 1.5 pixels may be lost to rounding, and the scale may
            // follow the window's resize a little later, hence the polling.
            const QRectF drawn = m_ui.stack()->mapRectToScene(QRectF(0, 0, m_ui.stack()->width(), m_ui.stack()->height()));
            return qAbs(drawn.width() - window->width()) < 1.5 && qAbs(drawn.height() - window->height()) < 1.5;
        }, kBound));
    }

    // Favourites and watch entries, as the details and live screens leave them.
    void fillLibrary()
    {
        // Each tab of the favourites and of catch-up gets at least one entry, so that the walk
        // finds cards there. The entries stay for the whole run.
        auto *favorites = m_ui.app()->favoritesCubit();
        favorites->addLive(orvane::ChannelLive::fromJson({{"stream_id", 102}, {"name", "Sport Live"}, {"category_id", "2"}}), true);
        favorites->addLive(orvane::ChannelLive::fromJson({{"stream_id", 101}, {"name", "Orvane News HD"}, {"category_id", "1"}}), true);
        favorites->addMovie(orvane::ChannelMovie::fromJson({{"stream_id", ProviderSim::kMovieId}, {"name", "Orvane Demo Movie"},
                                                            {"container_extension", "mkv"}}), true);
        favorites->addMovie(orvane::ChannelMovie::fromJson({{"stream_id", ProviderSim::kMovieMp4Id}, {"name", "Le Film"},
                                                            {"container_extension", "mp4"}}), true);
        favorites->addSerie(orvane::ChannelSerie::fromJson({{"series_id", ProviderSim::kSeriesId}, {"name", "Orvane Stories"}}), true);
        auto *watching = m_ui.app()->watchingCubit();
        // The watch entries hold full addresses on the simulator, so this can run only once it has
        // been started.
        const QString base = m_sim.baseUrl().toString();
        watching->addMovie(orvane::WatchingModel{u"1002"_s, {}, u"Le Film"_s, 20, 60, base + u"/movie/demo/demo/1002.mp4"_s});
        watching->addMovie(orvane::WatchingModel{u"1001"_s, {}, u"Orvane Demo Movie"_s, 10, 60, movieAddress()});
        watching->addSerie(orvane::WatchingModel{u"30011"_s, {}, u"Pilot"_s, 5, 60, base + u"/series/demo/demo/30011.mkv"_s});
    }

private Q_SLOTS:
    void initTestCase()
    {
        using Categories = orvane::testing::SimulatorWindow::Categories;
        // Signed in and with the categories loaded from the beginning: the states open their
        // screens directly and rely on both.
        QVERIFY(m_ui.start({.signIn = true, .categories = Categories::Loaded, .trailerStandIn = true}));
        placeWindow();
        fillLibrary();
        addStates();
    }

    void cleanupTestCase()
    {
        // Printed once at the end, so the report stands together and not scattered among the rows.
        // Without noquote() the text would be put in quotes and its line breaks written as \n.
        qInfo().noquote() << u"\nFocus walk at %1:\n"_s.arg(m_size) + m_lines.join(u'\n');
        m_ui.close();
    }

    // Runs after each row, also after one that failed, so a fault set by one state does not reach
    // the next.
    void cleanup()
    {
        // Has to come before the reload, or the lists would be fetched under the same fault again.
        m_sim.clearFaults();
        // A state that changed a holder's list leaves it as it was.
        orvane::loadAllCategories();
        // All three arrived, so that none lands in the next state (which may stall its own).
        (void)QTest::qWaitFor([&] { return m_ui.app()->seriesCatyBloc()->state() == orvane::SeriesCatyBloc::SeriesCatySuccess
                                  && m_ui.app()->movieCatyBloc()->state() == orvane::MovieCatyBloc::MovieCatySuccess
                                  && m_ui.app()->liveCatyBloc()->state() == orvane::LiveCatyBloc::LiveCatySuccess; },
                        10000);
    }

    // The order counts where a state changes something for good: "favourites empty" comes after
    // "favourites live", and "hidden and locked" is followed by the state that shows all again. A
    // single state can be run by giving walk: and the name of its row on the command line.
    void walk_data()
    {
        QTest::addColumn<QString>("state");
        for (const char *name : {"sign-in", "sign-in keyboard dialog", "sign-in M3U dialog", "home",
                                 "live categories", "movie categories", "series categories",
                                 "live categories loading", "movie categories loading", "series categories loading",
                                 "live categories empty", "movie categories empty", "series categories empty",
                                 "movie grid", "movie grid loading", "movie grid empty",
                                 "series grid", "series grid search", "series grid search without result",
                                 "live channels grid", "live channels loading", "live channels empty",
                                 "live list with preview", "live full screen", "live full screen with the banner",
                                 "live number box",
                                 "live list after a search, back from full screen",
                                 "movie details", "movie details loading", "movie details failed",
                                 "series details", "series details loading", "series details failed",
                                 "trailer dialog", "seasons",
                                 "full-screen player", "audio dialog", "subtitle dialog", "end of media",
                                 "player connecting", "player failed",
                                 "favourites live", "favourites movies", "favourites series",
                                 "catch up movies", "catch up series", "catch up undo notice", "settings",
                                 "favourites empty", "live full screen with an archive", "watch from start",
                                 "guide", "guide details", "guide loading",
                                 "guide without a provider guide", "guide failed",
                                 "category options dialog", "channel options dialog", "hidden and locked",
                                 "hidden and locked, nothing hidden", "parental lock", "PIN dialog",
                                 "search empty", "search typing", "search results", "search without result",
                                 "search with a kind failed", "search show all"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void walk()
    {
        QFETCH(QString, state);
        // Tested first because the square brackets below would add an empty function for an
        // unknown name, and calling that throws.
        QVERIFY2(m_states.count(state), qPrintable(state));
        // A new walk for each row, so that the exceptions one state sets do not carry over to the
        // next.
        FocusWalk walk;
        walk.window = m_ui.window();
        walk.screen = [this] { return m_ui.current(); };
        // The whole current screen, unless the state narrows it. Both are functions, so they
        // follow the window when a key opens another screen.
        walk.scope = walk.screen;
        QVERIFY2(m_states[state](walk), qPrintable(u"could not reach the state; focus on "_s + FocusWalk::describe(m_ui.focused())));
        QTest::qWait(200);
        // A copy of the name is changed, as replace() works in place and the name is needed again
        // below. "live full screen" at "1920x1080 full screen" gives
        // "walk-1920x1080-live-full-screen".
        m_ui.shot(u"walk-%1-"_s.arg(m_size.section(u' ', 0, 0)) + QString(state).replace(u' ', u'-'));
        // The result is kept and tested last: a failing QVERIFY2 returns at once, and the summary
        // of a walk with problems would then be missing from the report.
        const bool clean = walk.run();
        m_lines << walk.summary(state);
        QVERIFY2(clean, qPrintable(u"%1 at %2:\n  "_s.arg(state, m_size) + walk.problems.join(u"\n  "_s)));
    }
};

// The class is declared in a source file and carries Q_OBJECT, so what moc makes of it has to be
// included after the class, as done below.
QTEST_MAIN(TestFocusWalk)
#include "tst_focuswalk.moc"
