#include "player/mpvplayer.h"

#include "core/api/urltext.h"
#include "core/util/logging.h"
#include "player/mpvcore.h"
#include "player/mpvruntime.h"
#include "player/mpvvideoitem.h"
#include "player/wakelock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqml.h>

#include <mpv/client.h>

#include <cmath>

namespace orvane {

using player::detail::MpvCore;

namespace {

enum PropertyId : quint64 {
    PropPause = 1,
    PropPausedForCache,
    PropSeeking,
    PropTimePos,
    PropDuration,
    PropVideoParams,
    PropTrackList,
    PropEofReached,
    PropSeekable,
    PropAid,
    PropSid,
    PropSpeed,
    PropVolume,
    PropDecoder, // asked once per open, not observed
};

// The values a loaded file is read for: those observed before it loaded may
// belong to the previous file.
constexpr std::pair<const char *, PropertyId> kFileProperties[] = {
    {"duration", PropDuration},     {"seekable", PropSeekable}, {"track-list", PropTrackList},
    {"aid", PropAid},               {"sid", PropSid},           {"video-out-params", PropVideoParams},
};

// Replies to the reads carry the load they belong to above the property id.
constexpr int kReadSerialShift = 8;
constexpr quint64 kPropertyIdMask = (quint64(1) << kReadSerialShift) - 1;

// How long an open waits for an item that is about to provide its render
// context: loading first and switching the output later costs a refresh.
constexpr int kVideoAttachWaitMs = 1000;

const QString kAuto = QStringLiteral("auto");
const QString kNo = QStringLiteral("no");

QList<MpvTrack> leadingEntries()
{
    return {MpvTrack{kAuto, {}, {}}, MpvTrack{kNo, {}, {}}};
}

QString nodeString(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_INT64:
        return QString::number(node.u.int64);
    case MPV_FORMAT_FLAG:
        // "aid"/"sid" read back as strings, except "no", which is false.
        return node.u.flag ? QStringLiteral("yes") : kNo;
    default:
        return {};
    }
}

const mpv_node *mapValue(const mpv_node &map, const char *key)
{
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (qstrcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    }
    return nullptr;
}

bool isTrackId(const QString &id)
{
    if (id == kAuto || id == kNo)
        return true;
    bool ok = false;
    const int value = id.toInt(&ok);
    return ok && value > 0;
}

// Only the web reaches libmpv: a provider's "file:", "edl:" or "av:" address
// would otherwise read local files or open arbitrary devices.
bool isPlayableAddress(const QString &address, bool allowLocalFiles)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (isWebAddress(url))
        return true;
    return allowLocalFiles
           && (scheme == QLatin1String("file") || (scheme.isEmpty() && address.startsWith(u'/')));
}

// Why address is not opened, or nothing when it may be.
QString addressRefusal(const QString &address, bool allowLocalFiles)
{
    if (address.isEmpty())
        return QStringLiteral("No Address To Open");
    if (!isPlayableAddress(address, allowLocalFiles))
        return QStringLiteral("Unsupported Address: only http and https addresses can be played");
    return {};
}

QString errorTextFor(int code, const QString &detail)
{
    QString text = QString::fromUtf8(mpv_error_string(code));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
}

} // namespace

QVariantMap MpvTrack::toVariant() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("language"), language}};
}

