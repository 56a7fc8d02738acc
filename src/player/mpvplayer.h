#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <atomic>
#include <coroutine>
#include <memory>
#include <vector>

struct mpv_event;

namespace orvane {

namespace player::detail {
class MpvCore;
}

// One entry of a track list. The lists always begin with the two entries
// whose ids are "auto" (automatic choice) and "no" (the kind turned off).
struct MpvTrack
{
    QString id;
    QString title;    // empty when the stream names none
    QString language; // empty when the stream names none

    [[nodiscard]] QVariantMap toVariant() const;
    friend bool operator==(const MpvTrack &, const MpvTrack &) = default;
};

// How long a screen lets an open run (the server answering, the media becoming
// known) before it gives the stream up. The screens' waits for the first
// picture start only once the open has completed, so an open needs a bound of
// its own: a server that accepts the connection and then answers too slowly,
// or not at all, must still end in the failure view.
inline constexpr int kOpenTimeoutMs = 15000;

// A media player on libmpv. Every caller creates its own, with the default
// settings, and releases it when done. All methods and signals belong to the
// GUI thread; libmpv's own threads only queue wake-ups to it.
//
// Picture: show it with an MpvVideoItem whose `player` is this object. Without
// an item the player still decodes and reports sizes, positions and tracks.
class MpvPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool completed READ isCompleted NOTIFY completedChanged)
    Q_PROPERTY(bool opened READ isOpened NOTIFY openedChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY isLiveChanged)
    Q_PROPERTY(bool released READ isReleased NOTIFY releasedChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(int videoWidth READ videoWidth NOTIFY videoWidthChanged)
    Q_PROPERTY(int videoHeight READ videoHeight NOTIFY videoHeightChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(QVariantList audioTracks READ audioTracks NOTIFY audioTracksChanged)
    Q_PROPERTY(QVariantList subtitleTracks READ subtitleTracks NOTIFY subtitleTracksChanged)
    Q_PROPERTY(QString audioTrack READ audioTrack NOTIFY audioTrackChanged)
    Q_PROPERTY(QString subtitleTrack READ subtitleTrack NOTIFY subtitleTrackChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorOccurred)
    // See Options::allowLocalFiles; off unless set.
    Q_PROPERTY(bool allowLocalFiles READ allowLocalFiles WRITE setAllowLocalFiles NOTIFY allowLocalFilesChanged)

public:
    struct Options
    {
        // No sound device (tests, benchmarks): libmpv otherwise spends
        // ~250 ms probing for one on a machine without sound.
        bool nullAudio{false};
        // Hardware decoding mode handed to libmpv; empty means the program's
        // choice (defaultHwdec()).
        QString hwdec;
        // Local files (a path or file:) open too. Off: only http and https
        // addresses reach libmpv; tests and benchmarks opt in for their clips.
        bool allowLocalFiles{false};
    };

    // Default settings; the environment variable ORVANE_PLAYER_NULL_AUDIO=1
    // turns on Options::nullAudio for players created from QML in tests.
    explicit MpvPlayer(QObject *parent = nullptr);
    MpvPlayer(const Options &options, QObject *parent = nullptr);
    ~MpvPlayer() override;

    // The decoding mode of players created without one: "auto-safe" unless
    // the viewer turned hardware decoding off. Applies to players created later.
    static void setDefaultHwdec(const QString &mode);
    [[nodiscard]] static QString defaultHwdec();
    // What decodes the current picture: "software", or the hardware method
    // libmpv chose ("vaapi", "vdpau", ...); empty until the first picture.
    [[nodiscard]] QString decoder() const { return m_decoder; }

    [[nodiscard]] bool isPlaying() const { return m_playing; }
    [[nodiscard]] bool isBuffering() const { return m_buffering; }
    [[nodiscard]] bool isCompleted() const { return m_completed; }
    [[nodiscard]] bool isOpened() const { return m_opened; }
    [[nodiscard]] bool isLive() const { return m_live; }
    [[nodiscard]] bool isReleased() const { return m_phase == LoadPhase::Released; }
    // Seconds; 0 until known. Live streams report a duration of 0.
    [[nodiscard]] double position() const { return m_position; }
    [[nodiscard]] double duration() const { return m_live ? 0.0 : m_duration; }
    // Pixels; 0 until the first picture is decoded.
    [[nodiscard]] int videoWidth() const { return m_videoWidth; }
    [[nodiscard]] int videoHeight() const { return m_videoHeight; }
    [[nodiscard]] double rate() const { return m_rate; }
    [[nodiscard]] double volume() const { return m_volume; }
    [[nodiscard]] QVariantList audioTracks() const;
    [[nodiscard]] QVariantList subtitleTracks() const;
    [[nodiscard]] const QList<MpvTrack> &audioTrackList() const { return m_audioTracks; }
    [[nodiscard]] const QList<MpvTrack> &subtitleTrackList() const { return m_subtitleTracks; }
    // Id of the selected entry: "auto" before a file is open, "no" when the
    // kind is off, else the stream's track id.
    [[nodiscard]] QString audioTrack() const { return m_audioTrack; }
    [[nodiscard]] QString subtitleTrack() const { return m_subtitleTrack; }
    // Text of the last failure, empty when none since the last open.
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] bool allowLocalFiles() const { return m_allowLocalFiles; }
    void setAllowLocalFiles(bool allow);

    // Opens an http or https address (or a local file when allowed); any other
    // address fails with an error text and never reaches libmpv. Emits openFinished
    // once: ok when the media is open (tracks, duration known), otherwise
    // with the error text (errorOccurred is emitted too). A new open, stop or
    // release ends a pending one unsuccessfully, without an error text.
    Q_INVOKABLE void open(const QString &address, bool autoplay = false);
    // The same for coroutines: true when opened. Always resumes, in a later
    // turn of the event loop, even when the player is released or destroyed
    // meanwhile; the caller must check its own guards before using the player.
    QCoro::Task<bool> openAsync(const QString &address, bool autoplay = false);

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    // Absolute position in seconds.
    Q_INVOKABLE void seek(double seconds);
    // Speed factor, e.g. 0.5 to 2.0.
    Q_INVOKABLE void setRate(double factor);
    // 0 to 100.
    Q_INVOKABLE void setVolume(double level);
    // Id of an entry of the current list ("auto", "no" or a stream track).
    Q_INVOKABLE void setAudioTrack(const QString &id);
    Q_INVOKABLE void setSubtitleTrack(const QString &id);
    // Unloads the media; the player can open another address afterwards.
    Q_INVOKABLE void stop();
    // Frees libmpv. The player does nothing afterwards; safe to call twice,
    // with an open pending, or while an item still draws it.
    Q_INVOKABLE void release();


    // Used by MpvVideoItem.
    [[nodiscard]] std::shared_ptr<player::detail::MpvCore> core() const { return m_core; }
    void attachVideo(const player::detail::MpvCore *core);
    void detachVideo();
    void claimVideo(bool claimed);
    void setVideoLayout(bool keepAspect, qreal itemHeight);

Q_SIGNALS:
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void completedChanged(bool completed);
    void openedChanged(bool opened);
    void isLiveChanged(bool live);
    void releasedChanged();
    void positionChanged(double position);
    void durationChanged(double duration);
    void videoWidthChanged(int width);
    void videoHeightChanged(int height);
    void rateChanged(double rate);
    void volumeChanged(double volume);
    void audioTracksChanged();
    void subtitleTracksChanged();
    void audioTrackChanged(const QString &id);
    void subtitleTrackChanged(const QString &id);
    void errorOccurred(const QString &text);
    void allowLocalFilesChanged(bool allow);
    // Result of the last open(); error is empty for a success or a cancel.
    void openFinished(bool ok, const QString &error);

private:
    // Where the current media is on its way from open() to playing. libmpv's
    // events move it forward only from the phase they belong to; anything late
    // or foreign (a previous file's, one after a stop or a release) is ignored.
    enum class LoadPhase {
        Idle,     // nothing asked for: a new player, or after stop()
        Opening,  // open() accepted; the load waits for the video item's context
        Loading,  // the load is issued; libmpv has not started our entry
        Starting, // our entry started; its file is not loaded yet
        Reading,  // the file is loaded; its values are being read
        Failing,  // the open's entry ended in error, told once libmpv's log names why
        Loaded,   // the file is open (tracks, duration); no picture yet
        Ready,    // playback started or restarted after a seek
        Seeking,  // a seek is under way
        Ended,    // libmpv ended the loaded entry itself; its values stay
        Failed,   // the open failed or the stream broke
        Released, // libmpv is freed; nothing happens any more
    };

    class OpenAwaiter;
    struct OpenWaiter
    {
        std::coroutine_handle<> handle;
        bool result{false};
    };

    Q_INVOKABLE void drainEvents();
    void handleEvent(const mpv_event &event);
    void handleProperty(quint64 id, const void *data, int format);
    void loadPending();
    void rememberSecrets(const QString &address);
    void followPlaylist(qint64 firstEntryId, int entries);
    // The one place the phase changes; it emits what depends on the phase
    // and ends a pending open when the new phase is past opening (ok when
    // Loaded, else with OPEN_ERROR).
    void setPhase(LoadPhase next, const QString &openError = {});
    [[nodiscard]] bool isOpening() const;
    [[nodiscard]] bool hasFile() const;
    // Whether libmpv's values describe the current file (loaded, or being read).
    [[nodiscard]] bool hasFileValues() const;
    void endOpen();
    void failOpen(const QString &text);
    void finishOpen(bool ok, const QString &error);
    void clearMedia();
    void readFileProperties();
    void handleReadReply(quint64 userdata, const void *data, int format);
    void updatePlaying();
    void updateBuffering();
    void updateLive();
    void setLive();
    void setPosition(double value);
    void setDuration(double value);
    void setCompleted(bool completed);
    void askDecoder();
    void handleDecoderReply(quint64 userdata, const void *data, int format);
    void setVideoSize(int width, int height);
    void setTracks(const QList<MpvTrack> &audio, const QList<MpvTrack> &subtitles);
    void setTrackSelection(QString *field, const QString &value, bool audio);
    void fail(const QString &text);
    bool command(std::initializer_list<const char *> args);
    bool setMpvProperty(const char *name, const QString &value);

    std::shared_ptr<player::detail::MpvCore> m_core;
    std::atomic_bool m_wakeupPending{false};
    std::vector<std::shared_ptr<OpenWaiter>> m_openWaiters;

    LoadPhase m_phase{LoadPhase::Idle};
    quint64 m_openCount{0}; // tells a failing open from one started meanwhile
    QString m_pendingAddress;
    bool m_pendingAutoplay{false};
    int m_videoClaims{0};
    bool m_videoAttached{false};
    quint64 m_loadSerial{0};
    int m_playlistsFollowed{0}; // of the current open: a list may name itself
    QString m_lastLogError;
    // User names and passwords of the recent addresses, hidden in every text
    // libmpv hands us before it is logged or shown.
    QStringList m_secrets;
    bool m_allowLocalFiles{false};
    int m_endError{0};
    // The reads of the file's values after it loaded: which are still out,
    // which changed meanwhile (their reply is older), and of which load.
    quint32 m_readsPending{0};
    quint32 m_readsOvertaken{0};
    quint64 m_readSerial{0};
    bool m_restartedWhileReading{false};

    bool m_pause{true};
    bool m_pausedForCache{false};
    bool m_seekable{false};
    bool m_durationKnown{false};

    bool m_playing{false};
    bool m_buffering{false};
    bool m_completed{false};
    bool m_opened{false};
    bool m_live{false};
    double m_position{0.0};
    double m_duration{0.0};
    int m_videoWidth{0};
    int m_videoHeight{0};
    double m_rate{1.0};
    double m_volume{100.0};
    QList<MpvTrack> m_audioTracks;
    QList<MpvTrack> m_subtitleTracks;
    QString m_audioTrack{QStringLiteral("auto")};
    QString m_subtitleTrack{QStringLiteral("auto")};
    QString m_errorText;
    QString m_createError; // why libmpv did not start, if it did not
    bool m_keepAspect{false};
    QString m_decoder;
    // The read of the decoder in use: whether it is out, and for which load.
    bool m_decoderAsked{false};
    quint64 m_decoderSerial{0};
    qreal m_itemHeight{0};
};

} // namespace orvane
