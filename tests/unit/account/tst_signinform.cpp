/*
 * Exercises SignInForm end to end against a simulated provider on the local machine, with a real
 * AuthApi and AuthBloc in between. init() builds a new simulator, store directory, API and bloc
 * before each test, and form() attaches a form to that bloc. A test fills the fields or reads an
 * M3U link, waits for loginAsync(), and then compares four things: the returned result, the
 * notices emitted, the bloc's state and the simulator's request log. The request log shows whether
 * a server name was looked up or the address was used directly.
 */
#include "core/api/authapi.h"
#include "core/state/authbloc.h"
#include "core/state/signinform.h"
#include "core/store/keyvaluestore.h"
#include "core/util/appsettings.h"
#include "providersim.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using orvane::sim::Fault;
using orvane::sim::ProviderSim;

namespace {
const QString kPassword = QStringLiteral("Pw-9x7q");
}

class TestSignInForm : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared in dependency order: the API talks to the simulator and the bloc holds a plain
    // pointer to the API. Members are destroyed in reverse, so the order also holds if cleanup()
    // has not run.
    std::unique_ptr<ProviderSim> m_sim;
    std::unique_ptr<AuthApi> m_api;
    std::unique_ptr<AuthBloc> m_bloc;

    QString base() const { return m_sim->baseUrl().toString(); }
    QString m3uLink() const
    {
        // The password consists of characters that need no percent-encoding, so it can be joined
        // into the query as it is. A password with & or % would have to be encoded here first.
        return base() + QStringLiteral("/get.php?username=demo&password=") + kPassword
               + QStringLiteral("&type=m3u_plus");
    }
    std::unique_ptr<SignInForm> form(bool tv)
    {
        // The form gets a plain pointer and does not own the bloc. Tests keep the form in a local
        // variable, so it is gone before cleanup() destroys the bloc.
        return std::make_unique<SignInForm>(m_bloc.get(), tv);
    }
    static QStringList notes(const QSignalSpy &spy)
    {
        QStringList list;
        // Turns the recorded notices into their enum key names, in the order they were emitted, so
        // that a failed comparison prints names instead of numbers. The Notice is the signal's
        // first argument.
        for (const auto &args : spy)
            list.append(QString::fromLatin1(QMetaEnum::fromType<SignInForm::Notice>().valueToKey(
                args.at(0).value<SignInForm::Notice>())));
        return list;
    }