// Resumes the awaiting coroutine from a fresh turn of the event loop, so it
// never runs inside the player's own call stack (which may be a destructor).
class MpvPlayer::OpenAwaiter
{
public:
    explicit OpenAwaiter(std::shared_ptr<OpenWaiter> waiter) : m_waiter{std::move(waiter)} {}
    bool await_ready() const noexcept { return !m_waiter; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { m_waiter->handle = handle; }
    bool await_resume() const noexcept { return m_waiter && m_waiter->result; }

private:
    std::shared_ptr<OpenWaiter> m_waiter;
};

MpvPlayer::MpvPlayer(QObject *parent)
    : MpvPlayer(Options{qEnvironmentVariableIntValue("ORVANE_PLAYER_NULL_AUDIO") == 1, {}}, parent)
{
}

MpvPlayer::MpvPlayer(const Options &options, QObject *parent)
    : QObject(parent)
    , m_allowLocalFiles{options.allowLocalFiles}
    , m_audioTracks{leadingEntries()}
    , m_subtitleTracks{leadingEntries()}
{
    m_core = MpvCore::create({options.nullAudio, options.hwdec.isEmpty() ? defaultHwdec() : options.hwdec});
    if (!m_core) {
        m_phase = LoadPhase::Released;
        const QString reason = player::mpvRuntimeAvailable() ? QStringLiteral("libmpv did not start")
                                                             : player::mpvRuntimeError();
        m_createError = QStringLiteral("Player Create Error: ") + reason;
        m_errorText = m_createError;
        qCWarning(lcPlayer).noquote() << m_createError;
        return;
    }
    mpv_handle *handle = m_core->handle();
    const std::pair<const char *, PropertyId> observed[] = {
        {"pause", PropPause},
        {"paused-for-cache", PropPausedForCache},
        {"seeking", PropSeeking},
        {"time-pos", PropTimePos},
        {"duration", PropDuration},
        // Not "width"/"height", nor "video-params", which falls back to them:
        // the container's declared size, known before any picture decodes.
        // The output's parameters exist once a decoded frame has reached it.
        {"video-out-params", PropVideoParams},
        {"track-list", PropTrackList},
        {"eof-reached", PropEofReached},
        {"seekable", PropSeekable},
        {"aid", PropAid},
        {"sid", PropSid},
        {"speed", PropSpeed},
        {"volume", PropVolume},
    };
    for (const auto &[name, id] : observed)
        mpv_observe_property(handle, id, name, MPV_FORMAT_NODE);
    // Called on libmpv's threads; release() clears it before this object can
    // go away, and libmpv serialises clearing against calls in flight.
    mpv_set_wakeup_callback(
        handle,
        [](void *ctx) {
            auto *self = static_cast<MpvPlayer *>(ctx);
            if (!self->m_wakeupPending.exchange(true))
                QMetaObject::invokeMethod(self, &MpvPlayer::drainEvents, Qt::QueuedConnection);
        },
        this);
}

MpvPlayer::~MpvPlayer()
{
    release();
}

QVariantList MpvPlayer::audioTracks() const
{
    QVariantList list;
    for (const auto &track : m_audioTracks)
        list.append(track.toVariant());
    return list;
}

QVariantList MpvPlayer::subtitleTracks() const
{
    QVariantList list;
    for (const auto &track : m_subtitleTracks)
        list.append(track.toVariant());
    return list;
}

namespace {
QString &defaultHwdecValue()
{
    static QString mode = QStringLiteral("auto-safe");
    return mode;
}
} // namespace

void MpvPlayer::setDefaultHwdec(const QString &mode)
{
    defaultHwdecValue() = mode;
}

QString MpvPlayer::defaultHwdec()
{
    return defaultHwdecValue();
}

void MpvPlayer::open(const QString &address, bool autoplay)
{
    if (!m_core) {
        // Reported from the event loop so that a caller connecting after the
        // call still sees the result.
        // A player whose engine never started says why, as a playback failure.
        QTimer::singleShot(0, this, [this] {
            if (m_createError.isEmpty()) {
                Q_EMIT openFinished(false, QStringLiteral("Player Released"));
                return;
            }
            QPointer<MpvPlayer> self{this};
            fail(m_createError);
            if (self)
                Q_EMIT openFinished(false, m_createError);
        });
        return;
    }
    endOpen();
    setPhase(LoadPhase::Idle);
    m_errorText.clear();
    m_lastLogError.clear();
    m_endError = 0;
    m_pendingAddress = address.trimmed();
    m_pendingAutoplay = autoplay;
    m_loadSerial = 0;
    m_playlistsFollowed = 0;
    ++m_openCount;
    setPhase(LoadPhase::Opening);
    if (const QString refusal = addressRefusal(m_pendingAddress, m_allowLocalFiles); !refusal.isEmpty()) {
        failOpen(refusal);
        return;
    }
    rememberSecrets(m_pendingAddress);
    if (m_videoClaims > 0 && !m_videoAttached) {
        // An item is about to give us its render context: loading now would
        // decode into the null output and need a refresh when it arrives.
        QTimer::singleShot(kVideoAttachWaitMs, this, &MpvPlayer::loadPending);
        return;
    }
    loadPending();
}

QCoro::Task<bool> MpvPlayer::openAsync(const QString &address, bool autoplay)
{
    std::shared_ptr<OpenWaiter> waiter;
    if (m_core) {
        // Registered before the open starts, which may fail on the spot, and
        // after the previous open is ended, which must not resolve this one.
        endOpen();
        waiter = std::make_shared<OpenWaiter>();
        m_openWaiters.push_back(waiter);
    }
    open(address, autoplay);
    co_return co_await OpenAwaiter{waiter};
}

void MpvPlayer::rememberSecrets(const QString &address)
{
    for (const QString &secret : credentialsInAddress(address)) {
        m_secrets.removeAll(secret);
        m_secrets.append(secret);
    }
    // Lines of the previous addresses may still arrive; older ones may go.
    while (m_secrets.size() > 12)
        m_secrets.removeFirst();
}

// The address was a playlist, which libmpv replaced by the entries it lists.
// Only the first is opened, through the same door as any address: libmpv
// would otherwise play an entry we refuse (a local file, another scheme), and
// go on to the next entries in the background after the first one failed.
void MpvPlayer::followPlaylist(qint64 firstEntryId, int entries)
{
    constexpr int kMaxPlaylistsFollowed = 4;
    QString first;
    mpv_node playlist{};
    if (entries > 0 && mpv_get_property(m_core->handle(), "playlist", MPV_FORMAT_NODE, &playlist) >= 0) {
        if (playlist.format == MPV_FORMAT_NODE_ARRAY) {
            for (int i = 0; i < playlist.u.list->num; ++i) {
                const mpv_node &entry = playlist.u.list->values[i];
                const mpv_node *id = mapValue(entry, "id");
                const mpv_node *file = mapValue(entry, "filename");
                if (id && id->format == MPV_FORMAT_INT64 && id->u.int64 == firstEntryId && file
                    && file->format == MPV_FORMAT_STRING) {
                    first = QString::fromUtf8(file->u.string).trimmed();
                    break;
                }
            }
        }
        mpv_free_node_contents(&playlist);
    }
    // A list that names itself (or lists within lists) ends here.
    const QString refusal = first.isEmpty() || ++m_playlistsFollowed > kMaxPlaylistsFollowed
                                ? QStringLiteral("Nothing To Play")
                                : addressRefusal(first, m_allowLocalFiles);
    if (!refusal.isEmpty()) {
        command({"stop"});
        failOpen(refusal);
        return;
    }
    m_pendingAddress = first;
    rememberSecrets(first);
    m_loadSerial = 0;
    setPhase(LoadPhase::Opening);
    loadPending();
}

void MpvPlayer::loadPending()
{
    if (m_phase != LoadPhase::Opening)
        return;
    setPhase(LoadPhase::Loading);
    m_decoder.clear();
    m_decoderAsked = false;
    ++m_decoderSerial;
    mpv_handle *handle = m_core->handle();
    int pause = m_pendingAutoplay ? 0 : 1;
    mpv_set_property(handle, "pause", MPV_FORMAT_FLAG, &pause);
    const QByteArray address = m_pendingAddress.toUtf8();
    const char *args[] = {"loadfile", address.constData(), "replace", nullptr};
    mpv_node result{};
    const int rc = mpv_command_ret(handle, args, &result);
    if (rc < 0) {
        failOpen(errorTextFor(rc, {}));
        return;
    }
    if (const mpv_node *id = mapValue(result, "playlist_entry_id"); id && id->format == MPV_FORMAT_INT64)
        m_loadSerial = quint64(id->u.int64);
    mpv_free_node_contents(&result);
}

void MpvPlayer::setPhase(LoadPhase next, const QString &openError)
{
    const bool wasOpening = isOpening();
    m_phase = next;
    switch (next) {
    case LoadPhase::Idle:
    case LoadPhase::Released:
        clearMedia();
        break;
    case LoadPhase::Reading:
        readFileProperties();
        break;
    case LoadPhase::Ready:
        updateLive();
        break;
    default:
        break;
    }
    updatePlaying();
    updateBuffering();
    if (wasOpening && !isOpening())
        finishOpen(next == LoadPhase::Loaded, openError);
}

bool MpvPlayer::isOpening() const
{
    switch (m_phase) {
    case LoadPhase::Opening:
    case LoadPhase::Loading:
    case LoadPhase::Starting:
    case LoadPhase::Reading:
    case LoadPhase::Failing:
        return true;
    default:
        return false;
    }
}

bool MpvPlayer::hasFileValues() const
{
    return hasFile() || m_phase == LoadPhase::Reading;
}

bool MpvPlayer::hasFile() const
{
    switch (m_phase) {
    case LoadPhase::Loaded:
    case LoadPhase::Ready:
    case LoadPhase::Seeking:
    case LoadPhase::Ended:
        return true;
    default:
        return false;
    }
}

// A new open, a stop or a release ends a pending open without an error text.
void MpvPlayer::endOpen()
{
    if (isOpening())
        setPhase(LoadPhase::Idle);
}

void MpvPlayer::failOpen(const QString &text)
{
    const quint64 open = m_openCount;
    QPointer<MpvPlayer> self{this};
    fail(text);
    // Whoever heard the error may have stopped, released or opened anew.
    if (self && m_openCount == open && (m_phase == LoadPhase::Failed || isOpening()))
        setPhase(LoadPhase::Failed, text);
}

void MpvPlayer::finishOpen(bool ok, const QString &error)
{
    auto waiters = std::move(m_openWaiters);
    m_openWaiters.clear();
    for (const auto &waiter : waiters) {
        waiter->result = ok;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [waiter] {
                if (waiter->handle)
                    waiter->handle.resume();
            },
            Qt::QueuedConnection);
    }
    if (ok && !m_opened) {
        m_opened = true;
        Q_EMIT openedChanged(true);
    }
    Q_EMIT openFinished(ok, error);
}

