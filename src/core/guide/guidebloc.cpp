/*
 * Fetches the signed-in account's programme guide and answers what is on for a channel, from the
 * full guide where that has programmes for it and otherwise from the channel's short guide.
 * start() reads the cached guide on a worker and goes on to download() when that guide is missing,
 * too old or another account's. download() gets the live channels first, then streams xmltv.php
 * into a GuideSink, whose own thread parses the pieces; finishDownload() waits for that thread on
 * a worker and builds the Guide that is swapped in. Coroutines compare their copy of m_generation
 * after a wait, and clear() raises it, so a late result is dropped. A new guide, a short guide or
 * a new minute raises m_revision.
 */
#include "core/guide/guidebloc.h"

#include "core/api/httpclient.h"
#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/api/urltext.h"
#include "core/guide/xmltvreader.h"
#include "core/models/accountid.h"
#include "core/store/keyvaluestore.h"
#include "core/util/background.h"
#include "core/util/logging.h"
#include "core/util/providerzone.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orvane {

namespace {

const QString kLabel = QStringLiteral("Error Guide");

using Catalogue = QList<std::pair<QString, QString>>; // stream id, guide id

// The guide id of a live channel as text: providers send a text, sometimes a
// number, often null or "".
QString guideIdOf(const ChannelLive &channel)
{
    // Only a text or a number counts. Null, a missing value or another type gives an empty id, and
    // so does a text of blanks; catalogueAsync() then leaves the channel out of the catalogue.
    const QJsonValue id = channel.epgChannelId();
    if (id.isString())
        return id.toString().trimmed();
    if (id.isDouble())
        return jsonValueText(id);
    return {};
}

// Receives xmltv.php and reads it as it comes. The network thread only
// queues the pieces; a reading thread of the download's own parses them, so
// neither a slow nor a hostile guide holds up the thread that every other
// request (pictures, short guides, the catalogue) and the quit go through.
class GuideSink final : public BodySink
{
public:
    // What may wait unread: the transfer slows down past it.
    static constexpr qint64 kMaxQueued = 4 * 1024 * 1024;

    GuideSink(const Catalogue &catalogue, QTimeZone zone, std::shared_ptr<std::atomic<qint64>> received,
              std::shared_ptr<std::atomic<qint64>> total)
        : m_zone(std::move(zone))
        , m_received(std::move(received))
        , m_total(std::move(total))
    {
        // Set before a reading thread exists, so the builder needs no lock: afterwards that thread
        // alone feeds it until drain() has joined it.
        m_builder.setCatalogue(catalogue);
    }

    // Drops what is still queued and joins the thread, waiting at most for the piece being parsed.
    // Without the join, destroying a running std::thread would end the program, and read() would
    // use members already gone.
    ~GuideSink() override { close(true); }

    void begin(int status, const QByteArray &contentEncoding, qint64 length) override
    {
        m_status = status;
        m_total->store(length);
        // Without a 2xx status there is no reader, and write() then turns the body away. The
        // m_reader test keeps a second call from assigning to a std::thread that still runs, which
        // would terminate the program.
        if (status >= 200 && status < 300 && !m_reader) {
            // The reader has to exist before the thread starts, because read() uses m_reader
            // without a lock. It keeps a pointer to m_builder, which is declared before it and so
            // is destroyed after it.
            m_reader = std::make_unique<XmltvReader>(&m_builder, m_zone, contentEncoding);
            m_reader->setExpectedSize(length);
            m_thread = std::thread([this] { read(); });
        }
    }

    bool write(const char *data, qint64 size) override
    {
        // Counted before the refusal below, so the progress includes bytes that are not parsed.
        m_received->fetch_add(size);
        // An error page is of no use, nor the rest of a guide the reader refused.
        if (!m_reader || m_stopped.load())
            return false;
        {
            const std::lock_guard lock(m_mutex);
            // The piece is copied: data belongs to the caller, and the reading thread gets to it
            // later.
            m_queue.emplace_back(data, size);
        }
        // The reading thread may already have taken the piece and subtracted its size, so the
        // count can dip below zero for a moment. That does no harm to a signed number that is only
        // compared with kMaxQueued.
        m_queued.fetch_add(size);
        m_wake.notify_one();
        return true;
    }

