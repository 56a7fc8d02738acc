#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

namespace orvane {

class AuthBloc;

// The sign-in fields of one sign-in screen and the rules that turn them into an
// AuthRegister: field checks, the direct-address mode, the server-name lookup,
// and the reading of an M3U link. What the screen must tell the viewer arrives
// as a `notice`, which the screen words; the outcome of the sign-in itself
// arrives as AuthBloc's state.
class SignInForm : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("core/state/authbloc.h")
    Q_PROPERTY(orvane::AuthBloc *authBloc READ authBloc WRITE setAuthBloc NOTIFY authBlocChanged)
    // The television layout reads links untrimmed and confirms a good one with
    // a notification; the pointer layout trims and closes its dialog silently.
    Q_PROPERTY(bool tvLayout READ tvLayout WRITE setTvLayout NOTIFY tvLayoutChanged)
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    // A server name, or in the direct-address mode the server address itself.
    Q_PROPERTY(QString server READ server WRITE setServer NOTIFY serverChanged)
    Q_PROPERTY(bool directMode READ directMode WRITE setDirectMode NOTIFY directModeChanged)
    Q_PROPERTY(QString maskedPassword READ maskedPassword NOTIFY passwordChanged)

public:
    enum Field { UserNameField, PasswordField, ServerField };
    Q_ENUM(Field)
    enum M3uResult { M3uIgnored, M3uInvalid, M3uParsed };
    Q_ENUM(M3uResult)
    enum LoginResult { FieldsMissing, InvalidServerName, SentDirect, SentResolved };
    Q_ENUM(LoginResult)
    // What the viewer is told: an unreadable link, a link read (television
    // layout only), an empty field, a server name the directory does not know.
    enum Notice { InvalidLink, LinkParsed, FieldsEmpty, ServerNameUnknown };
    Q_ENUM(Notice)

    explicit SignInForm(QObject *parent = nullptr);
    explicit SignInForm(AuthBloc *authBloc, bool tvLayout, QObject *parent = nullptr);

    [[nodiscard]] AuthBloc *authBloc() const { return m_authBloc; }
    void setAuthBloc(AuthBloc *bloc);
    [[nodiscard]] bool tvLayout() const { return m_tvLayout; }
    void setTvLayout(bool tv);
    [[nodiscard]] QString userName() const { return m_userName; }
    void setUserName(const QString &text);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString &text);
    [[nodiscard]] QString server() const { return m_server; }
    void setServer(const QString &text);
    [[nodiscard]] bool directMode() const { return m_directMode; }
    void setDirectMode(bool on);
    [[nodiscard]] QString maskedPassword() const;

    // The viewer changed a field: the pointer layout leaves the direct-address
    // mode when the user name or the server field is typed in; the television
    // layout leaves it whenever a keyboard dialog hands back a text.
    Q_INVOKABLE void editField(orvane::SignInForm::Field field, const QString &text);

    // Reads an M3U link into the three fields and turns the direct-address mode
    // on. Ignored when empty; InvalidLink when unreadable.
    Q_INVOKABLE orvane::SignInForm::M3uResult readM3uLink(const QString &link);

    // The sign-in action: checks, then AuthRegister directly or after the lookup.
    Q_INVOKABLE void login();
    QCoro::Task<LoginResult> loginAsync();

Q_SIGNALS:
    void notice(orvane::SignInForm::Notice notice);
    void authBlocChanged();
    void tvLayoutChanged();
    void userNameChanged();
    void passwordChanged();
    void serverChanged();
    void directModeChanged();

private:
    QPointer<AuthBloc> m_authBloc;
    bool m_tvLayout{false};
    QString m_userName;
    QString m_password;
    QString m_server;
    bool m_directMode{false};
};

} // namespace orvane