void MpvPlayer::play()
{
    if (!m_core)
        return;
    if (m_completed)
        seek(0);
    setMpvProperty("pause", kNo);
}

void MpvPlayer::pause()
{
    if (m_core)
        setMpvProperty("pause", QStringLiteral("yes"));
}

void MpvPlayer::seek(double seconds)
{
    if (!m_core || !std::isfinite(seconds))
        return;
    if (!hasFile()) {
        qCDebug(lcPlayer) << "Seek ignored: nothing open";
        return;
    }
    const QByteArray target = QByteArray::number(std::max(0.0, seconds), 'f', 3);
    command({"seek", target.constData(), "absolute"});
}

void MpvPlayer::setRate(double factor)
{
    if (!m_core || !std::isfinite(factor) || factor <= 0)
        return;
    setMpvProperty("speed", QString::number(std::clamp(factor, 0.05, 16.0), 'f', 4));
}

void MpvPlayer::setVolume(double level)
{
    if (!m_core || !std::isfinite(level))
        return;
    setMpvProperty("volume", QString::number(std::clamp(level, 0.0, 100.0), 'f', 2));
}

void MpvPlayer::setAudioTrack(const QString &id)
{
    if (!m_core)
        return;
    if (!isTrackId(id)) {
        qCWarning(lcPlayer) << "Audio track ignored: not a track id";
        return;
    }
    setMpvProperty("aid", id);
}