    // Also true once the reader has stopped, however full the queue: the next write() has to go
    // through to return false and end the transfer.
    [[nodiscard]] bool ready() const override { return m_stopped.load() || m_queued.load() < kMaxQueued; }

    // Waits until every piece that arrived has been read (on a worker).
    void drain() { close(false); }

    int m_status{0};
    GuideBuilder m_builder;
    std::unique_ptr<XmltvReader> m_reader; // read only after drain()

private:
    void read()
    {
        lowerThisThreadPriority();
        for (;;) {
            // Declared outside the locked block, so that the piece is parsed after the lock is
            // released and write() never waits for the parser.
            QByteArray piece;
            {
                std::unique_lock lock(m_mutex);
                // The condition is tested under the lock before sleeping, so a piece queued or a
                // close() made before this wait is not missed.
                m_wake.wait(lock, [this] { return !m_queue.empty() || m_closing; });
                // After drain() the queue is emptied first and the thread ends only when nothing
                // is left. With m_abandon it ends at once, whatever still waits.
                if (m_abandon || m_queue.empty())
                    return;
                piece = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_queued.fetch_sub(piece.size());
            // Once feed() has refused a piece, later ones are still taken off the queue but no
            // longer parsed. The thread therefore keeps running until close(), and m_queued goes
            // on falling.
            if (!m_stopped.load() && !m_reader->feed(piece.constData(), piece.size()))
                m_stopped.store(true);
        }
    }

    // May run twice, from drain() and then from the destructor: the second call finds the thread
    // no longer joinable and skips the join. The same holds when begin() never started one.
    void close(bool abandon)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
            // An abandon is never taken back by a later drain().
            m_abandon = m_abandon || abandon;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    QTimeZone m_zone;
    // Shared with the GuideBloc, which polls both counters from its own thread, so neither side
    // depends on the other staying alive.
    std::shared_ptr<std::atomic<qint64>> m_received;
    std::shared_ptr<std::atomic<qint64>> m_total;
    std::thread m_thread;
    // Guards m_queue, m_closing and m_abandon. The byte count and the stop flag are atomic
    // instead, because ready() and write() read them without the lock.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_queue;
    bool m_closing{false};
    bool m_abandon{false};
    std::atomic<qint64> m_queued{0};
    std::atomic<bool> m_stopped{false};
};

struct Downloaded
{
    // Starts as Failed, so a path in finishDownload() that returns early without setting it counts
    // as a failure.
    enum Kind { Ready, NoGuide, Failed } kind{Failed};
    // Set only when the block could be opened as a guide; null for each other ending.
    std::shared_ptr<const Guide> guide;
    bool complete{false}; // the whole guide was read, not what came before a break
    QString problem; // for the log line
};

// On a worker: what the download came to, the guide finished and cached.
Downloaded finishDownload(const std::shared_ptr<GuideSink> &sink, const HttpResponse &response, qint64 fetchedAt,
                          quint64 accountKey, const QString &cachePath,
                          const std::shared_ptr<std::atomic<quint64>> &generationNow, quint64 generation)
{
    lowerThisThreadPriority();
    // Has to come first: until the reading thread is joined, the reader and the builder are still
    // in its hands. This may take a while, which is why it happens on a worker.
    sink->drain();
    Downloaded out;
    XmltvReader *reader = sink->m_reader.get();
    if (response.status == 404) {
        out.kind = Downloaded::NoGuide;
        out.problem = QStringLiteral("the provider has no guide (HTTP 404)");
        return out;
    }
    if (response.tooLarge) {
        // A body without end: refused whole, however much of it read well.
        out.problem = response.error;
        return out;
    }
    if (!reader) {
        // Status 0 means no HTTP answer came, so the transfer's own error is the only explanation
        // there is. A status such as 500 is named itself.
        out.problem = response.status == 0 ? response.error : QStringLiteral("HTTP status %1").arg(response.status);
        return out;
    }
    XmltvReader::Outcome outcome = reader->outcome();
    QString problem = reader->problem();
    // Still Reading means the parser met neither the end nor a fault. An outcome it had already
    // reached stands, with its own problem text, even when the transfer reports an error too.
    if (outcome == XmltvReader::Outcome::Reading) {
        if (response.error.isEmpty()) {
            // Only a body that arrived without an error may be closed with finish(), which settles
            // the final outcome.
            outcome = reader->finish();
            problem = reader->problem();
        } else {
            // The transfer broke off: what arrived before is as good as a
            // guide that breaks off in the middle.
            outcome = XmltvReader::Outcome::Broken;
            problem = QStringLiteral("the guide breaks off: ") + response.error;
        }
    }
    // Counted before finish() turns the builder's content into a block; the two cases below depend
    // on whether anything was kept.
    const qsizetype read = sink->m_builder.programmeCount();
    switch (outcome) {
    case XmltvReader::Outcome::NotAGuide:
        out.kind = Downloaded::NoGuide;
        out.problem = problem;
        return out;
    case XmltvReader::Outcome::Refused:
    case XmltvReader::Outcome::Reading:
        out.problem = problem;
        return out;
    case XmltvReader::Outcome::Complete:
        // A well-formed guide with nothing for these channels counts as no guide, so the state
        // becomes GuideNoGuide rather than GuideFailed when no earlier guide is there.
        if (read == 0) {
            out.kind = Downloaded::NoGuide;
            out.problem = QStringLiteral("the guide has no programme for the catalogue's channels");
            return out;
        }
        break;
    // A broken guide with at least one programme goes on to be built, with problem kept for the
    // log and complete left false. With none it is a plain failure.
    case XmltvReader::Outcome::Broken:
        out.problem = problem;
        if (read == 0)
            return out;
        break;
    }
    QString error;
    out.guide = Guide::fromBlock(sink->m_builder.finish(fetchedAt, accountKey), &error);
    if (!out.guide) {
        out.problem = error;
        return out;
    }
    out.kind = Downloaded::Ready;
    out.complete = outcome == XmltvReader::Outcome::Complete;
    // Only a whole guide is kept for the next start, and never for an account
    // signed out meanwhile: a partial one would pass as fresh for hours.
    if (out.complete && !cachePath.isEmpty() && generationNow->load() == generation
        && !out.guide->save(cachePath, &error))
        qCDebug(lcStore).noquote() << QStringLiteral("Guide cache not saved: ") + error;
    // A cache that could not be written does not fail the download; the guide is handed over all
    // the same.
    return out;
}

QFuture<Downloaded> finishDownloadAsync(std::shared_ptr<GuideSink> sink, HttpResponse response, qint64 fetchedAt,
                                        quint64 accountKey, QString cachePath,
                                        std::shared_ptr<std::atomic<quint64>> generationNow, quint64 generation)
{
    // The worker holds its own share of the sink and of the generation counter, so it can run to
    // its end even when the GuideBloc is destroyed meanwhile.
    return QtConcurrent::run(finishDownload, std::move(sink), std::move(response), fetchedAt, accountKey,
                             std::move(cachePath), std::move(generationNow), generation);
}

// The live channels' stream and guide ids, or why the list failed.
QFuture<std::pair<Catalogue, QString>> catalogueAsync(ApiAnswer answer)
{
    return QtConcurrent::run(
        [](ApiAnswer a) {
            lowerThisThreadPriority();
            ApiList<ChannelLive> list = IpTvApi::decodeList<ChannelLive>(std::move(a));
            Catalogue out;
            out.reserve(list.records.size());
            for (const ChannelLive &channel : std::as_const(list.records)) {
                const QString id = guideIdOf(channel);
                if (!id.isEmpty())
                    out.append({channel.streamId(), id});
            }
            // The error travels beside whatever was decoded. download() looks at it first, so a
            // partly read channel list is never used as the catalogue.
            return std::pair{out, list.error};
        },
        std::move(answer));
}

QFuture<std::shared_ptr<const Guide>> loadCacheAsync(QString path)
{
    return QtConcurrent::run(
        [](const QString &p) {
            lowerThisThreadPriority();
            QString error;
            std::shared_ptr<const Guide> guide = Guide::load(p, &error);
            // A missing file is the normal case on a first start and is not logged; only a file
            // that exists and cannot be read is.
            if (!guide && QFile::exists(p))
                qCDebug(lcStore).noquote() << QStringLiteral("Guide cache not read: ") + error;
            return guide;
        },
        std::move(path));
}

GuideProgramme fromShortGuide(const EpgModel &e, const QString &streamId)
{
    GuideProgramme p;
    bool okStart = false, okStop = false;
    const qint64 start = e.startTimestamp.toLongLong(&okStart);
    const qint64 stop = e.stopTimestamp.toLongLong(&okStop);
    // Unreadable times, or a stop not after the start, give back the empty programme, which
    // fetchShortGuide() drops through isValid().
    if (!okStart || !okStop || stop <= start)
        return p;
    p.title = decodeGuideText(e.title);
    p.description = decodeGuideText(e.description);
    p.start = QDateTime::fromSecsSinceEpoch(start, Qt::UTC);
    p.stop = QDateTime::fromSecsSinceEpoch(stop, Qt::UTC);
    p.streamId = streamId;
    return p;
}

} // namespace

GuideBloc::GuideBloc(IpTvApi *api, QString cacheDirectory, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_cacheDirectory(std::move(cacheDirectory))
    , m_progressTimer(new QTimer(this))
{
    qRegisterMetaType<GuideProgramme>();
    qRegisterMetaType<GuideNowNext>();
    // Progress is read a few times a second, not signalled per received piece.
    m_progressTimer->setInterval(200);
    connect(m_progressTimer, &QTimer::timeout, this, &GuideBloc::pollProgress);
    // Connected here once, so whatever emits either signal also raises the revision without having
    // to remember it.
    connect(this, &GuideBloc::guideChanged, this, &GuideBloc::bumpRevision);
    connect(this, &GuideBloc::shortGuideChanged, this, &GuideBloc::bumpRevision);
    m_minuteTimer = new QTimer(this);
    // Single-shot and armed anew each time, so the delay is worked out from the clock again and
    // the ticks do not drift away from the full minute.
    m_minuteTimer->setSingleShot(true);
    connect(m_minuteTimer, &QTimer::timeout, this, [this] {
        bumpRevision();
        scheduleMinute();
    });
    m_partialRetry = new QTimer(this);
    m_partialRetry->setSingleShot(true);
    connect(m_partialRetry, &QTimer::timeout, this, &GuideBloc::refresh);
}

void GuideBloc::setPartialRetryInterval(std::chrono::milliseconds interval)
{
    m_partialRetryInterval = interval;
}

void GuideBloc::bumpRevision()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}

void GuideBloc::scheduleMinute()
{
    // On the minute, so that a programme ending at 21:00 leaves the "now" line then.
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // The 50 ms put the tick just past the minute. At 20:59:48.000 the remainder is 48000, so the
    // timer is set to 12000 + 50 ms and aims at 21:00:00.050.
    m_minuteTimer->start(int(60000 - ms % 60000) + 50);
}

GuideBloc::~GuideBloc() = default;

QString GuideBloc::cachePath() const
{
    // The path is empty when neither directory is known; finishDownload() then saves nothing and
    // clear() removes nothing.
    const QString dir = m_cacheDirectory.isEmpty() ? KeyValueStore::directory() : m_cacheDirectory;
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("guide.cache"));
}