private Q_SLOTS:
    void init()
    {
        // The stores are closed before their directory is deleted, so no open store keeps using
        // the removed files. An account saved by one test therefore cannot reach the next.
        KeyValueStore::closeAll();
        QDir(m_dir.path()).removeRecursively();
        KeyValueStore::setDirectory(m_dir.path());
        m_sim = std::make_unique<ProviderSim>();
        // The address is read through baseUrl() further down, so the simulator has to be started
        // first. A failure here makes Qt Test skip the test function that would follow.
        QVERIFY(m_sim->start(0));
        m_sim->setCredentials(QStringLiteral("demo"), kPassword);
        // Server names are looked up at the vendor host. Pointing it at the simulator makes those
        // lookups appear in the same request log as the logins.
        AppSettings::setVendorHost(m_sim->baseUrl());
        m_api = std::make_unique<AuthApi>();
        m_bloc = std::make_unique<AuthBloc>(m_api.get());
        m_bloc->setSuccessDelay(std::chrono::milliseconds(10));
    }
    void cleanup()
    {
        // The bloc goes first because it points to the API, and the simulator last because both
        // may still have requests open to it.
        m_bloc.reset();
        m_api.reset();
        m_sim.reset();
    }

    void emptyFieldStopsEverything_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("server");
        // Each row leaves exactly one of the three fields empty, so a check that forgot one field
        // fails in its own row.
        QTest::newRow("no password") << QStringLiteral("demo") << QString() << QStringLiteral("demo");
        QTest::newRow("no user") << QString() << kPassword << QStringLiteral("demo");
        QTest::newRow("no server") << QStringLiteral("demo") << kPassword << QString();
    }
    void emptyFieldStopsEverything()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, server);
        auto f = form(false);
        f->setUserName(user);
        f->setPassword(password);
        f->setServer(server);
        QSignalSpy spy(f.get(), &SignInForm::notice);
        // waitFor() runs an event loop until the coroutine finishes and then hands back its
        // result, so the test can stay an ordinary function.
        QCOMPARE(QCoro::waitFor(f->loginAsync()), SignInForm::FieldsMissing);
        QCOMPARE(notes(spy), QStringList{QStringLiteral("FieldsEmpty")});
        // Nothing is expected to happen, so there is no signal to wait for. The pause lets queued
        // work run, and would expose a late state change or request.
        QTest::qWait(20);
        QCOMPARE(m_bloc->state(), AuthBloc::AuthInitial);
        QVERIFY(m_sim->requests().isEmpty());
    }

    void serverNameIsLookedUpThenSignedIn()
    {
        auto f = form(true);
        f->setUserName(QStringLiteral("demo"));
        f->setPassword(kPassword);
        f->setServer(QStringLiteral("demo"));
        QSignalSpy spy(f.get(), &SignInForm::notice);
        // SentResolved reports that the login was handed on, not that it succeeded. Success comes
        // later through the bloc's state, which is why the next check polls.
        QCOMPARE(QCoro::waitFor(f->loginAsync()), SignInForm::SentResolved);
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state(), AuthBloc::AuthSuccess, 5000);
        QVERIFY(spy.isEmpty());
        // The lookup has to be the first request, since the login needs the address it returns.
        // value(0) gives an empty string for an empty log, so a missing request fails the
        // comparison instead of reading out of range.
        QCOMPARE(m_sim->requests().value(0), QStringLiteral("/quesna/api.php?name=demo"));
        const auto stored = LocaleApi().getUser();
        QVERIFY(stored);
        // Both halves are kept: the name the user typed and the address the directory returned for
        // it.
        QCOMPARE(stored->serverInfo->serverName, QStringLiteral("demo"));
        QCOMPARE(stored->serverInfo->serverUrl, base());
    }

    void unknownServerNameSendsNoLogin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fault");
        // A fault of 0 leaves the simulator's own answer in place, so the first two rows depend on
        // the name alone. A positive number is an HTTP status and a negative one drops the answer:
        // 500 gives Fault{0, 500, Normal} and -1 gives Fault{0, 0, Drop}.
        QTest::newRow("other status") << QStringLiteral("nobody") << 0;
        QTest::newRow("no domainName") << QStringLiteral("demo-nodomain") << 0;
        QTest::newRow("HTTP 500") << QStringLiteral("demo") << 500;
        QTest::newRow("no answer") << QStringLiteral("demo") << -1;
    }
    void unknownServerNameSendsNoLogin()
    {
        QFETCH(QString, name);
        QFETCH(int, fault);
        if (fault > 0)
            m_sim->setFault(QStringLiteral("directory"), Fault{0, fault, Fault::Body::Normal});
        else if (fault < 0)
            m_sim->setFault(QStringLiteral("directory"), Fault{0, 0, Fault::Body::Drop});
        auto f = form(false);
        f->setUserName(QStringLiteral("demo"));
        f->setPassword(kPassword);
        f->setServer(name);
        QSignalSpy spy(f.get(), &SignInForm::notice);
        QCOMPARE(QCoro::waitFor(f->loginAsync()), SignInForm::InvalidServerName);
        QCOMPARE(notes(spy), QStringList{QStringLiteral("ServerNameUnknown")});
        QTest::qWait(20);
        QCOMPARE(m_bloc->state(), AuthBloc::AuthInitial);
        // The lookup itself may be in the log, so the log need not be empty. What must not appear
        // is a request to the login path.
        for (const QString &request : m_sim->requests())
            QVERIFY(!request.startsWith(QLatin1String("/player_api.php")));
    }

    void m3uLinkSignsInDirectly_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::newRow("pointer") << false;
        QTest::newRow("television") << true;
    }
    void m3uLinkSignsInDirectly()
    {
        QFETCH(bool, tv);
        auto f = form(tv);
        QSignalSpy spy(f.get(), &SignInForm::notice);
        // Reading the link fills all three fields and turns on direct mode. The server becomes the
        // bare address, without the path and query of the link.
        QCOMPARE(f->readM3uLink(m3uLink()), SignInForm::M3uParsed);
        QCOMPARE(f->userName(), QStringLiteral("demo"));
        QCOMPARE(f->password(), kPassword);
        QCOMPARE(f->server(), base());
        QVERIFY(f->directMode());
        // The television form confirms a parsed link with a notice, while the pointer form stays
        // silent.
        if (tv)
            QCOMPARE(notes(spy), QStringList{QStringLiteral("LinkParsed")});
        else
            QVERIFY(spy.isEmpty());

        QCOMPARE(QCoro::waitFor(f->loginAsync()), SignInForm::SentDirect);
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state(), AuthBloc::AuthSuccess, 5000);
        QCOMPARE(m_sim->requests().size(), 1); // no directory lookup
        // No name was looked up, so the account is stored with an empty server name.
        QCOMPARE(LocaleApi().getUser()->serverInfo->serverName, QString(QLatin1String("")));
    }

    void m3uLinkReading_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("note");
        const QString invalid = QStringLiteral("InvalidLink");
        // Blank input is ignored without a notice on both kinds of form, whereas an address
        // without a path is reported as invalid. The enum results travel as int columns.
        QTest::newRow("pointer empty") << false << QString() << int(SignInForm::M3uIgnored) << QString();
        QTest::newRow("pointer blanks") << false << QStringLiteral("   ") << int(SignInForm::M3uIgnored) << QString();
        QTest::newRow("tv empty") << true << QString() << int(SignInForm::M3uIgnored) << QString();
        QTest::newRow("pointer no path") << false << QStringLiteral("http://tv.example:8080") << int(SignInForm::M3uInvalid) << invalid;
        QTest::newRow("tv no path") << true << QStringLiteral("http://tv.example:8080") << int(SignInForm::M3uInvalid) << invalid;
        QTest::newRow("pointer trims") << false << QStringLiteral("  http://tv.example/get.php?username=a&password=b \n")
                                       << int(SignInForm::M3uParsed) << QString();
    }
    void m3uLinkReading()
    {
        QFETCH(bool, tv);
        QFETCH(QString, link);
        QFETCH(int, result);
        QFETCH(QString, note);
        auto f = form(tv);
        // A marker value: a link that is ignored or invalid must leave the server field as it was.
        f->setServer(QStringLiteral("kept"));
        QSignalSpy spy(f.get(), &SignInForm::notice);
        QCOMPARE(int(f->readM3uLink(link)), result);
        // An empty note in the row means that no notice at all may be emitted.
        QCOMPARE(spy.size(), note.isEmpty() ? 0 : 1);
        if (!note.isEmpty())
            QCOMPARE(notes(spy).first(), note);
        QCOMPARE(f->directMode(), result == SignInForm::M3uParsed);
        QCOMPARE(f->server(), result == SignInForm::M3uParsed ? QStringLiteral("http://tv.example")
                                                              : QStringLiteral("kept"));
    }

    void editingLeavesDirectMode_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("stillDirect");
        // On the pointer form, editing the user name or server ends direct mode but editing the
        // password does not. On the television form the password ends it too.
        QTest::newRow("pointer user name") << false << int(SignInForm::UserNameField) << false;
        QTest::newRow("pointer server") << false << int(SignInForm::ServerField) << false;
        QTest::newRow("pointer password") << false << int(SignInForm::PasswordField) << true;
        QTest::newRow("tv password") << true << int(SignInForm::PasswordField) << false;
        QTest::newRow("tv user name") << true << int(SignInForm::UserNameField) << false;
    }
    void editingLeavesDirectMode()
    {
        QFETCH(bool, tv);
        QFETCH(int, field);
        QFETCH(bool, stillDirect);
        auto f = form(tv);
        QCOMPARE(f->readM3uLink(m3uLink()), SignInForm::M3uParsed);
        const auto fieldId = SignInForm::Field(field);
        // Picks the text the field already holds, so the edit itself is the trigger and not a
        // difference in content.
        const QString same = fieldId == SignInForm::PasswordField ? f->password()
                             : fieldId == SignInForm::UserNameField ? f->userName() : f->server();
        f->editField(fieldId, same); // even an unchanged text counts
        QCOMPARE(f->directMode(), stillDirect);
    }

    void tvPasswordEditAfterLinkLooksTheAddressUp()
    {
        // The address is then treated as a server name, which the directory does not know.
        auto f = form(true);
        f->readM3uLink(m3uLink());
        f->editField(SignInForm::PasswordField, kPassword);
        QCOMPARE(QCoro::waitFor(f->loginAsync()), SignInForm::InvalidServerName);
        // The whole address is sent as the name, with :// encoded as %3A%2F%2F. Only the prefix is
        // compared because the rest is the simulator's own address.
        QVERIFY(m_sim->requests().value(0).startsWith(QLatin1String("/quesna/api.php?name=http%3A%2F%2F")));
    }

    void authBlocAndMaskedPassword()
    {
        auto f = std::make_unique<SignInForm>();
        // As QML sets it: through the property, from a plain object pointer.
        QVERIFY(f->setProperty("authBloc", QVariant::fromValue<QObject *>(m_bloc.get())));
        // The property accepted a QObject pointer, so this confirms that it was converted to the
        // same AuthBloc and not to null.
        QCOMPARE(f->authBloc(), m_bloc.get());
        f->setPassword(QStringLiteral("abcdef"));
        // One bullet, U+2022, stands for each character, so six letters give six bullets.
        QCOMPARE(f->maskedPassword(), QString(6, QChar(0x2022)));
    }
};

// The tests need an event loop for network replies and timers but no window, so a core application
// is enough.
QTEST_GUILESS_MAIN(TestSignInForm)
#include "tst_signinform.moc"