void MpvPlayer::setSubtitleTrack(const QString &id)
{
    if (!m_core)
        return;
    if (!isTrackId(id)) {
        qCWarning(lcPlayer) << "Subtitle track ignored: not a track id";
        return;
    }
    setMpvProperty("sid", id);
}

void MpvPlayer::stop()
{
    if (!m_core)
        return;
    endOpen();
    m_pendingAddress.clear();
    m_endError = 0;
    m_loadSerial = 0;
    command({"stop"});
    setPhase(LoadPhase::Idle);
}

void MpvPlayer::release()
{
    if (!m_core)
        return;
    endOpen();
    auto core = std::move(m_core);
    m_core.reset();
    mpv_set_wakeup_callback(core->handle(), nullptr, nullptr);
    // Stopping, leaving the render context unused (so that freeing it on the
    // scene-graph thread does not have to tear down a running output) and
    // the instance's end all happen off this thread: each may wait for a
    // frame that only this thread lets the scene graph draw.
    MpvCore::retire(std::move(core), m_videoAttached);
    m_videoAttached = false;
    setPhase(LoadPhase::Released);
    Q_EMIT releasedChanged();
}

void MpvPlayer::claimVideo(bool claimed)
{
    m_videoClaims = std::max(0, m_videoClaims + (claimed ? 1 : -1));
}

void MpvPlayer::attachVideo(const MpvCore *core)
{
    if (!m_core || m_core.get() != core || m_videoAttached)
        return;
    m_videoAttached = true;
    m_core->setOutputReleased(false);
    // "null" stays as a fallback in case the context is gone by the time the
    // output starts; the file then goes on without a picture.
    const char *value = "libmpv,null";
    mpv_set_property_async(m_core->handle(), 0, "vo", MPV_FORMAT_STRING, &value);
    // A context freed while in use (a window closed under a playing item)
    // has turned the video track off; nothing else here turns it off.
    mpv_node vid{};
    if (mpv_get_property(m_core->handle(), "vid", MPV_FORMAT_NODE, &vid) >= 0) {
        if (vid.format == MPV_FORMAT_FLAG && !vid.u.flag) {
            const char *autoTrack = "auto";
            mpv_set_property_async(m_core->handle(), 0, "vid", MPV_FORMAT_STRING, &autoTrack);
        }
        mpv_free_node_contents(&vid);
    }
    loadPending();
}