quint64 GuideBloc::accountKeyOf(const QString &server, const QString &user)
{
    return accountHashOf(server, user);
}

QDateTime GuideBloc::updatedAt() const
{
    return m_guide ? QDateTime::fromSecsSinceEpoch(m_guide->fetchedAt()) : QDateTime();
}

QDateTime GuideBloc::firstStart() const
{
    return m_guide && m_guide->programmeCount() ? QDateTime::fromSecsSinceEpoch(m_guide->firstStart()) : QDateTime();
}

QDateTime GuideBloc::lastStop() const
{
    return m_guide && m_guide->programmeCount() ? QDateTime::fromSecsSinceEpoch(m_guide->lastStop()) : QDateTime();
}

void GuideBloc::setState(State state, bool updating)
{
    // Both values are set before the signal, because state and updating share stateChanged() and a
    // listener may read either.
    m_state = state;
    m_updating = updating;
    Q_EMIT stateChanged();
}

void GuideBloc::show(std::shared_ptr<const Guide> guide)
{
    m_guide = std::move(guide);
    Q_EMIT guideChanged();
}

void GuideBloc::pollProgress()
{
    // There are no counters before the first download and after clear().
    if (!m_receivedNow)
        return;
    const qint64 received = m_receivedNow->load();
    const qint64 total = m_totalNow->load();
    if (received != m_received || total != m_total) {
        m_received = received;
        m_total = total;
        Q_EMIT progressChanged();
    }
}

