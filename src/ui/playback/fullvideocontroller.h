#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include "ui/playback/playbackrequest.h"
#include <QtQml/qqmlregistration.h>

#include "player/mpvplayer.h"

namespace orvane {


class WakeLock;

// The full-screen player's open sequence, status, aspect ratio and close.
// It creates its own player when it is built and hands it out to the screen
// (video item, overlay); a turn of the event loop after the controller goes,
// the player is stopped and released, so a video item that is torn down in
// the same turn never draws a freed player.
class FullVideoController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::MpvPlayer *player READ player CONSTANT)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    // A programme from the provider's archive: a failure is told as the
    // programme not being available, with one warning line (address hidden).
    Q_PROPERTY(bool replay READ replay WRITE setReplay NOTIFY replayChanged)
    Q_PROPERTY(double startPosition READ startPosition WRITE setStartPosition NOTIFY startPositionChanged)
    Q_PROPERTY(StreamStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(int aspectIndex READ aspectIndex NOTIFY aspectChanged)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY aspectChanged)
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)
    Q_PROPERTY(int openTimeoutMs READ openTimeoutMs WRITE setOpenTimeoutMs NOTIFY timingsChanged)
    Q_PROPERTY(int pictureTimeoutMs READ pictureTimeoutMs WRITE setPictureTimeoutMs NOTIFY timingsChanged)
    Q_PROPERTY(int settleMs READ settleMs WRITE setSettleMs NOTIFY timingsChanged)
    Q_PROPERTY(int seekSettleMs READ seekSettleMs WRITE setSeekSettleMs NOTIFY timingsChanged)

public:
    enum StreamStatus { Connecting, Playing, Failed };
    Q_ENUM(StreamStatus)

    explicit FullVideoController(QObject *parent = nullptr);
    ~FullVideoController() override;

    [[nodiscard]] MpvPlayer *player() const { return m_player; }
    [[nodiscard]] QString address() const { return m_address; }
    void setAddress(const QString &address);
    [[nodiscard]] bool live() const { return m_live; }
    void setLive(bool live);
    [[nodiscard]] bool replay() const { return m_replay; }
    void setReplay(bool replay);
    [[nodiscard]] double startPosition() const { return m_startPosition; }
    void setStartPosition(double seconds);
    [[nodiscard]] StreamStatus status() const { return m_status; }
    [[nodiscard]] int aspectIndex() const { return m_aspectIndex; }
    [[nodiscard]] double aspectRatio() const;
    [[nodiscard]] bool closing() const { return m_closing; }
    [[nodiscard]] int openTimeoutMs() const { return m_openTimeoutMs; }
    void setOpenTimeoutMs(int ms);
    [[nodiscard]] int pictureTimeoutMs() const { return m_pictureTimeoutMs; }
    void setPictureTimeoutMs(int ms);
    [[nodiscard]] int settleMs() const { return m_settleMs; }
    void setSettleMs(int ms);
    [[nodiscard]] int seekSettleMs() const { return m_seekSettleMs; }
    void setSeekSettleMs(int ms);

    // Holds the display awake, listens to the player and runs the open
    // sequence; once per screen.
    Q_INVOKABLE void start();
    // Next aspect ratio, round the five.
    Q_INVOKABLE void changeFrame();
    // The one way out: runs once, stops the player and emits closeRequested
    // with [position, duration] in whole seconds. There is no result for a
    // live stream, an unknown duration, or a stream that is not showing its
    // picture from the start position (still connecting, the start seek not
    // yet run, failed): the caller then keeps the position it had stored.
    Q_INVOKABLE void handleClose();
    // Leaves after the end of the media, without a result.
    Q_INVOKABLE void leave();

    // Text of a number as the debug lines write it: 754 reads 754.0.
    [[nodiscard]] static QString decimalText(double value);

Q_SIGNALS:
    void addressChanged();
    void liveChanged();
    void replayChanged();
    void startPositionChanged();
    void statusChanged();
    void aspectChanged();
    void closingChanged();
    void timingsChanged();
    // The screen closes with this result (an invalid one for none).
    void closeRequested(const orvane::PlaybackResult &result);

private:
    enum class Step { Idle, Opening, WaitingPicture, Settling, SeekSettling, Done };

    void setStatus(StreamStatus status);
    [[nodiscard]] bool startReached() const;
    void onOpenFinished(bool ok, const QString &error);
    void onVideoWidth(int width);
    void onStepTimer();
    void onOpenTimeout();
    void onPictureTimeout();
    void sequenceFailed(const QString &error);
    void startPlayback();
    bool setClosing();

    MpvPlayer *m_player{};
    WakeLock *m_wakeLock{};
    QString m_address;
    bool m_live{false};
    bool m_replay{false};
    double m_startPosition{0};
    StreamStatus m_status{Connecting};
    int m_aspectIndex{0};
    bool m_closing{false};
    bool m_started{false};
    Step m_step{Step::Idle};
    // Whether the start position was asked for (a seek) and, then, whether
    // the seek has run; without a seek the start is reached with the picture.
    bool m_seekNeeded{false};
    bool m_seekDone{false};
    int m_openTimeoutMs{kOpenTimeoutMs};
    // The longest wait for the first picture, counted from the completed open.
    int m_pictureTimeoutMs{12000};
    // Pauses that let the first picture settle before the seek and the
    // seek before playback starts.
    int m_settleMs{200};
    int m_seekSettleMs{300};
    QTimer m_openTimer;
    QTimer m_pictureTimer;
    QTimer m_stepTimer;
};

} // namespace orvane
