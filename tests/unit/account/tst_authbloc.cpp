/*
 * Follows AuthBloc through sign-in, reading the stored account and logging out, checking the
 * states it publishes, their order and timing, and the orientation requests that go with them. A
 * test attaches a Recorder first, since earlier states are not replayed, then starts an event and
 * waits with QTRY_COMPARE, which turns the event loop until the expected count is reached.
 * cleanup() destroys the bloc before the api it points to, and the simulator last.
 */
#include "core/api/authapi.h"
#include "core/state/authbloc.h"
#include "core/store/keyvaluestore.h"
#include "helpers/logcapture.h"
#include "providersim.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using orvane::sim::ProviderSim;
using Orientation = AuthBloc::Orientation;

namespace {
const QString kPassword = QStringLiteral("Pw-9x7q");

// A copy taken when the signal arrives. The bloc's getters show only the current state, which the
// next event overwrites.
struct Published
{
    AuthBloc::State state;
    QString message;
    bool hasUser;
};

// Records every published state, and when the orientation requests came.
struct Recorder
{
    // Both lambdas hold this recorder's address, so it must not be copied or moved while the bloc
    // can still call them.
    explicit Recorder(AuthBloc &bloc)
    {
        QObject::connect(&bloc, &AuthBloc::stateChanged, &bloc, [this, &bloc] {
            states.append({bloc.state(), bloc.message(), bloc.user().has_value()});
            stateTimes.append(clock.elapsed());
        });
        bloc.setOrientationRequest([this](const QList<Orientation> &o) {
            orientations.append(o);
            orientationTimes.append(clock.elapsed());
        });
        clock.start();
    }
    QList<AuthBloc::State> stateList() const
    {
        QList<AuthBloc::State> list;
        for (const auto &p : states)
            list.append(p.state);
        return list;
    }

    // One clock times both states and orientation requests, so entries of the two time lists can
    // be subtracted from each other.
    QElapsedTimer clock;
    QList<Published> states;
    QList<qint64> stateTimes;
    QList<QList<Orientation>> orientations;
    QList<qint64> orientationTimes;
};

// List comparison is by position, so the order within each pair is part of what the tests check.
const QList<Orientation> kLandscape{Orientation::LandscapeLeft, Orientation::LandscapeRight};
const QList<Orientation> kPortrait{Orientation::PortraitDown, Orientation::PortraitUp};
} // namespace

class TestAuthBloc : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<ProviderSim> m_sim;
    std::unique_ptr<AuthApi> m_api;
    std::unique_ptr<AuthBloc> m_bloc;

    QString base() const { return m_sim->baseUrl().toString(); }
    // Stores an account through the api alone. The bloc stays in its initial state and publishes
    // nothing, but the simulator has counted one request.
    void signInDirectly()
    {
        QVERIFY(QCoro::waitFor(m_api->registerUser(QStringLiteral("demo"), kPassword, base(), QStringLiteral("demo"))));
    }