void MpvPlayer::detachVideo()
{
    if (!m_core || !m_videoAttached)
        return;
    m_videoAttached = false;
    // Synchronous: the renderer frees its context after this returns, and
    // freeing a context in use would disable the video track for good.
    mpv_set_property_string(m_core->handle(), "vo", "null");
    m_core->setOutputReleased(true);
}

void MpvPlayer::setVideoLayout(bool keepAspect, qreal itemHeight)
{
    if (!m_core)
        return;
    if (keepAspect != m_keepAspect) {
        m_keepAspect = keepAspect;
        const char *value = keepAspect ? "yes" : "no";
        mpv_set_property_async(m_core->handle(), 0, "keepaspect", MPV_FORMAT_STRING, &value);
    }
    if (itemHeight >= 1 && !qFuzzyCompare(itemHeight, m_itemHeight)) {
        m_itemHeight = itemHeight;
        // libmpv sizes subtitles for a 720-line window; these keep them at
        // 32 points with 16/24 point margins whatever the item's height.
        const double scale = 720.0 / itemHeight;
        const std::pair<const char *, double> sizes[] = {
            {"sub-font-size", 32.0 * scale},
            {"sub-margin-x", 16.0 * scale},
            {"sub-margin-y", 24.0 * scale},
        };
        for (const auto &[name, value] : sizes) {
            // The margins take whole numbers only.
            const QByteArray text = QByteArray::number(qRound(value));
            const char *data = text.constData();
            mpv_set_property_async(m_core->handle(), 0, name, MPV_FORMAT_STRING, &data);
        }
    }
}

void MpvPlayer::drainEvents()
{
    m_wakeupPending = false;
    const auto core = m_core; // keeps the handle alive if a slot releases us
    if (!core)
        return;
    QPointer<MpvPlayer> self{this};
    while (true) {
        mpv_event *event = mpv_wait_event(core->handle(), 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
        if (!self || m_core != core)
            return;
    }
    if (m_endError != 0) {
        const QString text = errorTextFor(m_endError, m_lastLogError);
        m_endError = 0;
        failOpen(text);
    }
}

void MpvPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        const QString text = redactValues(
            QString::fromUtf8(message->prefix) + QStringLiteral(": ") + QString::fromUtf8(message->text).trimmed(),
            m_secrets);
        // Probing for hardware decoders that this machine lacks is expected
        // and would otherwise add an error line to every open.
        const bool hwdecProbe = qstrcmp(message->prefix, "vaapi") == 0 || qstrcmp(message->prefix, "vdpau") == 0
            || text.contains(QLatin1String("AVHWDeviceContext"));
        if (hwdecProbe)
            qCDebug(lcPlayer).noquote() << "mpv:" << text;
        else if (message->log_level <= MPV_LOG_LEVEL_ERROR)
            qCWarning(lcPlayer).noquote() << "mpv error:" << text;
        else if (message->log_level <= MPV_LOG_LEVEL_WARN)
            qCWarning(lcPlayer).noquote() << "mpv:" << text;
        // The first complaint of a failing open says why (HTTP status,
        // refused connection); keep it for the error text.
        if (isOpening() && m_lastLogError.isEmpty() && message->log_level <= MPV_LOG_LEVEL_WARN)
            m_lastLogError = redactValues(QString::fromUtf8(message->text).trimmed(), m_secrets);
        break;
    }
    case MPV_EVENT_START_FILE: {
        const auto *data = static_cast<const mpv_event_start_file *>(event.data);
        if (m_phase == LoadPhase::Loading
            && (m_loadSerial == 0 || quint64(data->playlist_entry_id) == m_loadSerial))
            setPhase(LoadPhase::Starting);
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        if (m_phase == LoadPhase::Starting)
            setPhase(LoadPhase::Reading);
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        const void *data = event.error >= 0 ? property->data : nullptr;
        if ((event.reply_userdata & kPropertyIdMask) == PropDecoder)
            handleDecoderReply(event.reply_userdata, data, event.error >= 0 ? property->format : MPV_FORMAT_NONE);
        else
            handleReadReply(event.reply_userdata, data, event.error >= 0 ? property->format : MPV_FORMAT_NONE);
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto *data = static_cast<const mpv_event_end_file *>(event.data);
        const bool starting = m_phase == LoadPhase::Starting || m_phase == LoadPhase::Reading;
        const bool ours = starting || (hasFile() && m_phase != LoadPhase::Ended);
        if (!ours || (m_loadSerial != 0 && quint64(data->playlist_entry_id) != m_loadSerial))
            break;
        if (data->reason == MPV_END_FILE_REASON_ERROR) {
            // libmpv hands out queued log lines only after its events; the
            // line naming the cause (HTTP status, refused connection) comes
            // with the rest of this batch, so the failure is reported then.
            m_endError = data->error;
            setPhase(starting ? LoadPhase::Failing : LoadPhase::Failed);
        } else if (data->reason == MPV_END_FILE_REASON_EOF) {
            // Only reached when libmpv cannot keep the last frame open.
            setCompleted(true);
            setPhase(hasFile() ? LoadPhase::Ended : LoadPhase::Failed, QStringLiteral("Nothing To Play"));
        } else if (data->reason == MPV_END_FILE_REASON_REDIRECT && m_phase == LoadPhase::Starting) {
            followPlaylist(data->playlist_insert_id, data->playlist_insert_num_entries);
        } else {
            setPhase(hasFile() ? LoadPhase::Ended : LoadPhase::Loading);
        }
        break;
    }
    case MPV_EVENT_SEEK:
        if (m_phase == LoadPhase::Ready)
            setPhase(LoadPhase::Seeking);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (m_phase == LoadPhase::Reading)
            m_restartedWhileReading = true;
        else if (hasFile() && m_phase != LoadPhase::Ended)
            setPhase(LoadPhase::Ready);
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        // A change reported after the file loaded is newer than the read's
        // reply, which may still be on its way.
        if (m_phase == LoadPhase::Reading && event.reply_userdata <= kPropertyIdMask)
            m_readsOvertaken |= 1u << event.reply_userdata;
        handleProperty(event.reply_userdata, property->data, property->format);
        break;
    }
    default:
        break;
    }
}