void GuideBloc::start()
{
    if (m_started)
        return;
    m_started = true;
    scheduleMinute();
    loadCache();
}

void GuideBloc::clear()
{
    // Raised before anything is dropped. Waiting coroutines compare m_generation, while the worker
    // in finishDownload() reads the shared copy before it saves, so it does not write a cache for
    // the account just left.
    m_sharedGeneration->store(++m_generation);
    m_progressTimer->stop();
    m_receivedNow.reset();
    m_totalNow.reset();
    m_received = 0;
    m_total = -1;
    // This also forgets the entries marked as on their way; their answers find another generation
    // and are not stored.
    m_short.clear();
    m_started = false;
    m_minuteTimer->stop();
    m_partialRetry->stop();
    // Remembered because guideChanged() is emitted only after the guide, its flag and the file are
    // gone, so listeners see the emptied state.
    const bool hadGuide = bool(m_guide);
    m_guide.reset();
    m_guideComplete = false;
    if (const QString path = cachePath(); !path.isEmpty())
        QFile::remove(path);
    if (hadGuide)
        Q_EMIT guideChanged();
    Q_EMIT progressChanged();
    setState(GuideNone, false);
}

namespace {

quint64 storedAccountKey()
{
    const std::optional<UserModel> account = LocaleApi().getUser();
    // 0 stands for no usable account, the same value m_accountKey starts with.
    if (!account || !account->serverInfo || !account->userInfo)
        return 0;
    return GuideBloc::accountKeyOf(account->serverInfo->serverUrl.value_or(QString()),
                                   account->userInfo->username.value_or(QString()));
}

} // namespace

