#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orvane {

// Starts the live, movie and series category loads, in that order. The
// application object installs the real loads; tests install a counter.
using CategoryLoader = std::function<void()>;
void setCategoryLoader(CategoryLoader loader);
void loadAllCategories();

// The waits of the start-up path in one place, so that tests can shorten them.
class StartTimings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int splashDelayMs READ splashDelayMs WRITE setSplashDelayMs NOTIFY changed)
    Q_PROPERTY(int focusFirstMs READ focusFirstMs WRITE setFocusFirstMs NOTIFY changed)
    Q_PROPERTY(int focusSecondMs READ focusSecondMs WRITE setFocusSecondMs NOTIFY changed)
    Q_PROPERTY(int stripPauseMs READ stripPauseMs WRITE setStripPauseMs NOTIFY changed)
    Q_PROPERTY(int stripSweepMs READ stripSweepMs WRITE setStripSweepMs NOTIFY changed)
public:
    using QObject::QObject;

    [[nodiscard]] int splashDelayMs() const { return m_splashDelayMs; }
    void setSplashDelayMs(int ms);
    [[nodiscard]] int focusFirstMs() const { return m_focusFirstMs; }
    void setFocusFirstMs(int ms);
    [[nodiscard]] int focusSecondMs() const { return m_focusSecondMs; }
    void setFocusSecondMs(int ms);
    [[nodiscard]] int stripPauseMs() const { return m_stripPauseMs; }
    void setStripPauseMs(int ms);
    [[nodiscard]] int stripSweepMs() const { return m_stripSweepMs; }
    void setStripSweepMs(int ms);

Q_SIGNALS:
    void changed();

private:
    // The splash stays up this long once the decision is made.
    int m_splashDelayMs{3000};
    // The sign-in form takes the focus in two steps, after its opening
    // transition has settled.
    int m_focusFirstMs{300};
    int m_focusSecondMs{500};
    int m_stripPauseMs{400};
    int m_stripSweepMs{25000};
};

// Reads an authentication holder through its meta-object (the "state"
// property with the State enum keys and the stateChanged signal), so screens
// can be driven by the real holder or by a stand-in.
class AuthStateReader
{
public:
    enum class Auth { Initial, Loading, Success, Failed, Unknown };
    [[nodiscard]] static Auth read(const QObject *bloc);
    [[nodiscard]] static QString message(const QObject *bloc);
};

// The splash screen's start-up decision: asks the holder for the stored account,
// then on the first success starts the category loads and names "/welcome",
// on the first failure names the sign-in route of the device's layout; the
// route is handed out after the delay. Destroying the controller (the screen
// going away) cancels the wait.
class SplashController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *authBloc READ authBloc WRITE setAuthBloc NOTIFY authBlocChanged)
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY tvChanged)
    Q_PROPERTY(int delayMs READ delayMs WRITE setDelayMs NOTIFY delayMsChanged)
    Q_PROPERTY(QString target READ target NOTIFY targetChanged)
public:
    explicit SplashController(QObject *parent = nullptr);

    [[nodiscard]] QObject *authBloc() const { return m_bloc; }
    void setAuthBloc(QObject *bloc);
    [[nodiscard]] bool tv() const { return m_tv; }
    void setTv(bool tv);
    [[nodiscard]] int delayMs() const { return m_delayMs; }
    void setDelayMs(int ms);
    // The route chosen, empty until the decision.
    [[nodiscard]] QString target() const { return m_target; }

    // Sends AuthGetUser and starts listening; once per screen.
    Q_INVOKABLE void start();

Q_SIGNALS:
    void authBlocChanged();
    void tvChanged();
    void delayMsChanged();
    void targetChanged();
    // The wait is over: replace the splash by this route.
    void navigate(const QString &route);

private Q_SLOTS:
    void onState();

private:
    QPointer<QObject> m_bloc;
    QMetaObject::Connection m_connection;
    bool m_tv{true};
    bool m_started{false};
    int m_delayMs{3000};
    QString m_target;
    QTimer m_timer;
};

// What a sign-in screen does around the form: it follows the holder only while
// it is shown (states published before it opened do not count), starts the
// category loads on success, and on the television layout hands the focus to
// the first box after the two opening waits.
class SignInController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *authBloc READ authBloc WRITE setAuthBloc NOTIFY authBlocChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int focusFirstMs READ focusFirstMs WRITE setFocusFirstMs NOTIFY timingsChanged)
    Q_PROPERTY(int focusSecondMs READ focusSecondMs WRITE setFocusSecondMs NOTIFY timingsChanged)
public:
    explicit SignInController(QObject *parent = nullptr);

    [[nodiscard]] QObject *authBloc() const { return m_bloc; }
    void setAuthBloc(QObject *bloc);
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] int focusFirstMs() const { return m_focusFirstMs; }
    void setFocusFirstMs(int ms);
    [[nodiscard]] int focusSecondMs() const { return m_focusSecondMs; }
    void setFocusSecondMs(int ms);

    // Starts the two waits after which focusFirstBox() is emitted.
    Q_INVOKABLE void startFocusTimer();

Q_SIGNALS:
    void authBlocChanged();
    void loadingChanged();
    void timingsChanged();
    void focusFirstBox();
    // Signed in: the category loads are already sent; go to the home screen.
    void signedIn();
    // A sign-in failed while the screen was shown; message is the holder's text.
    void failed(const QString &message);

private Q_SLOTS:
    void onState();

private:
    void setLoading(bool loading);

    QPointer<QObject> m_bloc;
    QMetaObject::Connection m_connection;
    bool m_loading{false};
    bool m_done{false};
    int m_focusFirstMs{300};
    int m_focusSecondMs{500};
    QTimer m_focusTimer;
    int m_focusStep{0};
};

} // namespace orvane