void MpvPlayer::handleProperty(quint64 id, const void *data, int format)
{
    // The first report of a property has no value; so does one whose value
    // is unavailable (no file).
    const mpv_node *node = format == MPV_FORMAT_NODE ? static_cast<const mpv_node *>(data) : nullptr;
    const bool has = node && node->format != MPV_FORMAT_NONE;
    const auto asFlag = [&] { return has && node->format == MPV_FORMAT_FLAG && node->u.flag; };
    const auto asDouble = [&] {
        if (!has)
            return 0.0;
        if (node->format == MPV_FORMAT_DOUBLE)
            return node->u.double_;
        if (node->format == MPV_FORMAT_INT64)
            return double(node->u.int64);
        return 0.0;
    };

    switch (PropertyId(id)) {
    case PropPause:
        m_pause = !has || asFlag();
        updatePlaying();
        break;
    case PropPausedForCache:
        m_pausedForCache = asFlag();
        updateBuffering();
        break;
    case PropSeeking:
        break;
    case PropTimePos:
        if (hasFileValues())
            setPosition(asDouble());
        break;
    case PropDuration:
        if (!hasFileValues())
            break;
        if (has && m_durationKnown && asDouble() > m_duration + 0.001 && !m_seekable) {
            // A growing length on a stream that cannot seek: a live stream.
            m_durationKnown = true;
            setDuration(asDouble());
            if (!m_live)
                setLive();
            break;
        }
        m_durationKnown = has;
        setDuration(asDouble());
        break;
    case PropVideoParams: {
        if (!hasFileValues())
            break;
        const auto dimension = [&](const char *key) {
            const mpv_node *value = has ? mapValue(*node, key) : nullptr;
            return value && value->format == MPV_FORMAT_INT64 ? int(value->u.int64) : 0;
        };
        setVideoSize(dimension("w"), dimension("h"));
        if (m_decoder.isEmpty() && m_videoWidth > 0 && !m_decoderAsked)
            askDecoder();
        break;
    }
    case PropEofReached:
        if (!hasFileValues())
            break;
        setCompleted(asFlag());
        updatePlaying();
        break;
    case PropSeekable:
        if (hasFileValues())
            m_seekable = asFlag();
        break;
    case PropTrackList: {
        if (!hasFileValues())
            break;
        QList<MpvTrack> audio = leadingEntries();
        QList<MpvTrack> subtitles = leadingEntries();
        if (has && node->format == MPV_FORMAT_NODE_ARRAY) {
            for (int i = 0; i < node->u.list->num; ++i) {
                const mpv_node &entry = node->u.list->values[i];
                const mpv_node *type = mapValue(entry, "type");
                const mpv_node *trackId = mapValue(entry, "id");
                if (!type || !trackId || type->format != MPV_FORMAT_STRING)
                    continue;
                MpvTrack track;
                track.id = nodeString(*trackId);
                if (const mpv_node *title = mapValue(entry, "title"))
                    track.title = nodeString(*title);
                if (const mpv_node *lang = mapValue(entry, "lang"))
                    track.language = nodeString(*lang);
                if (qstrcmp(type->u.string, "audio") == 0)
                    audio.append(track);
                else if (qstrcmp(type->u.string, "sub") == 0)
                    subtitles.append(track);
            }
        }
        setTracks(audio, subtitles);
        break;
    }
    case PropAid:
        if (hasFileValues())
            setTrackSelection(&m_audioTrack, has ? nodeString(*node) : kNo, true);
        break;
    case PropSid:
        if (hasFileValues())
            setTrackSelection(&m_subtitleTrack, has ? nodeString(*node) : kNo, false);
        break;
    case PropSpeed:
        if (has && !qFuzzyCompare(asDouble(), m_rate)) {
            m_rate = asDouble();
            Q_EMIT rateChanged(m_rate);
        }
        break;
    case PropVolume:
        if (has && !qFuzzyCompare(asDouble(), m_volume)) {
            m_volume = asDouble();
            Q_EMIT volumeChanged(m_volume);
        }
        break;
    case PropDecoder: // a reply, handled by handleDecoderReply()
        break;
    }
}

