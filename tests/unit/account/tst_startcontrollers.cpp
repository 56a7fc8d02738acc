/*
 * Checks what SplashController and SignInController do with the states of a real AuthBloc, while a
 * simulator answers the logins. The simulator, the store directory and the counting holder source
 * live for the whole run. The API and bloc are rebuilt for each test, and the stored account is
 * removed afterwards, so a test that needs an account has to sign in first. Results are read from
 * the controllers' signals and from the number of category loads they started.
 */
#include "ui/account/signincontroller.h"
#include "ui/account/splashcontroller.h"
#include "ui/shell/holdertypes.h"

#include "core/api/authapi.h"
#include "core/state/authbloc.h"
#include "core/store/keyvaluestore.h"
#include "providersim.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvane;
using orvane::sim::ProviderSim;

namespace {
// Counts the category loads the controllers start; nothing else is asked of it.
class CountingSource : public HolderSource
{
public:
    // The controllers under test are handed their AuthBloc through setAuthBloc(), so the holders
    // here can be null. A controller that begins to fetch one from the source would need a real
    // object here.
    AuthBloc *authBloc() override { return nullptr; }
    LiveCatyBloc *liveCatyBloc() override { return nullptr; }
    MovieCatyBloc *movieCatyBloc() override { return nullptr; }
    SeriesCatyBloc *seriesCatyBloc() override { return nullptr; }
    ChannelsBloc *channelsBloc() override { return nullptr; }
    WatchingCubit *watchingCubit() override { return nullptr; }
    FavoritesCubit *favoritesCubit() override { return nullptr; }
    GuideBloc *guideBloc() override { return nullptr; }
    SearchBloc *searchBloc() override { return nullptr; }
    [[nodiscard]] IpTvApi *ipTvApi() const override { return nullptr; }
    void loadCategories() override { ++loads; }
    int loads{0};
};
} // namespace