void GuideBloc::followAccount()
{
    // m_accountKey is set in loadCache(), so a holder that was never started has nothing to
    // compare and is left alone.
    if (!m_started || storedAccountKey() == m_accountKey)
        return;
    clear();
    // Works only because clear() has reset m_started; otherwise start() would return at once.
    start();
}

void GuideBloc::refresh()
{
    // Also true while the cache is being read, so a refresh during start() does nothing;
    // loadCache() decides by itself whether to download.
    if (m_updating)
        return;
    download();
}

QCoro::Task<> GuideBloc::loadCache()
{
    const QPointer<GuideBloc> alive(this);
    // Copied before the first wait. Afterwards alive is tested first, since m_generation is read
    // through this object, which may have been deleted meanwhile.
    const quint64 generation = m_generation;
    setState(GuideLoading, true);
    const quint64 key = storedAccountKey();
    m_accountKey = key;
    QFuture<std::shared_ptr<const Guide>> loading = loadCacheAsync(cachePath());
    co_await loading;
    if (!alive || generation != m_generation)
        co_return;
    std::shared_ptr<const Guide> cached = loading.result();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (cached && cached->accountKey() == key) {
        m_guideComplete = true; // only whole guides are cached
        show(cached);
        // Fresh means under 43200 seconds old: 11 hours (39600) passes, 12 hours does not. A time
        // in the future, after the clock was set back, counts as stale; otherwise such a guide
        // could pass as fresh for far too long.
        const bool fresh = now - cached->fetchedAt() < kMaxAgeSecs && cached->fetchedAt() <= now;
        // A stale guide is shown as well, and stays on screen while the download below runs.
        setState(GuideReady, false);
        if (fresh)
            co_return;
    }
    m_updating = false;
    download();
}