private Q_SLOTS:
    void init()
    {
        KeyValueStore::closeAll();
        QDir(m_dir.path()).removeRecursively();
        KeyValueStore::setDirectory(m_dir.path());
        m_sim = std::make_unique<ProviderSim>();
        QVERIFY(m_sim->start(0));
        m_sim->setCredentials(QStringLiteral("demo"), kPassword);
        m_api = std::make_unique<AuthApi>();
        m_bloc = std::make_unique<AuthBloc>(m_api.get());
    }
    void cleanup()
    {
        m_bloc.reset();
        m_api.reset();
        m_sim.reset();
    }

    void startsInitial()
    {
        QCOMPARE(m_bloc->state(), AuthBloc::AuthInitial);
        QVERIFY(!m_bloc->user());
    }

    void getUserWithoutAccountFails()
    {
        Recorder rec(*m_bloc);
        m_bloc->getUser();
        QCOMPARE(rec.states.size(), 0); // events start on the next turn of the event loop
        // The wait ends as soon as two states are in. A third one arriving later would not be
        // noticed here.
        QTRY_COMPARE_WITH_TIMEOUT(rec.states.size(), 2, 2000);
        QCOMPARE(rec.stateList(), (QList{AuthBloc::AuthLoading, AuthBloc::AuthFailed}));
        QCOMPARE(rec.states.last().message, QStringLiteral("Could Not Login !!!"));
        QVERIFY(rec.orientations.isEmpty());
    }

    void getUserWithAccountSucceedsAtOnce()
    {
        signInDirectly();
        Recorder rec(*m_bloc);
        m_bloc->getUser();
        QTRY_COMPARE_WITH_TIMEOUT(rec.states.size(), 2, 2000);
        QCOMPARE(rec.stateList(), (QList{AuthBloc::AuthLoading, AuthBloc::AuthSuccess}));
        QCOMPARE(m_bloc->user(), LocaleApi().getUser());
        QVERIFY(m_bloc->signedIn());
        QCOMPARE(rec.orientations.value(0), kLandscape);
        // The landscape request is repeated half a second later.
        QTRY_COMPARE_WITH_TIMEOUT(rec.orientations.size(), 2, 2000);
        QCOMPARE(rec.orientations.value(1), kLandscape);
        // The limit sits 10 ms below the half second to leave room for timer inaccuracy and for
        // the clock's whole milliseconds.
        QVERIFY(rec.orientationTimes[1] - rec.orientationTimes[0] >= 490);
        // The one request is the sign-in made by signInDirectly().
        QVERIFY(m_sim->requests().size() == 1); // no request: the stored account is enough
    }

    void registerSucceedsAfterTheWait()
    {
        Recorder rec(*m_bloc);
        m_bloc->registerUser(QStringLiteral("demo"), kPassword, base(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(rec.states.size(), 2, 5000);
        QCOMPARE(rec.stateList(), (QList{AuthBloc::AuthLoading, AuthBloc::AuthSuccess}));
        // Orientation is requested when the answer arrives; success comes 750 ms later,
        // after the repeated request.
        QCOMPARE(rec.orientations, (QList{kLandscape, kLandscape}));
        // elapsed() drops fractions: times of 10.2 and 759.9 ms read as 10 and 759, a difference
        // of 749 for a wait of nearly 750.
        QVERIFY2(rec.stateTimes[1] - rec.orientationTimes[0] >= 749,
                 qPrintable(QString::number(rec.stateTimes[1] - rec.orientationTimes[0])));
        // The repeat comes half a second after the first request and success after 750 ms, so
        // about 250 ms should lie between them.
        QVERIFY(rec.orientationTimes[1] < rec.stateTimes[1]);
        QCOMPARE(m_bloc->user(), LocaleApi().getUser());
        QCOMPARE(m_bloc->serverName(), QString());
        QVERIFY(!m_bloc->hasServerName());
    }

    void registerFailures_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("address");
        // An empty address means the simulator's own. It is not known yet, because the data
        // function runs before init() creates the simulator.
        QTest::newRow("refused") << QStringLiteral("wrong") << QString();
        // Three different causes must look the same to the viewer: refused by the provider, an
        // address that cannot be used, and a failed connection.
        QTest::newRow("no scheme") << kPassword << QStringLiteral("127.0.0.1:1");
        QTest::newRow("nothing listening") << kPassword << QStringLiteral("http://127.0.0.1:1");
    }
    void registerFailures()
    {
        QFETCH(QString, password);
        QFETCH(QString, address);
        LogCapture log;
        Recorder rec(*m_bloc);
        m_bloc->registerUser(QStringLiteral("demo"), password, address.isEmpty() ? base() : address, QString());
        QTRY_COMPARE_WITH_TIMEOUT(rec.states.size(), 2, 5000);
        QCOMPARE(rec.stateList(), (QList{AuthBloc::AuthLoading, AuthBloc::AuthFailed}));
        QCOMPARE(m_bloc->message(), QStringLiteral("Could Not Login !!!"));
        QVERIFY(!LocaleApi().getUser());
        QVERIFY(rec.orientations.isEmpty());
        // Searches the lines of every category, so a message logged outside the api would be
        // caught too.
        QVERIFY(!log.all().contains(kPassword));
        QVERIFY(!log.all().contains(QLatin1String("127.0.0.1")));
    }

    void failedSignInKeepsTheStoredAccount()
    {
        signInDirectly();
        const auto before = LocaleApi().getUser();
        Recorder rec(*m_bloc);
        m_bloc->registerUser(QStringLiteral("demo"), QStringLiteral("wrong"), base(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(rec.states.size(), 2, 5000);
        // A failed attempt may neither overwrite nor remove the account already stored.
        QCOMPARE(LocaleApi().getUser(), before);
        m_bloc->getUser();
        // The count goes on from before: two states from the failed attempt, then loading and
        // success from getUser().
        QTRY_COMPARE_WITH_TIMEOUT(rec.states.size(), 4, 2000);
        QCOMPARE(m_bloc->state(), AuthBloc::AuthSuccess);
    }

    void logOutLeavesNoAccount()
    {
        signInDirectly();
        // Written to a second store to show that logging out removes the account but leaves the
        // favorites alone.
        KeyValueStore::open(QStringLiteral("favorites"))->write(QStringLiteral("demo_movies"), QStringLiteral("[]"));
        Recorder rec(*m_bloc);
        m_bloc->getUser();
        QTRY_COMPARE_WITH_TIMEOUT(rec.states.size(), 2, 2000);
        m_bloc->logOut();
        QTRY_COMPARE_WITH_TIMEOUT(rec.states.size(), 3, 2000);
        QCOMPARE(rec.states.last().state, AuthBloc::AuthFailed); // no loading first
        QCOMPARE(rec.states.last().message, QStringLiteral("Log Out"));
        QVERIFY(!rec.states.last().hasUser);
        QCOMPARE(rec.orientations.last(), kPortrait);
        QVERIFY(!KeyValueStore::open()->contains(QStringLiteral("user")));
        QVERIFY(KeyValueStore::open(QStringLiteral("favorites"))->contains(QStringLiteral("demo_movies")));
    }

    void equalStatesAreAllDelivered()
    {
        Recorder rec(*m_bloc);
        m_bloc->logOut();
        m_bloc->logOut();
        // Logging out works without an account too. The second AuthFailed equals the first and
        // must still be signalled, so the bloc may not drop repeated states.
        QTRY_COMPARE_WITH_TIMEOUT(rec.states.size(), 2, 2000);
        QCOMPARE(rec.stateList(), (QList{AuthBloc::AuthFailed, AuthBloc::AuthFailed}));
    }

    void eventsRunSideBySide()
    {
        // A slow sign-in and a quick failing one: each publishes as its steps finish.
        m_bloc->setSuccessDelay(std::chrono::milliseconds(10));
        m_sim->setFault(QStringLiteral("login"), orvane::sim::Fault{400, 0, orvane::sim::Fault::Body::Normal});
        Recorder rec(*m_bloc);
        m_bloc->registerUser(QStringLiteral("demo"), kPassword, base(), QString());
        // Without a scheme this one fails without waiting for the provider, while the first waits
        // 400 ms for its answer. Both loading states come first, then the quick failure, then
        // success about 410 ms in. If events were queued one behind the other, success would come
        // before the second loading.
        m_bloc->registerUser(QStringLiteral("demo"), kPassword, QStringLiteral("127.0.0.1:1"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(rec.states.size(), 4, 5000);
        QCOMPARE(rec.stateList(), (QList{AuthBloc::AuthLoading, AuthBloc::AuthLoading,
                                         AuthBloc::AuthFailed, AuthBloc::AuthSuccess}));
    }

    void accountReachesQml()
    {
        signInDirectly();
        QSignalSpy spy(m_bloc.get(), &AuthBloc::stateChanged);
        m_bloc->getUser();
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 2000);
        // Reading by property name is how QML gets the values, so a renamed property fails here
        // even though the C++ getters still work.
        QCOMPARE(m_bloc->property("state").toInt(), int(AuthBloc::AuthSuccess));
        QCOMPARE(m_bloc->property("userName").toString(), QStringLiteral("demo"));
        // One bullet for each character, so seven for this password. The length shows, the text
        // does not.
        QCOMPARE(m_bloc->property("maskedPassword").toString(), QString(kPassword.size(), QChar(0x2022)));
        QCOMPARE(m_bloc->property("serverUrl").toString(), base());
        QCOMPARE(m_bloc->property("serverName").toString(), QStringLiteral("demo"));
        QVERIFY(m_bloc->property("hasServerName").toBool());
        QVERIFY(m_bloc->property("hasExpiry").toBool());
        QVERIFY(!m_bloc->property("expiryText").toString().isEmpty());
        // The clear password is not among what QML can read, in any form.
        QVERIFY(!m_bloc->property("password").isValid());
        QVERIFY(!m_bloc->property("account").isValid());
        const QMetaObject *meta = m_bloc->metaObject();
        // Starts at 0 and so covers inherited properties as well. A property added later is
        // checked without any change here.
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QVariant value = meta->property(i).read(m_bloc.get());
            // Writing the value out as JSON also brings up text nested in lists or maps, which
            // toString() would return as empty. The test password holds no character that JSON
            // escapes, so a plain search finds it.
            const QString text = QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{value}).toJson());
            QVERIFY2(!text.contains(kPassword), meta->property(i).name());
        }
    }
};

QTEST_GUILESS_MAIN(TestAuthBloc)
#include "tst_authbloc.moc"