// Forgets the media: the values a loaded file gave go back to their neutral ones.
void MpvPlayer::clearMedia()
{
    m_pausedForCache = false;
    m_seekable = false;
    m_durationKnown = false;
    if (m_live) {
        m_live = false;
        Q_EMIT isLiveChanged(false);
    }
    setCompleted(false);
    if (m_opened) {
        m_opened = false;
        Q_EMIT openedChanged(false);
    }
    setPosition(0);
    setDuration(0);
    setVideoSize(0, 0);
    setTracks(leadingEntries(), leadingEntries());
    setTrackSelection(&m_audioTrack, kAuto, true);
    setTrackSelection(&m_subtitleTrack, kAuto, false);
}

// Asked without waiting: libmpv's core does not answer while it waits for its
// first picture to be drawn, and the picture is drawn only once this thread
// lets the scene graph synchronise. A synchronous read there stalled the
// interface for the 200 ms after which libmpv gives up waiting.
void MpvPlayer::readFileProperties()
{
    ++m_readSerial;
    m_readsPending = 0;
    m_readsOvertaken = 0;
    m_restartedWhileReading = false;
    for (const auto &[name, id] : kFileProperties) {
        const quint64 userdata = (m_readSerial << kReadSerialShift) | id;
        if (mpv_get_property_async(m_core->handle(), userdata, name, MPV_FORMAT_NODE) >= 0)
            m_readsPending |= 1u << id;
    }
    if (m_readsPending == 0)
        setPhase(LoadPhase::Loaded);
}

void MpvPlayer::handleReadReply(quint64 userdata, const void *data, int format)
{
    const quint64 id = userdata & kPropertyIdMask;
    if (m_phase != LoadPhase::Reading || (userdata >> kReadSerialShift) != m_readSerial
        || !(m_readsPending & (1u << id)))
        return;
    m_readsPending &= ~(1u << id);
    if (!(m_readsOvertaken & (1u << id))) {
        static const mpv_node none{};
        handleProperty(id, data ? data : &none, data ? format : MPV_FORMAT_NODE);
    }
    if (m_readsPending != 0 || m_phase != LoadPhase::Reading)
        return;
    const bool restarted = m_restartedWhileReading;
    QPointer<MpvPlayer> self{this};
    setPhase(LoadPhase::Loaded);
    if (self && restarted && m_phase == LoadPhase::Loaded)
        setPhase(LoadPhase::Ready);
}

void MpvPlayer::updatePlaying()
{
    const bool playing = hasFile() && !m_pause && !m_completed;
    if (playing != m_playing) {
        m_playing = playing;
        Q_EMIT playingChanged(playing);
    }
}

void MpvPlayer::updateBuffering()
{
    bool buffering = false;
    switch (m_phase) {
    case LoadPhase::Opening:
    case LoadPhase::Loading:
    case LoadPhase::Starting:
    case LoadPhase::Reading:
    case LoadPhase::Failing:
    case LoadPhase::Loaded:
    case LoadPhase::Seeking:
        buffering = true;
        break;
    case LoadPhase::Ready:
    case LoadPhase::Ended:
        buffering = m_pausedForCache;
        break;
    case LoadPhase::Idle:
    case LoadPhase::Failed:
    case LoadPhase::Released:
        break;
    }
    if (buffering != m_buffering) {
        m_buffering = buffering;
        Q_EMIT bufferingChanged(buffering);
    }
}

