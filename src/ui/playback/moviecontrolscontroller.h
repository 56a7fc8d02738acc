#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "player/mpvplayer.h"

namespace orvane {



// The state behind the full-screen player's controls overlay: time texts,
// seek bar, track counts, speed, the hide ticker and the key rules. It works
// on a player it is given and never opens or releases it.
class MovieControlsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool controlsShown READ controlsShown WRITE setControlsShown NOTIFY controlsShownChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY timesChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY timesChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY sliderChanged)
    Q_PROPERTY(double sliderMaximum READ sliderMaximum NOTIFY sliderChanged)
    Q_PROPERTY(bool sliderEnabled READ sliderEnabled NOTIFY sliderChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY sliderChanged)
    Q_PROPERTY(int subtitleCount READ subtitleCount NOTIFY countsChanged)
    Q_PROPERTY(int audioCount READ audioCount NOTIFY countsChanged)
    Q_PROPERTY(int speedIndex READ speedIndex NOTIFY speedChanged)
    Q_PROPERTY(QString speedLabel READ speedLabel NOTIFY speedChanged)
    Q_PROPERTY(int hideIntervalMs READ hideIntervalMs WRITE setHideIntervalMs NOTIFY hideIntervalMsChanged)
    // Seconds the times and the seek bar span instead of the stream's own
    // duration (a programme from the archive, whose stream may run on past
    // it or report no length); 0: the stream's.
    Q_PROPERTY(double programmeLength READ programmeLength WRITE setProgrammeLength NOTIFY programmeLengthChanged)

public:
    explicit MovieControlsController(QObject *parent = nullptr);
    ~MovieControlsController() override;

    [[nodiscard]] MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    [[nodiscard]] bool controlsShown() const { return m_controlsShown; }
    void setControlsShown(bool shown);
    [[nodiscard]] QString positionText() const { return m_positionText; }
    [[nodiscard]] QString durationText() const { return m_durationText; }
    [[nodiscard]] double sliderValue() const { return m_sliderValue; }
    // The seek bar's range is 0 to this: the whole seconds of the duration
    // while enabled, else 1.
    [[nodiscard]] double sliderMaximum() const;
    [[nodiscard]] bool sliderEnabled() const { return m_sliderEnabled; }
    [[nodiscard]] bool dragging() const { return m_dragging; }
    [[nodiscard]] int subtitleCount() const { return m_subtitleCount; }
    [[nodiscard]] int audioCount() const { return m_audioCount; }
    [[nodiscard]] int speedIndex() const { return m_speedIndex; }
    [[nodiscard]] QString speedLabel() const;
    [[nodiscard]] int hideIntervalMs() const { return m_hideTicker.interval(); }
    void setHideIntervalMs(int ms);
    [[nodiscard]] double programmeLength() const { return m_programmeLength; }
    void setProgrammeLength(double seconds);

    // Subscribes to the player, starts the hide ticker and loads the first
    // counts and seek bar values; once.
    Q_INVOKABLE void start();

    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void stepBack();
    Q_INVOKABLE void stepForward();
    Q_INVOKABLE void restart();
    Q_INVOKABLE void cycleSpeed();

    Q_INVOKABLE void beginDrag();
    Q_INVOKABLE void dragTo(double seconds);
    Q_INVOKABLE void endDrag(double seconds);

    // A key event (press or release) that reached the overlay's key listener.
    // True when the controls are to be shown with the focus on play/pause.
    Q_INVOKABLE bool keyReceived(int key);

    // Rows of a track dialog, empty when the stream has no track of that kind:
    // each {label, id, disable}; the last row is "Disable" (id "no").
    Q_INVOKABLE QVariantList audioRows() const;
    Q_INVOKABLE QVariantList subtitleRows() const;
    Q_INVOKABLE void chooseAudio(const QString &id);
    Q_INVOKABLE void chooseSubtitle(const QString &id);

    // "1:02:03" in the long form, "02:03" (minutes within the hour) in the short one.
    [[nodiscard]] Q_INVOKABLE static QString timeText(double seconds, bool longForm);

Q_SIGNALS:
    void playerChanged();
    void controlsShownChanged();
    void timesChanged();
    void sliderChanged();
    void countsChanged();
    void speedChanged();
    void hideIntervalMsChanged();
    void programmeLengthChanged();

private:
    void onPosition(double position);
    void onDuration(double duration);
    void refreshCounts();
    void setSlider(bool enabled, double value);
    void setTimes(const QString &position, const QString &duration);
    void onHideTick();
    [[nodiscard]] double duration() const;

    QPointer<MpvPlayer> m_player;
    bool m_started{false};
    bool m_controlsShown{true};
    QString m_positionText;
    QString m_durationText;
    double m_sliderValue{0};
    bool m_sliderEnabled{false};
    bool m_dragging{false};
    int m_subtitleCount{0};
    int m_audioCount{0};
    int m_speedIndex{2};
    double m_programmeLength{0};
    QTimer m_hideTicker;
};

} // namespace orvane
