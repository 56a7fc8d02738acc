#pragma once

#include "core/state/authbloc.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// What a sign-in screen does around the form: it follows the holder only while
// it is shown (states published before it opened do not count), starts the
// category loads on success, and on the television layout hands the focus to
// the first box after the two opening waits.
class SignInController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::AuthBloc *authBloc READ authBloc WRITE setAuthBloc NOTIFY authBlocChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int focusFirstMs READ focusFirstMs WRITE setFocusFirstMs NOTIFY timingsChanged)
    Q_PROPERTY(int focusSecondMs READ focusSecondMs WRITE setFocusSecondMs NOTIFY timingsChanged)
public:
    explicit SignInController(QObject *parent = nullptr);

    [[nodiscard]] AuthBloc *authBloc() const { return m_bloc; }
    void setAuthBloc(AuthBloc *bloc);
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

private:
    void onState();
    void setLoading(bool loading);

    QPointer<AuthBloc> m_bloc;
    QMetaObject::Connection m_connection;
    bool m_loading{false};
    bool m_done{false};
    int m_focusFirstMs{300};
    int m_focusSecondMs{500};
    QTimer m_focusTimer;
    int m_focusStep{0};
};

} // namespace orvane
