/*
 * Runs the settings refresh from end to end over local HTTP, with real account, sign-in and
 * catalogue objects behind the controller. A test prepares what the directory answers, signs in at
 * the first simulator, starts a refresh and waits for it to finish. It then compares the reported
 * outcomes, the address in use and in storage, and the requests each simulator received. Those
 * request counts matter most, as they show where the password was sent.
 */
#include "ui/account/settingscontroller.h"

#include "core/api/authapi.h"
#include "core/api/iptvapi.h"
#include "core/state/authbloc.h"
#include "core/state/catybloc.h"
#include "core/store/keyvaluestore.h"
#include "core/util/appsettings.h"
#include "providersim.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using orvane::sim::Fault;
using orvane::sim::ProviderSim;

namespace {
// The tests depend on these values: the password must keep six characters for the bullet test.
const QString kUser = QStringLiteral("viewer1");
const QString kPassword = QStringLiteral("Pw-9x7");

// Outcomes are compared by name, so they fit a string list column and a failed comparison prints
// readable text.
QString note(SettingsController::Outcome outcome)
{
    return QString::fromLatin1(QMetaEnum::fromType<SettingsController::Outcome>().valueToKey(outcome));
}

// Where the directory sends the viewer for the server name "demo".
enum class Move {
    None,      // the directory answers the current address
    Working,   // a second provider that knows the account
    Refusing,  // a second provider that answers the check but refuses the sign-in
    Silent,    // a second provider that never answers the check in time
    Closed,    // a port where nothing listens
};

bool hasRequest(const ProviderSim &sim, const QString &part)
{
    for (const QString &request : sim.requests()) {
        if (request.contains(part))
            return true;
    }
    return false;
}

// A player_api.php request without an action is a login. The connection check and the sign-in both
// have this form, so a complete switch to a new address counts as two.
int loginRequests(const ProviderSim &sim)
{
    int count = 0;
    for (const QString &request : sim.requests()) {
        if (request.startsWith(QStringLiteral("/player_api.php")) && !request.contains(QStringLiteral("action=")))
            ++count;
    }
    return count;
}
} // namespace

Q_DECLARE_METATYPE(Move)

// The settings refresh against real simulators: the first one serves the
// account and the server-name directory, the second one is where the
// provider moved to.
class TestSettingsRefresh : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Later members hold raw pointers to earlier ones: the blocs to their API objects, the
    // controller to the blocs. Keep the declaration order, since members are destroyed in reverse.
    std::unique_ptr<ProviderSim> m_first;
    std::unique_ptr<ProviderSim> m_second;
    std::unique_ptr<AuthApi> m_authApi;
    std::unique_ptr<AuthBloc> m_auth;
    std::unique_ptr<IpTvApi> m_ipTv;
    std::unique_ptr<LiveCatyBloc> m_live;
    std::unique_ptr<MovieCatyBloc> m_movies;
    std::unique_ptr<SeriesCatyBloc> m_series;
    std::unique_ptr<SettingsController> m_controller;
    // Names of the reported outcomes, in the order the controller sent them.
    QStringList m_notes;

    void signInAtFirst(const QString &serverName)
    {
        // registerUser stores the account, and getUser then makes the bloc load it. Both steps are
        // needed before the controller has an account to refresh.
        QVERIFY(QCoro::waitFor(m_authApi->registerUser(kUser, kPassword, m_first->baseUrl().toString(), serverName)));
        m_auth->getUser();
        QTRY_COMPARE(m_auth->state(), AuthBloc::AuthSuccess);
        // Forgets the requests made by signing in, so that later counts cover the refresh alone.
        m_first->clearRequests();
    }
    void refreshAndWait()
    {
        // The spy exists before the refresh starts, so the signal cannot be missed. The refresh
        // must report itself as running as soon as refreshData returns, and as stopped once
        // finished has been sent.
        QSignalSpy finished(m_controller.get(), &SettingsController::finished);
        m_controller->refreshData();
        QVERIFY(m_controller->refreshing());
        QVERIFY(finished.wait(5000));
        QVERIFY(!m_controller->refreshing());
    }