QCoro::Task<> GuideBloc::download()
{
    const QPointer<GuideBloc> alive(this);
    const quint64 generation = m_generation;
    // Whether this download still counts once a wait is over.
    const auto current = [&alive, generation, this] { return alive && generation == m_generation; };
    setState(m_guide ? GuideReady : GuideLoading, true);

    // Ends a download without touching m_guide: with an earlier guide the state stays GuideReady,
    // and only without one do the two kinds of failure show. Called only while the download is
    // still current.
    const auto fail = [this](Downloaded::Kind kind, const QString &problem) {
        IpTvApi::logFailure(kLabel, problem);
        if (m_guide)
            setState(GuideReady, false);
        else
            setState(kind == Downloaded::NoGuide ? GuideNoGuide : GuideFailed, false);
    };

    const std::optional<UserModel> account = LocaleApi().getUser();
    if (!account || !account->serverInfo || !account->userInfo) {
        fail(Downloaded::Failed, QStringLiteral("no account"));
        co_return;
    }
    const QString server = account->serverInfo->serverUrl.value_or(QString());
    const QString user = account->userInfo->username.value_or(QString());
    const QString password = account->userInfo->password.value_or(QString());
    const quint64 key = accountKeyOf(server, user);
    // The same zone the archive addresses use, so a programme is asked for at its own hour.
    const QTimeZone zone = providerZone(account->serverInfo->timezone);

    // The catalogue's channels first: programmes of other channels are never kept.
    ApiAnswer answer = co_await m_api->fetchLiveChannels(std::nullopt);
    if (!current())
        co_return;
    QFuture<std::pair<Catalogue, QString>> decoding = catalogueAsync(std::move(answer));
    co_await decoding;
    if (!current())
        co_return;
    const std::pair<Catalogue, QString> decoded = decoding.result();
    const Catalogue &catalogue = decoded.first;
    const QString &catalogueError = decoded.second;
    if (!catalogueError.isEmpty()) {
        fail(Downloaded::Failed, QStringLiteral("the channel list: ") + catalogueError);
        co_return;
    }
    // Stops before the large transfer: with no guide id to match, no programme could be kept.
    if (catalogue.isEmpty()) {
        fail(Downloaded::NoGuide, QStringLiteral("no channel has a guide id"));
        co_return;
    }

    const QByteArray address = server.toUtf8() + "/xmltv.php?"
        + IpTvApi::encodeQuery({{QStringLiteral("username"), user}, {QStringLiteral("password"), password}});
    // The address is already percent-encoded, so it is parsed as such; strict mode gives an
    // invalid URL for a malformed one, which the next test turns down.
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        fail(Downloaded::Failed, QStringLiteral("the server address is not a valid address"));
        co_return;
    }
    // New counters for each download instead of resetting the old ones: a transfer that clear()
    // made stale may still be counting into its own pair.
    m_receivedNow = std::make_shared<std::atomic<qint64>>(0);
    m_totalNow = std::make_shared<std::atomic<qint64>>(-1);
    m_received = 0;
    m_total = -1;
    Q_EMIT progressChanged();
    m_progressTimer->start();
    auto sink = std::make_shared<GuideSink>(catalogue, zone, m_receivedNow, m_totalNow);
    // Made outside the co_await: GCC 12 mis-compiles an initializer list inside one.
    QStringList secrets;
    secrets << user << password;
    QCoro::Task<HttpResponse> streaming = HttpClient::instance().stream(url, sink, AnswerSize::Guide, secrets);
    HttpResponse response = co_await std::move(streaming);
    // Must come before the timer is stopped: after clear() and a new start, the timer and the
    // counters may belong to a newer download.
    if (!current())
        co_return;
    m_progressTimer->stop();
    // One last reading, for the bytes that came after the timer's last tick.
    pollProgress();
    // The sink is moved away, so the wait for its thread and its destruction do not have to happen
    // here. The time passed in is the end of the transfer, from which the guide's age is counted.
    QFuture<Downloaded> finishing =
        finishDownloadAsync(std::move(sink), std::move(response), QDateTime::currentSecsSinceEpoch(), key,
                            cachePath(), m_sharedGeneration, generation);
    co_await finishing;
    if (!current())
        co_return;
    Downloaded done = finishing.takeResult();
    if (done.kind != Downloaded::Ready) {
        fail(done.kind, done.problem);
        co_return;
    }
    // A guide that broke off is said once in the log, and fetched again a
    // little later. It is shown only where no whole guide is.
    IpTvApi::logFailure(kLabel, done.problem);
    if (!done.complete)
        m_partialRetry->start(m_partialRetryInterval);
    // A whole guide replaces whatever is shown, and a partial one replaces nothing or another
    // partial. With a whole guide on screen the partial is thrown away, though the retry above is
    // still set.
    if (done.complete || !m_guide || !m_guideComplete) {
        m_guideComplete = done.complete;
        show(std::move(done.guide));
    }
    setState(GuideReady, false);
}

