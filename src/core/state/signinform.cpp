/*
 * Holds what is typed on a sign-in screen and turns it into a registerUser() call on the AuthBloc.
 * Plain setters store a value and signal real changes, while editField() and readM3uLink() also
 * decide whether the server text counts as an address. loginAsync() then either sends that text as
 * it stands or has it resolved first, a wait during which the form or the bloc may be destroyed.
 */
#include "core/state/signinform.h"

#include "core/api/authapi.h"
#include "core/state/authbloc.h"
#include "core/util/logging.h"

namespace orvane {

SignInForm::SignInForm(QObject *parent)
    : QObject(parent)
{
}

SignInForm::SignInForm(AuthBloc *authBloc, bool tvLayout, QObject *parent)
    : QObject(parent)
    , m_authBloc(authBloc)
    , m_tvLayout(tvLayout)
{
}

void SignInForm::setAuthBloc(AuthBloc *bloc)
{
    if (m_authBloc == bloc)
        return;
    m_authBloc = bloc;
    Q_EMIT authBlocChanged();
}

void SignInForm::setTvLayout(bool tv)
{
    if (m_tvLayout == tv)
        return;
    m_tvLayout = tv;
    Q_EMIT tvLayoutChanged();
}

void SignInForm::setUserName(const QString &text)
{
    if (m_userName == text)
        return;
    m_userName = text;
    Q_EMIT userNameChanged();
}

void SignInForm::setPassword(const QString &text)
{
    if (m_password == text)
        return;
    m_password = text;
    Q_EMIT passwordChanged();
}

void SignInForm::setServer(const QString &text)
{
    if (m_server == text)
        return;
    m_server = text;
    Q_EMIT serverChanged();
}

void SignInForm::setDirectMode(bool on)
{
    if (m_directMode == on)
        return;
    m_directMode = on;
    Q_EMIT directModeChanged();
}

QString SignInForm::maskedPassword() const
{
    // One bullet for each UTF-16 unit, so a character outside the basic plane shows as two.
    return QString(m_password.size(), QChar(0x2022));
}

void SignInForm::editField(Field field, const QString &text)
{
    switch (field) {
    case UserNameField:
        setUserName(text);
        break;
    case PasswordField:
        setPassword(text);
        break;
    case ServerField:
        setServer(text);
        break;
    }
    // Runs even when the text is unchanged. On the pointer layout a new password keeps direct
    // mode, as the address read from a link still applies.
    if (m_tvLayout || field != PasswordField)
        setDirectMode(false);
}

SignInForm::M3uResult SignInForm::readM3uLink(const QString &link)
{
    // On the pointer layout a link of blanks becomes empty and is ignored; on the television
    // layout it goes to the parser.
    const QString text = m_tvLayout ? link : link.trimmed();
    if (text.isEmpty())
        return M3uIgnored;
    const auto parsed = parseM3uUrl(text);
    if (!parsed) {
        Q_EMIT notice(InvalidLink);
        return M3uInvalid;
    }
    // Uses the setters, not editField(), which would switch direct mode off. An unreadable link
    // has returned by now, leaving fields and mode as they were.
    setUserName(parsed->username);
    setPassword(parsed->password);
    setServer(parsed->server);
    setDirectMode(true);
    if (m_tvLayout)
        Q_EMIT notice(LinkParsed);
    return M3uParsed;
}

// A QCoro task starts at once and runs on after its handle is dropped, so the outcome reaches the
// screen through notice or the bloc's state.
void SignInForm::login()
{
    (void)loginAsync();
}

QCoro::Task<SignInForm::LoginResult> SignInForm::loginAsync()
{
    // The values of the moment the action was chosen, whatever is typed meanwhile.
    const QString userName = m_userName;
    const QString password = m_password;
    const QString server = m_server;
    if (userName.isEmpty() || password.isEmpty() || server.isEmpty()) {
        Q_EMIT notice(FieldsEmpty);
        co_return FieldsMissing;
    }
    // A local copy, so a setAuthBloc() call during the lookup doesn't redirect this sign-in.
    QPointer<AuthBloc> bloc = m_authBloc;
    if (!bloc) {
        qCWarning(lcState) << "Sign-in form has no authentication state holder";
        co_return FieldsMissing;
    }
    if (m_directMode) {
        bloc->registerUser(userName, password, server, QString());
        co_return SentDirect;
    }

    QPointer<SignInForm> self(this);
    const auto address = co_await bloc->api()->validateServerName(server);
    // Members must not be touched after the wait until this check has passed; if either object is
    // gone, it ends without a notice.
    if (!self || !bloc)
        co_return InvalidServerName;
    if (!address) {
        Q_EMIT notice(ServerNameUnknown);
        co_return InvalidServerName;
    }
    bloc->registerUser(userName, password, *address, server);
    co_return SentResolved;
}

} // namespace orvane
