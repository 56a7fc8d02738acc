#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane {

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

} // namespace orvane
