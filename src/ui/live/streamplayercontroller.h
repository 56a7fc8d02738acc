#pragma once

#include "player/mpvplayer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// The live player view's judgement of its stream and its controls overlay.
// It never opens, stops or releases the player it is given: it watches the
// player's events and its own timers to say whether the stream is connecting,
// playing or failed, and keeps the overlay's visibility, focus step and aspect
// ratio. New arguments (another player, channel name or failed flag) reset it;
// a change of the full-screen flag alone does not.
class StreamPlayerController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(orvane::MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString channelName READ channelName WRITE setChannelName NOTIFY channelNameChanged)
    Q_PROPERTY(bool failedFlag READ failedFlag WRITE setFailedFlag NOTIFY failedFlagChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE setFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool hasNext READ hasNext WRITE setHasNext NOTIFY actionsChanged)
    // The overlay offers "Watch From Start" (focus position 3, below Play).
    Q_PROPERTY(bool hasFromStart READ hasFromStart WRITE setHasFromStart NOTIFY actionsChanged)
    Q_PROPERTY(bool hasPrevious READ hasPrevious WRITE setHasPrevious NOTIFY actionsChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // What the page draws, first rule that applies.
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY controlsShownChanged)
    // 0 play/pause, 1 aspect ratio, 2 exit.
    Q_PROPERTY(int focusPosition READ focusPosition NOTIFY focusPositionChanged)
    Q_PROPERTY(int aspectPosition READ aspectPosition NOTIFY aspectChanged)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY aspectChanged)
    // The play/pause button's icon: pause while playing and before the first value.
    Q_PROPERTY(bool showsPause READ showsPause NOTIFY showsPauseChanged)
public:
    enum Status { Connecting, Playing, Failed };
    Q_ENUM(Status)
    enum View { FailureView, ConnectingView, PlayerView };
    Q_ENUM(View)

    struct Timings
    {
        // Counted from the player's completed open.
        int connectionTimeoutMs{6000};
        int videoCheckMs{500};
        int hideMs{5000};
        // Bounds an open still running when the player is handed over.
        int openTimeoutMs{kOpenTimeoutMs};
    };

    explicit StreamPlayerController(QObject *parent = nullptr);
    ~StreamPlayerController() override;

    [[nodiscard]] MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    [[nodiscard]] QString channelName() const { return m_channelName; }
    void setChannelName(const QString &name);
    [[nodiscard]] bool failedFlag() const { return m_failedFlag; }
    void setFailedFlag(bool failed);
    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    void setFullScreen(bool fullScreen);
    [[nodiscard]] bool hasNext() const { return m_hasNext; }
    [[nodiscard]] bool hasFromStart() const { return m_hasFromStart; }
    void setHasFromStart(bool has)
    {
        if (has == m_hasFromStart)
            return;
        m_hasFromStart = has;
        Q_EMIT actionsChanged();
        // Another channel without an archive: the focus leaves the button that goes.
        if (!has && m_focusPosition == 3) {
            setFocusPosition(0);
            Q_EMIT focusRequested(0);
        }
    }
    void setHasNext(bool has);
    [[nodiscard]] bool hasPrevious() const { return m_hasPrevious; }
    void setHasPrevious(bool has);

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] View view() const;
    [[nodiscard]] bool controlsShown() const { return m_controlsShown; }
    [[nodiscard]] int focusPosition() const { return m_focusPosition; }
    [[nodiscard]] int aspectPosition() const { return m_aspectPosition; }
    [[nodiscard]] double aspectRatio() const;
    [[nodiscard]] bool showsPause() const { return m_showsPause; }

    void setTimings(const Timings &timings) { m_timings = timings; }
    // What new instances start with (tests of whole screens shorten them).
    static void setDefaultTimings(const Timings &timings);
    [[nodiscard]] static Timings defaultTimings();
    // Whether the connection and video check timers run (tests).
    [[nodiscard]] bool connectionTimerActive() const { return m_connectionTimer.isActive(); }
    [[nodiscard]] bool openTimerActive() const { return m_openTimer.isActive(); }
    [[nodiscard]] bool videoCheckActive() const { return m_videoCheckTimer.isActive(); }

    void classBegin() override {}
    void componentComplete() override;
    // Starts judging; called by componentComplete, or by C++ users directly.
    void start();

    // A key-down event reaching the page. True when the page consumed it.
    Q_INVOKABLE bool handleKey(int key);
    Q_INVOKABLE void showControls();
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void exit();
    Q_INVOKABLE void changeAspectRatio();
    // +1 up, -1 down.
    Q_INVOKABLE void focusStep(int direction);
    // A button took the focus by other means (a click, the pointer): the
    // next step counts from it, not from where the keys last left it.
    Q_INVOKABLE void focusTaken(int position);

Q_SIGNALS:
    void playerChanged();
    void channelNameChanged();
    void failedFlagChanged();
    void fullScreenChanged();
    void actionsChanged();
    // The exit control: the screen leaves full-screen mode.
    void exitRequested();
    void statusChanged();
    void viewChanged();
    void controlsShownChanged();
    void focusPositionChanged();
    void aspectChanged();
    void showsPauseChanged();
    void nextRequested();
    void previousRequested();
    // After the next frame the control at this focus position takes the focus.
    void focusRequested(int position);

private:
    void reset();
    void begin();
    void statusCheck();
    void setStatus(Status status);
    void announceView();
    void startConnectionWait();
    void stopWaiting();
    void restartHideTimer();
    void setControlsShown(bool shown);
    void setFocusPosition(int position);
    void updateShowsPause();
    void disconnectPlayer();

    QPointer<MpvPlayer> m_player;
    QString m_channelName;
    bool m_failedFlag{false};
    bool m_fullScreen{false};
    bool m_hasNext{false};
    bool m_hasFromStart{false};
    bool m_hasPrevious{false};

    Timings m_timings;
    bool m_started{false};
    Status m_status{Connecting};
    View m_announcedView{ConnectingView};
    View m_view{ConnectingView};
    bool m_controlsShown{true};
    int m_focusPosition{0};
    int m_aspectPosition{0};
    bool m_showsPause{false};
    bool m_sawPlaying{false};
    QTimer m_hideTimer;
    QTimer m_openTimer;
    QTimer m_connectionTimer;
    QTimer m_videoCheckTimer;
    QList<QMetaObject::Connection> m_listeners;
};

} // namespace orvane