void GuideBloc::rowsSettled(const QStringList &streamIds)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString &id : streamIds) {
        if (id.isEmpty() || coveredByFullGuide(id))
            continue;
        const auto it = m_short.constFind(id);
        if (it != m_short.cend()) {
            // Zero marks a request under way, so a row that settles again, or an id listed twice,
            // asks only once.
            if (it->fetchedAt == 0)
                continue; // on its way
            // The list is sorted by start, so its last entry stands for the end of the short
            // guide. An empty list counts as run out.
            const bool runOut = it->programmes.isEmpty() || it->programmes.last().stop.toSecsSinceEpoch() <= now;
            // The wait applies to an empty and to an outlived answer alike. One fetched at
            // 12:00:00 is left alone at 12:04:00 (240 < 300) and asked for again from 12:05:00.
            if (!runOut || now - it->fetchedAt < kShortRetrySecs)
                continue;
        }
        // Marked before the request starts. Programmes from an earlier answer stay in the entry
        // until the new one arrives.
        m_short[id].fetchedAt = 0;
        fetchShortGuide(id);
    }
}

// Takes the id by value: the coroutine outlives the caller's loop, and a reference could dangle
// after the wait.
QCoro::Task<> GuideBloc::fetchShortGuide(QString streamId)
{
    const QPointer<GuideBloc> alive(this);
    const quint64 generation = m_generation;
    const QList<EpgModel> entries = co_await IpTvApi::getEPGbyStreamId(streamId);
    if (!alive || generation != m_generation)
        co_return;
    QList<GuideProgramme> programmes;
    for (const EpgModel &e : entries) {
        GuideProgramme p = fromShortGuide(e, streamId);
        if (p.isValid())
            programmes.append(std::move(p));
    }
    // rowsSettled() and nowAndNextAt() rely on this order.
    std::sort(programmes.begin(), programmes.end(),
              [](const GuideProgramme &a, const GuideProgramme &b) { return a.start < b.start; });
    ShortGuide &entry = m_short[streamId];
    entry.programmes = std::move(programmes);
    // Kept unfiltered, so it may hold entries whose times could not be read and which are missing
    // from programmes.
    entry.entries = entries;
    // An answer at the epoch's first second still counts as fetched.
    entry.fetchedAt = std::max<qint64>(1, QDateTime::currentSecsSinceEpoch());
    Q_EMIT shortGuideChanged(streamId);
}

int GuideBloc::fullChannelOf(const QString &streamId) const
{
    if (!m_guide)
        return -1;
    const int channel = m_guide->channelOfStream(streamId);
    // A guide id the full guide names without a single programme covers nothing.
    return channel >= 0 && !m_guide->programmesOf(channel).empty() ? channel : -1;
}

bool GuideBloc::coveredByFullGuide(const QString &streamId) const
{
    return fullChannelOf(streamId) >= 0;
}

bool GuideBloc::hasGuide(const QString &streamId) const
{
    if (coveredByFullGuide(streamId))
        return true;
    return !m_short.value(streamId).programmes.isEmpty();
}

bool GuideBloc::pending(const QString &streamId) const
{
    if (coveredByFullGuide(streamId))
        return false;
    // On its way, or not asked yet (its row has not settled).
    const auto it = m_short.constFind(streamId);
    // An empty answer has a fetch time, so the channel then counts as having no guide rather than
    // as loading.
    return it == m_short.cend() || it->fetchedAt == 0;
}