// The splash decision and the sign-in screens' follow-up, over the real
// authentication holder: the stored account decides, the simulator answers.
class TstStartControllers : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ProviderSim m_sim;
    CountingSource m_source;
    std::unique_ptr<AuthApi> m_api;
    std::unique_ptr<AuthBloc> m_auth;

    void signIn(const QString &password)
    {
        // Only starts the sign-in; the outcome arrives later as a state change, so callers have to
        // wait. The simulator accepts the password "demo" and refuses "wrong". The server name is
        // left empty because the address is given directly.
        m_auth->registerUser(QStringLiteral("demo"), password, m_sim.baseUrl().toString(), {});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sim.start(0));
        // The directory has to be set before the store is opened, or the store would open
        // somewhere else.
        KeyValueStore::setDirectory(m_dir.path());
        KeyValueStore::open();
        HolderSource::install(&m_source);
    }
    void cleanupTestCase() { HolderSource::uninstall(&m_source); }
    void init()
    {
        // The source is shared by all tests, so its count has to start again from zero.
        m_source.loads = 0;
        m_api = std::make_unique<AuthApi>();
        m_auth = std::make_unique<AuthBloc>(m_api.get());
        m_auth->setSuccessDelay(std::chrono::milliseconds(0));
    }
    void cleanup()
    {
        m_auth.reset();
        m_api.reset();
        // Runs after the bloc is gone, so nothing can write the account back. The next test then
        // starts signed out.
        KeyValueStore::open()->remove(QStringLiteral("user"));
    }

    void splashDecides_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("loads");
        // A stored account leads to the same route on both devices and starts one load. Without an
        // account the device decides the route and nothing is loaded.
        QTest::newRow("account") << true << true << "/welcome" << 1;
        QTest::newRow("account, pointer") << true << false << "/welcome" << 1;
        QTest::newRow("none, television") << false << true << "/register-tv" << 0;
        QTest::newRow("none, pointer") << false << false << "/intro" << 0;
    }
    void splashDecides()
    {
        QFETCH(bool, stored);
        QFETCH(bool, tv);
        QFETCH(QString, route);
        QFETCH(int, loads);

        if (stored) {
            QSignalSpy states(m_auth.get(), &AuthBloc::stateChanged);
            signIn(QStringLiteral("demo"));
            QTRY_COMPARE_WITH_TIMEOUT(m_auth->state(), AuthBloc::AuthSuccess, 5000);
            // The sign-in above was needed only to store an account. A new bloc has not reached
            // AuthSuccess yet, so the splash has to obtain the answer from the store.
            m_auth = std::make_unique<AuthBloc>(m_api.get());
        }
        SplashController splash;
        splash.setAuthBloc(m_auth.get());
        splash.setTv(tv);
        splash.setDelayMs(200);
        QSignalSpy navigate(&splash, &SplashController::navigate);

        QElapsedTimer clock;
        clock.start();
        splash.start();
        // The target is known before navigation happens. The 200 ms delay leaves room to observe
        // it, and the load count, while no navigate signal has been sent.
        QTRY_COMPARE_WITH_TIMEOUT(splash.target(), route, 2000);
        // The loads go out at once, before the wait.
        QCOMPARE(m_source.loads, loads);
        QVERIFY(navigate.isEmpty());
        QVERIFY(navigate.wait(2000));
        // Slightly below the 200 ms delay, because Qt's coarse timers may be off by 5%, which is
        // 10 ms here.
        QVERIFY(clock.elapsed() >= 190);
        QCOMPARE(navigate.constFirst().constFirst().toString(), route);
        // Longer than the whole delay, so a second navigation would show up before the count is
        // taken.
        QTest::qWait(250);
        QCOMPARE(navigate.size(), 1);
    }

    void splashGoneCancelsTheWait()
    {
        auto splash = std::make_unique<SplashController>();
        splash->setAuthBloc(m_auth.get());
        splash->setDelayMs(50);
        bool navigated = false;
        connect(splash.get(), &SplashController::navigate, this, [&] { navigated = true; });
        splash->start();
        // A target means the decision has been made and the wait is running. Destroying the splash
        // now has to stop it, and 120 ms is well past the 50 ms delay.
        QTRY_VERIFY(!splash->target().isEmpty());
        splash.reset();
        QTest::qWait(120);
        QVERIFY(!navigated);
    }

    void splashIgnoresStatesBeforeItStarts()
    {
        SplashController splash;
        splash.setAuthBloc(m_auth.get());
        splash.setDelayMs(0);
        // Left over from signing out: not an answer to this splash.
        m_auth->logOut();
        // The splash is attached but start() was never called, so this failure must not give it a
        // target.
        QTRY_COMPARE(m_auth->state(), AuthBloc::AuthFailed);
        QVERIFY(splash.target().isEmpty());
    }

    void signInFollowsOnlyNewStates()
    {
        // With no account stored, this ends in AuthFailed. The controller is attached afterwards
        // and finds that state already there.
        m_auth->getUser();
        QTRY_COMPARE(m_auth->state(), AuthBloc::AuthFailed);
        SignInController controller;
        QSignalSpy failed(&controller, &SignInController::failed);
        QSignalSpy signedIn(&controller, &SignInController::signedIn);
        // The spies are connected first, so a signal sent from within setAuthBloc() would be
        // caught.
        controller.setAuthBloc(m_auth.get());
        QVERIFY(failed.isEmpty()); // the state that led to the screen

        signIn(QStringLiteral("wrong"));
        QTRY_VERIFY(controller.loading());
        QVERIFY(failed.wait(5000));
        QVERIFY(!controller.loading());
        QCOMPARE(failed.constFirst().constFirst().toString(), AuthBloc::kCouldNotLogin);
        // Two failures in a row are two answers.
        signIn(QStringLiteral("wrong"));
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.size(), 2);
        QCOMPARE(m_source.loads, 0);

        signIn(QStringLiteral("demo"));
        QVERIFY(signedIn.wait(5000));
        QCOMPARE(m_source.loads, 1);
        // Reading the stored account ends in AuthSuccess as well, but no sign-in preceded it. It
        // must neither announce a second sign-in nor load the categories again, and the 50 ms
        // pause gives either one time to appear.
        m_auth->getUser();
        QTRY_COMPARE(m_auth->state(), AuthBloc::AuthSuccess);
        QTest::qWait(50);
        QCOMPARE(signedIn.size(), 1);
        QCOMPARE(m_source.loads, 1);
    }

    void signInFocusAfterBothWaits()
    {
        SignInController controller;
        controller.setFocusFirstMs(60);
        controller.setFocusSecondMs(90);
        QSignalSpy focus(&controller, &SignInController::focusFirstBox);
        QElapsedTimer clock;
        clock.start();
        controller.startFocusTimer();
        // The two waits run one after the other, 60 + 90 = 150 ms. At 100 ms the first is over and
        // the second is not; waits running side by side would already have fired at 90 ms.
        QTest::qWait(100);
        QVERIFY(focus.isEmpty());
        QVERIFY(focus.wait(2000));
        QVERIFY(clock.elapsed() >= 145);
        QCOMPARE(focus.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstStartControllers)
#include "tst_startcontrollers.moc"