void MpvPlayer::updateLive()
{
    // Judged once the first picture is ready, when a file's length is known;
    // a stream that cannot seek and has none is live (and stays so).
    if (m_live)
        return;
    if (!m_seekable && (!m_durationKnown || m_duration <= 0))
        setLive();
}

void MpvPlayer::setLive()
{
    m_live = true;
    Q_EMIT isLiveChanged(true);
    Q_EMIT durationChanged(duration());
}

void MpvPlayer::setPosition(double value)
{
    if (value != m_position) {
        m_position = value;
        Q_EMIT positionChanged(value);
    }
}

void MpvPlayer::setDuration(double value)
{
    if (value != m_duration) {
        m_duration = value;
        if (!m_live)
            Q_EMIT durationChanged(value);
    }
}

void MpvPlayer::setCompleted(bool completed)
{
    if (completed != m_completed) {
        m_completed = completed;
        Q_EMIT completedChanged(completed);
    }
}

// Known once a decoded picture reached the output. Asked without waiting:
// that picture is the one libmpv's core waits to see drawn, and a
// synchronous read then held this thread, and so the drawing, until libmpv
// gave up waiting (up to 200 ms a switch).
void MpvPlayer::askDecoder()
{
    const quint64 userdata = (m_decoderSerial << kReadSerialShift) | PropDecoder;
    m_decoderAsked = mpv_get_property_async(m_core->handle(), userdata, "hwdec-current", MPV_FORMAT_STRING) >= 0;
}

void MpvPlayer::handleDecoderReply(quint64 userdata, const void *data, int format)
{
    if ((userdata >> kReadSerialShift) != m_decoderSerial || !m_decoder.isEmpty())
        return;
    if (!data || format != MPV_FORMAT_STRING) {
        m_decoderAsked = false; // asked again with the next picture size
        return;
    }
    // "no" means libmpv decodes in software, also after a hardware method
    // failed to start.
    const char *method = *static_cast<char *const *>(data);
    const QString current = method ? QString::fromUtf8(method) : QString();
    m_decoder = current.isEmpty() || current == QLatin1String("no") ? QStringLiteral("software") : current;
    qCInfo(lcPlayer).noquote() << "video decoder:" << m_decoder;
}

void MpvPlayer::setVideoSize(int width, int height)
{
    if (width != m_videoWidth) {
        m_videoWidth = width;
        Q_EMIT videoWidthChanged(width);
    }
    if (height != m_videoHeight) {
        m_videoHeight = height;
        Q_EMIT videoHeightChanged(height);
    }
}

void MpvPlayer::setTracks(const QList<MpvTrack> &audio, const QList<MpvTrack> &subtitles)
{
    if (audio != m_audioTracks) {
        m_audioTracks = audio;
        Q_EMIT audioTracksChanged();
    }
    if (subtitles != m_subtitleTracks) {
        m_subtitleTracks = subtitles;
        Q_EMIT subtitleTracksChanged();
    }
}

void MpvPlayer::setTrackSelection(QString *field, const QString &value, bool audio)
{
    if (*field == value)
        return;
    *field = value;
    if (audio)
        Q_EMIT audioTrackChanged(value);
    else
        Q_EMIT subtitleTrackChanged(value);
}

void MpvPlayer::setAllowLocalFiles(bool allow)
{
    if (m_allowLocalFiles == allow)
        return;
    m_allowLocalFiles = allow;
    Q_EMIT allowLocalFilesChanged(allow);
}

void MpvPlayer::fail(const QString &text)
{
    m_errorText = text;
    qCWarning(lcPlayer).noquote() << "Player Error:" << text;
    Q_EMIT errorOccurred(text);
}

bool MpvPlayer::command(std::initializer_list<const char *> args)
{
    std::vector<const char *> argv{args};
    argv.push_back(nullptr);
    const int rc = mpv_command(m_core->handle(), argv.data());
    if (rc < 0)
        qCWarning(lcPlayer) << "mpv command" << argv.front() << "failed:" << mpv_error_string(rc);
    return rc >= 0;
}

bool MpvPlayer::setMpvProperty(const char *name, const QString &value)
{
    const int rc = mpv_set_property_string(m_core->handle(), name, value.toUtf8().constData());
    if (rc < 0)
        qCWarning(lcPlayer) << "mpv property" << name << "refused:" << mpv_error_string(rc);
    return rc >= 0;
}

} // namespace orvane