GuideNowNext GuideBloc::nowAndNextAt(const QString &streamId, qint64 at) const
{
    GuideNowNext out;
    const int channel = fullChannelOf(streamId);
    if (channel >= 0) {
        const std::span<const Guide::Entry> all = m_guide->programmesOf(channel);
        const Guide::Entry *e = m_guide->firstNotEndedAt(channel, at);
        // Null means that each programme has ended by then, so both fields stay empty.
        if (!e)
            return out;
        // With programmes 20:00–21:00 and 21:30–22:00, 20:30 gives the first as now and the second
        // as next. 21:10 falls in the gap: now stays empty and the second is next.
        if (qint64(e->start) <= at) {
            out.now = m_guide->programme(*e, streamId);
            if (e + 1 < all.data() + all.size())
                out.next = m_guide->programme(*(e + 1), streamId);
        } else {
            out.next = m_guide->programme(*e, streamId);
        }
        return out;
    }
    const auto it = m_short.constFind(streamId);
    if (it == m_short.cend())
        return out;
    for (const GuideProgramme &p : it->programmes) {
        // A programme that stops exactly at the asked time is over.
        if (p.stop.toSecsSinceEpoch() <= at)
            continue;
        // Only the first programme not yet ended can become now. When two overlap, the one that
        // began earlier is now and the later one is next, even if it has begun as well.
        if (!out.now.isValid() && !out.next.isValid() && p.start.toSecsSinceEpoch() <= at) {
            out.now = p;
        } else {
            out.next = p;
            break;
        }
    }
    return out;
}

GuideNowNext GuideBloc::nowAndNext(const QString &streamId, const QDateTime &at) const
{
    return nowAndNextAt(streamId, at.isValid() ? at.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch());
}

QList<GuideProgramme> GuideBloc::programmesBetween(const QString &streamId, qint64 from, qint64 to) const
{
    QList<GuideProgramme> out;
    const int channel = fullChannelOf(streamId);
    if (channel >= 0) {
        const std::span<const Guide::Entry> range = m_guide->between(channel, from, to);
        out.reserve(qsizetype(range.size()));
        for (const Guide::Entry &e : range)
            out.append(m_guide->programme(e, streamId));
        return out;
    }
    for (const GuideProgramme &p : m_short.value(streamId).programmes) {
        // A programme that ends exactly at from, or begins exactly at to, is left out.
        if (p.stop.toSecsSinceEpoch() > from && p.start.toSecsSinceEpoch() < to)
            out.append(p);
    }
    return out;
}

QList<GuideProgramme> GuideBloc::panelProgrammes(const QString &streamId, qint64 at) const
{
    constexpr qsizetype kBefore = 2;
    constexpr qsizetype kAfter = 8;
    QList<GuideProgramme> out;
    const int channel = fullChannelOf(streamId);
    if (channel >= 0) {
        const std::span<const Guide::Entry> all = m_guide->programmesOf(channel);
        const Guide::Entry *e = m_guide->firstNotEndedAt(channel, at);
        // The position of the programme on at the time or, in a gap, of the next to begin. When
        // all have ended it is one past the end, so the panel lists the last two.
        const qsizetype on = e ? qsizetype(e - all.data()) : qsizetype(all.size());
        const qsizetype first = std::max<qsizetype>(0, on - kBefore);
        // With 100 programmes and on = 10 the range is 8 to 18, eleven rows: two before, the one
        // on, eight after. At on = 0 it is 0 to 8, nine rows.
        const qsizetype last = std::min<qsizetype>(qsizetype(all.size()), on + 1 + kAfter);
        for (qsizetype i = first; i < last; ++i)
            out.append(m_guide->programme(all[size_t(i)], streamId));
        return out;
    }
    // The short guide is already the provider's own few around now.
    return m_short.value(streamId).programmes;
}

QList<EpgModel> GuideBloc::shortGuideEntries(const QString &streamId) const
{
    return m_short.value(streamId).entries;
}

QVariantList GuideBloc::programmes(const QString &streamId, const QDateTime &from, const QDateTime &to) const
{
    QVariantList out;
    for (const GuideProgramme &p : programmesBetween(streamId, from.toSecsSinceEpoch(), to.toSecsSinceEpoch()))
        out.append(QVariant::fromValue(p));
    return out;
}

} // namespace orvane
