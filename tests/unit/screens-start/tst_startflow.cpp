#include "controllers/holders.h"
#include "controllers/startflow.h"

#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <memory>

using namespace orvane;

// Stands in for the authentication holder: the same state names and signal,
// and a getUser() that the test answers by hand.
class FakeAuth : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
public:
    // Q_ENUM records these names in the meta-object, where a controller that holds the object as a
    // plain QObject can look them up.
    enum State { AuthInitial, AuthLoading, AuthSuccess, AuthFailed };
    Q_ENUM(State)

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QString message() const { return m_message; }
    // Stores both values before the signal, so a listener reads a state and message that belong
    // together. It emits even when nothing changed, which lets a test repeat the same answer.
    void publish(State state, const QString &message = {})
    {
        m_state = state;
        m_message = message;
        Q_EMIT stateChanged();
    }
    // Only counts the call. No answer comes from inside it, so the test decides when the holder
    // replies.
    Q_INVOKABLE void getUser() { ++getUserCalls; }

    int getUserCalls{0};

Q_SIGNALS:
    void stateChanged();

private:
    State m_state{AuthInitial};
    QString m_message;
};

// A category holder as the home screen sees it.
class FakeCategories : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QObject *categories READ categories CONSTANT)
public:
    // There is no state for failure: a failed load is published as LiveCatySuccess with an empty
    // list.
    enum State { LiveCatyInitial, LiveCatyLoading, LiveCatySuccess };
    Q_ENUM(State)
    [[nodiscard]] State state() const { return m_state; }
    // The pointer stays the same for the life of the holder, as CONSTANT promises; only the rows
    // behind it change.
    [[nodiscard]] QObject *categories() { return &m_model; }
    // Replaces the rows before the signal, so a count taken in a slot fits the new state. Without
    // names the list is emptied.
    void publish(State state, const QStringList &names = {})
    {
        m_state = state;
        m_model.setStringList(names);
        Q_EMIT stateChanged();
    }

Q_SIGNALS:
    void stateChanged();

private:
    State m_state{LiveCatyInitial};
    QStringListModel m_model;
};

class TstStartFlow : public QObject
{
    Q_OBJECT

private:
    // How often the installed category loader has been called in the current test.
    int m_loads{0};

private Q_SLOTS:
    void init()
    {
        m_loads = 0;
        // Replaces the real loading, so no test here needs an account or a server.
        setCategoryLoader([this] { ++m_loads; });
    }
    // The loader captures this object, so it is taken out again before the object can go.
    void cleanup() { setCategoryLoader({}); }