private Q_SLOTS:
    void init()
    {
        KeyValueStore::closeAll();
        QDir(m_dir.path()).removeRecursively();
        KeyValueStore::setDirectory(m_dir.path());
        m_first = std::make_unique<ProviderSim>();
        m_second = std::make_unique<ProviderSim>();
        QVERIFY(m_first->start(0));
        QVERIFY(m_second->start(0));
        m_first->setCredentials(kUser, kPassword);
        m_second->setCredentials(kUser, kPassword);
        // The server-name directory is asked at this host, whatever address the account has. The
        // https test relies on that: its account points elsewhere, yet the first simulator answers
        // the lookup.
        AppSettings::setVendorHost(m_first->baseUrl());
        m_authApi = std::make_unique<AuthApi>();
        m_auth = std::make_unique<AuthBloc>(m_authApi.get());
        m_auth->setSuccessDelay(std::chrono::milliseconds(0));
        m_ipTv = std::make_unique<IpTvApi>();
        m_live = std::make_unique<LiveCatyBloc>(m_ipTv.get());
        m_movies = std::make_unique<MovieCatyBloc>(m_ipTv.get());
        m_series = std::make_unique<SeriesCatyBloc>(m_ipTv.get());
        m_controller = std::make_unique<SettingsController>();
        m_controller->setAuthBloc(m_auth.get());
        m_controller->setLiveCategories(m_live.get());
        m_controller->setMovieCategories(m_movies.get());
        m_controller->setSeriesCategories(m_series.get());
        m_controller->setReloadPauseMs(20);
        // Must stay well below the 3000 ms delay given to a silent provider, so that the check
        // runs into the limit, and the whole refresh must still end within the 5000 ms that
        // refreshAndWait allows.
        m_controller->setDomainTestLimitMs(400);
        m_notes.clear();
        connect(m_controller.get(), &SettingsController::reported, this,
                [this](SettingsController::Outcome outcome) { m_notes.append(note(outcome)); });
    }
    void cleanup()
    {
        // Users go before the objects they point to: controller, blocs, API objects and then
        // simulators. The stores are closed last, when nothing can write to them any more.
        m_controller.reset();
        m_series.reset();
        m_movies.reset();
        m_live.reset();
        m_ipTv.reset();
        m_auth.reset();
        m_authApi.reset();
        m_second.reset();
        m_first.reset();
        KeyValueStore::closeAll();
    }

    void refresh_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<Move>("move");
        QTest::addColumn<QString>("directoryFault");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<bool>("moved");

        const QString refreshed = note(SettingsController::ContentRefreshed);
        const QString warning = note(SettingsController::NewServerNotResponding);
        // An empty server name means the account was entered by address. A working new provider is
        // announced here on purpose, to show that the directory is not consulted.
        QTest::newRow("direct address: reload only")
            << QString() << Move::Working << QString() << QStringList{refreshed} << false;
        QTest::newRow("directory answers the current address")
            << QStringLiteral("demo") << Move::None << QString() << QStringList{refreshed} << false;
        // In the three directory fault rows a usable second provider exists, but its address never
        // arrives intact. The viewer gets the normal reload without a warning.
        QTest::newRow("directory answers garbage")
            << QStringLiteral("demo") << Move::Working << QStringLiteral("body=garbage") << QStringList{refreshed} << false;
        QTest::newRow("directory answers 500")
            << QStringLiteral("demo") << Move::Working << QStringLiteral("status=500") << QStringList{refreshed} << false;
        QTest::newRow("directory drops the connection")
            << QStringLiteral("demo") << Move::Working << QStringLiteral("body=drop") << QStringList{refreshed} << false;
        // When the new address does not respond, two outcomes are expected in this order: the
        // warning, then the reload from the old address.
        QTest::newRow("new domain silent past the limit")
            << QStringLiteral("demo") << Move::Silent << QString() << QStringList{warning, refreshed} << false;
        QTest::newRow("new domain refuses connections")
            << QStringLiteral("demo") << Move::Closed << QString() << QStringList{warning, refreshed} << false;
        // The one row in which the account really moves. AllUpdated is then reported alone,
        // without a separate ContentRefreshed.
        QTest::newRow("new domain answers and signs in")
            << QStringLiteral("demo") << Move::Working << QString()
            << QStringList{note(SettingsController::AllUpdated)} << true;
    }
    void refresh()
    {
        QFETCH(QString, serverName);
        QFETCH(Move, move);
        QFETCH(QString, directoryFault);
        QFETCH(QStringList, notes);
        QFETCH(bool, moved);

        QUrl target = m_second->baseUrl();
        QTcpServer closed;
        if (move == Move::Closed) {
            // Listening on port 0 lets the system pick a free port. Its number is read before
            // closing, because a closed server no longer reports it, and afterwards connections to
            // it are refused.
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            target = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
            closed.close();
        }
        // The delay applies to the login request of the second provider, which is what the
        // connection check sends.
        if (move == Move::Silent)
            m_second->setFault(QStringLiteral("login"), Fault{.delayMs = 3000});
        if (move != Move::None)
            m_first->setMovedTo(target);
        if (!directoryFault.isEmpty()) {
            QString key;
            Fault fault;
            // Builds the fault from the same text form the simulator's options use, for example
            // "directory:status=500". The key that comes back names the request to disturb.
            QVERIFY(sim::parseFaultOption(QStringLiteral("directory:") + directoryFault, &key, &fault));
            m_first->setFault(key, fault);
        }
        signInAtFirst(serverName);
        const QUrl old = m_first->baseUrl();

        refreshAndWait();
        // Waits, because a switch or a reload may leave the bloc in another state for a moment
        // after finished.
        QTRY_COMPARE(m_auth->state(), AuthBloc::AuthSuccess);
        QCOMPARE(m_notes, notes);

        // The simulator that should be in use from here on; the address, the stored account and
        // the catalogue requests are all compared with it.
        const ProviderSim &now = moved ? *m_second : *m_first;
        QCOMPARE(m_auth->serverUrl(), now.baseUrl().toString());
        // The stored account is checked besides the bloc, so a restart would use the same address.
        QCOMPARE(m_authApi->getUser()->serverInfo->serverUrl, now.baseUrl().toString());
        QCOMPARE(m_auth->serverName(), serverName);
        // The catalogue is reloaded from the address in use.
        QTRY_VERIFY(hasRequest(now, QStringLiteral("action=get_series_categories")));
        // Not waited for: the live and film requests must have arrived by the time the series
        // request is seen.
        QVERIFY(hasRequest(now, QStringLiteral("action=get_live_categories")));
        QVERIFY(hasRequest(now, QStringLiteral("action=get_vod_categories")));
        // The directory is asked exactly when the account has a server name.
        QCOMPARE(hasRequest(*m_first, QStringLiteral("/quesna/api.php")), !serverName.isEmpty());
        // Only a different address is checked, and only a checked one signed in at.
        if (move == Move::None || !directoryFault.isEmpty() || serverName.isEmpty())
            QCOMPARE(loginRequests(*m_second), 0);
        // The current address is neither checked nor signed in at again, even when the new one
        // fails.
        QCOMPARE(loginRequests(*m_first), 0);
        QCOMPARE(old, m_first->baseUrl());
    }

    // The second provider answers the check (with "auth": 0) but refuses the
    // sign-in: the viewer is told, and the old account is back.
    void refusedSignInKeepsTheOldAccount()
    {
        // A different password makes the second provider refuse the viewer's sign-in while it
        // still answers requests.
        m_second->setCredentials(kUser, QStringLiteral("another"));
        m_first->setMovedTo(m_second->baseUrl());
        signInAtFirst(QStringLiteral("demo"));
        QList<AuthBloc::State> states;
        // Connected after the first sign-in, so the list starts with the states caused by the
        // refresh.
        connect(m_auth.get(), &AuthBloc::stateChanged, this, [&] { states.append(m_auth->state()); });

        refreshAndWait();
        QCOMPARE(m_notes, QStringList{note(SettingsController::UpdateFailed)});
        QTRY_COMPARE(states.size(), 4);
        // The first pair is the refused sign-in at the new address, the second pair the old
        // account being loaded again. Ending on AuthFailed would leave the viewer signed out.
        QCOMPARE(states, (QList{AuthBloc::AuthLoading, AuthBloc::AuthFailed, AuthBloc::AuthLoading,
                                AuthBloc::AuthSuccess}));
        QCOMPARE(m_auth->serverUrl(), m_first->baseUrl().toString());
        QCOMPARE(m_authApi->getUser()->serverInfo->serverUrl, m_first->baseUrl().toString());
        QCOMPARE(loginRequests(*m_second), 2); // the check, then the sign-in
    }

    // A directory answer that would take an https account to http is refused
    // before the password goes anywhere: not to the connection test, not to a
    // new sign-in.
    void httpsAccountIsNotMovedToHttp()
    {
        m_first->setMovedTo(m_second->baseUrl());
        const QString secure = QStringLiteral("https://127.0.0.1:1");
        const QJsonObject info{{QStringLiteral("username"), kUser}, {QStringLiteral("password"), kPassword}};
        // The account is built and saved directly, so no https server is needed: getUser reaches
        // AuthSuccess from the stored account alone.
        const auto user = UserModel::fromJson(QJsonObject{{QStringLiteral("user_info"), info},
                                                          {QStringLiteral("server_info"), QJsonObject{}}},
                                              secure, QStringLiteral("demo"));
        QVERIFY(user);
        QVERIFY(m_authApi->locale().saveUser(*user));
        m_auth->getUser();
        QTRY_COMPARE(m_auth->state(), AuthBloc::AuthSuccess);

        refreshAndWait();
        QCOMPARE(m_notes, QStringList{note(SettingsController::UpdateFailed)});
        QCOMPARE(m_auth->state(), AuthBloc::AuthSuccess);
        QCOMPARE(m_auth->serverUrl(), secure);
        QCOMPARE(m_authApi->getUser()->serverInfo->serverUrl, secure);
        // No login request of either kind may reach the http provider, as both carry the password.
        QCOMPARE(loginRequests(*m_second), 0);

        // Signing in again under the same server name is held to the same rule.
        QVERIFY(!QCoro::waitFor(m_authApi->registerUser(kUser, kPassword, m_second->baseUrl().toString(),
                                                        QStringLiteral("demo"))));
        QCOMPARE(loginRequests(*m_second), 0);
        QCOMPARE(m_authApi->getUser()->serverInfo->serverUrl, secure);
    }

    void secondPressDuringRefreshStartsNoSecondSwitch()
    {
        m_first->setMovedTo(m_second->baseUrl());
        signInAtFirst(QStringLiteral("demo"));
        QSignalSpy finished(m_controller.get(), &SettingsController::finished);
        m_controller->refreshData();
        // Called before the event loop has run again, so the first refresh is certainly still
        // under way.
        m_controller->refreshData();
        QVERIFY(finished.wait(5000));
        QTRY_COMPARE(m_auth->state(), AuthBloc::AuthSuccess);
        // A late second run would ask the directory again, or sign in twice.
        QVERIFY(!finished.wait(300));
        QCOMPARE(m_notes, QStringList{note(SettingsController::AllUpdated)});
        // One check and one sign-in. A second switch would raise this count or the number of
        // directory lookups below.
        QCOMPARE(loginRequests(*m_second), 2);
        QCOMPARE(m_first->requests().filter(QStringLiteral("/quesna/api.php")).size(), 1);
    }

    void sixCharacterPasswordShowsSixBullets()
    {
        signInAtFirst(QString());
        // One bullet (U+2022) for each character of kPassword.
        QCOMPARE(m_auth->maskedPassword(), QString(6, QChar(0x2022)));
    }

    void nothingHappensWhenSignedOut()
    {
        // No test has signed in at this point, so refreshData must return at once: no running
        // state, no outcome and no request.
        QSignalSpy notes(m_controller.get(), &SettingsController::reported);
        m_controller->refreshData();
        QVERIFY(!m_controller->refreshing());
        QVERIFY(!notes.wait(200));
        QVERIFY(m_first->requests().isEmpty());
    }
};

// No GUI is needed, but the application object is: its event loop drives the sockets and timers
// while the tests wait.
QTEST_GUILESS_MAIN(TestSettingsRefresh)
#include "tst_settingsrefresh.moc"