    // Success leads to the same route on both kinds of device and loads the categories once;
    // failure loads nothing, and the device picks the route.
    void splashDecides_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("loads");
        QTest::newRow("account") << int(FakeAuth::AuthSuccess) << true << "/welcome" << 1;
        QTest::newRow("account, pointer") << int(FakeAuth::AuthSuccess) << false << "/welcome" << 1;
        QTest::newRow("none, television") << int(FakeAuth::AuthFailed) << true << "/register-tv" << 0;
        QTest::newRow("none, pointer") << int(FakeAuth::AuthFailed) << false << "/intro" << 0;
    }
    void splashDecides()
    {
        QFETCH(int, answer);
        QFETCH(bool, tv);
        QFETCH(QString, route);
        QFETCH(int, loads);

        FakeAuth auth;
        SplashController splash;
        splash.setAuthBloc(&auth);
        splash.setTv(tv);
        splash.setDelayMs(200);
        QSignalSpy navigate(&splash, &SplashController::navigate);

        splash.start();
        // The holder is asked within start() itself, before any event loop runs, and only once.
        QCOMPARE(auth.getUserCalls, 1);
        auth.publish(FakeAuth::AuthLoading);
        // Loading is not an answer, so no route may be chosen yet.
        QVERIFY(splash.target().isEmpty());

        QElapsedTimer clock;
        // Started before the answer is published, so the measured time covers the whole wait.
        clock.start();
        auth.publish(FakeAuth::State(answer));
        // The loads go out at once, before the wait.
        QCOMPARE(m_loads, loads);
        QCOMPARE(splash.target(), route);
        // The route is already known here, but leaving the splash must still wait for the delay.
        QVERIFY(navigate.isEmpty());

        QVERIFY(navigate.wait(2000));
        // Ten milliseconds under the delay of 200, since a coarse Qt timer may fire up to 5%
        // early.
        QVERIFY(clock.elapsed() >= 190);
        QCOMPARE(navigate.constFirst().constFirst().toString(), route);
    }

    void splashKeepsItsFirstDecision()
    {
        FakeAuth auth;
        SplashController splash;
        splash.setAuthBloc(&auth);
        splash.setDelayMs(100);
        QSignalSpy navigate(&splash, &SplashController::navigate);
        splash.start();
        auth.publish(FakeAuth::AuthFailed, QStringLiteral("Could Not Login !!!"));
        // Arrives during the wait of the first answer. It must change neither the route nor start
        // the loads.
        auth.publish(FakeAuth::AuthSuccess);
        QVERIFY(navigate.wait(2000));
        // setTv() was not called, so this is also the route for the controller's default device.
        QCOMPARE(navigate.constFirst().constFirst().toString(), QStringLiteral("/register-tv"));
        QCOMPARE(m_loads, 0);
        // Longer than the delay of 100 ms, so a second wait begun by the later state would have
        // ended by now.
        QTest::qWait(150);
        QCOMPARE(navigate.size(), 1);
    }

    void splashGoneCancelsTheWait()
    {
        FakeAuth auth;
        // Held by pointer so that it can be destroyed in the middle of its wait.
        auto splash = std::make_unique<SplashController>();
        splash->setAuthBloc(&auth);
        splash->setDelayMs(50);
        bool navigated = false;
        connect(splash.get(), &SplashController::navigate, this, [&] { navigated = true; });
        splash->start();
        auth.publish(FakeAuth::AuthFailed);
        splash.reset();
        // More than twice the delay of 50 ms: a timer that outlived the splash would have fired.
        QTest::qWait(120);
        QVERIFY(!navigated);
    }

    void splashIgnoresStatesBeforeItStarts()
    {
        FakeAuth auth;
        SplashController splash;
        splash.setAuthBloc(&auth);
        // The test reads target(), which is set as soon as the answer comes, so it never has to
        // wait for the navigation.
        splash.setDelayMs(0);
        // Left over from signing out: not an answer to this splash.
        auth.publish(FakeAuth::AuthFailed, QStringLiteral("Log Out"));
        QVERIFY(splash.target().isEmpty());
        splash.start();
        auth.publish(FakeAuth::AuthSuccess);
        QCOMPARE(splash.target(), QStringLiteral("/welcome"));
    }

    void signInFollowsOnlyNewStates()
    {
        FakeAuth auth;
        auth.publish(FakeAuth::AuthFailed, QStringLiteral("Could Not Login !!!"));
        SignInController signIn;
        QSignalSpy failed(&signIn, &SignInController::failed);
        QSignalSpy signedIn(&signIn, &SignInController::signedIn);
        // Attached after both spies are connected, so a signal sent while attaching would be seen.
        signIn.setAuthBloc(&auth);
        QVERIFY(failed.isEmpty()); // the state that led to the screen

        auth.publish(FakeAuth::AuthLoading);
        QVERIFY(signIn.loading());
        auth.publish(FakeAuth::AuthFailed, QStringLiteral("Could Not Login !!!"));
        QVERIFY(!signIn.loading());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.constFirst().constFirst().toString(), QStringLiteral("Could Not Login !!!"));
        // Two failures in a row are two answers.
        auth.publish(FakeAuth::AuthFailed, QStringLiteral("Could Not Login !!!"));
        QCOMPARE(failed.size(), 2);
        QCOMPARE(m_loads, 0);

        auth.publish(FakeAuth::AuthSuccess);
        QCOMPARE(signedIn.size(), 1);
        QCOMPARE(m_loads, 1);
        // Unlike a repeated failure, a repeated success is ignored: a second signedIn or load
        // would start the home screen twice.
        auth.publish(FakeAuth::AuthSuccess);
        QCOMPARE(signedIn.size(), 1);
        QCOMPARE(m_loads, 1);
    }

    // The two waits run one after the other, 60 + 90 = 150 ms in all. At 100 ms each would have
    // ended had they run side by side, so silence there proves the order.
    void signInFocusAfterBothWaits()
    {
        SignInController signIn;
        signIn.setFocusFirstMs(60);
        signIn.setFocusSecondMs(90);
        QSignalSpy focus(&signIn, &SignInController::focusFirstBox);
        QElapsedTimer clock;
        clock.start();
        signIn.startFocusTimer();
        QTest::qWait(100);
        QVERIFY(focus.isEmpty());
        QVERIFY(focus.wait(2000));
        // Five milliseconds under the sum, to allow for timers that fire a little early.
        QVERIFY(clock.elapsed() >= 145);
        QCOMPARE(focus.size(), 1);
    }

    // The holder's own state names are cut down to common words: LiveCatyLoading becomes
    // "loading".
    void holderWatcherReducesStates()
    {
        FakeCategories live;
        HolderWatcher watcher;
        watcher.setHolder(&live);
        QCOMPARE(watcher.status(), QStringLiteral("initial"));
        live.publish(FakeCategories::LiveCatyLoading);
        QCOMPARE(watcher.status(), QStringLiteral("loading"));
        QCOMPARE(watcher.count(), 0);
        live.publish(FakeCategories::LiveCatySuccess, {QStringLiteral("News"), QStringLiteral("Sport")});
        QCOMPARE(watcher.status(), QStringLiteral("success"));
        QCOMPARE(watcher.count(), 2);
        // Created after the earlier states, so it counts the last publication alone. That one
        // resets the model and emits stateChanged(), yet must be reported once.
        QSignalSpy changed(&watcher, &HolderWatcher::changed);
        live.publish(FakeCategories::LiveCatySuccess, {});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(watcher.count(), 0); // a failed load: zero categories, still loaded
        QCOMPARE(watcher.status(), QStringLiteral("success"));
    }

    void holderWatcherWithoutHolder()
    {
        HolderWatcher watcher;
        // A null holder is accepted and reads like one that has not loaded anything.
        watcher.setHolder(nullptr);
        QCOMPARE(watcher.status(), QStringLiteral("initial"));
        QCOMPARE(watcher.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TstStartFlow)
#include "tst_startflow.moc"
