#include "core/api/httpclient.h"
#include "core/api/urltext.h"

#include "core/util/background.h"
#include "core/util/largeblocks.h"
#include "core/util/logging.h"

#include <QCoreApplication>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroFuture>

#include <atomic>
#include <memory>
#include <vector>

namespace orvane {

namespace {

constexpr qint64 kMB = 1024 * 1024;
// Room past the body that the JSON reader reads ahead into: a body received
// with it is decoded where it lies, never copied to a larger buffer.
constexpr qint64 kReadAhead = 64;
// A streamed answer: what the reply may hold unread (Qt stops reading the
// socket past it), and the piece handed to the sink at a time.
constexpr qint64 kStreamBuffer = 1024 * 1024;
constexpr qint64 kStreamPiece = 64 * 1024;

std::atomic<qint64> &limitSlot(AnswerSize size)
{
    static std::atomic<qint64> limits[4] = {0, 0, 0, 0};
    return limits[static_cast<int>(size)];
}

std::atomic<qint64> &idleSlot()
{
    static std::atomic<qint64> idleMs{30000};
    return idleMs;
}

struct StallRule
{
    std::atomic<qint64> windowMs{60000};
    std::atomic<qint64> minBytes{60 * 1024};
};

StallRule &stallRule()
{
    static StallRule rule;
    return rule;
}

// Samples of a stall window: the window is judged at this many points.
constexpr int kStallSamples = 12;
// How soon a sink that was not ready is asked again.
constexpr int kSinkRetryMs = 5;

// The sums behind HttpClient::progress(): each exchange adds what it has
// and takes it back when it ends. Relaxed: a reading a block behind is fine.
struct Meter
{
    std::atomic<qint64> received{0};
    std::atomic<qint64> total{0};
    std::atomic<int> active{0};
    std::atomic<int> unsized{0};
};

Meter &meter()
{
    static Meter one;
    return one;
}

// One request on the network thread: reads the body into one buffer as it
// arrives, then fulfils the promise with the whole answer and goes.
class Exchange : public QObject
{
public:
    struct Settings
    {
        qint64 limit;
        std::chrono::milliseconds idle;
        std::chrono::milliseconds timeLimit;
        QStringList secrets;
        std::shared_ptr<BodySink> sink; // the body goes here as it arrives
        std::chrono::milliseconds stallWindow{0};
        qint64 stallMinBytes{0};
    };

    Exchange(QNetworkReply *reply, Settings settings, std::shared_ptr<QPromise<HttpResponse>> promise)
        : m_reply(reply)
        , m_settings(std::move(settings))
        , m_promise(std::move(promise))
    {
        reply->setParent(this);
        if (m_settings.sink)
            reply->setReadBufferSize(kStreamBuffer);
        meter().active.fetch_add(1, std::memory_order_relaxed);
        meter().unsized.fetch_add(1, std::memory_order_relaxed);
        connect(reply, &QNetworkReply::metaDataChanged, this, &Exchange::reserve);
        connect(reply, &QNetworkReply::readyRead, this, &Exchange::take);
        connect(reply, &QNetworkReply::finished, this, &Exchange::finish);
        if (m_settings.timeLimit.count() > 0) {
            auto *deadline = new QTimer(this);
            deadline->setSingleShot(true);
            connect(deadline, &QTimer::timeout, this, [this] {
                m_timedOut = true;
                m_reply->abort();
            });
            deadline->start(m_settings.timeLimit);
        }
        if (m_settings.sink && m_settings.stallWindow.count() > 0) {
            auto *watch = new QTimer(this);
            connect(watch, &QTimer::timeout, this, &Exchange::judgeFlow);
            watch->start(std::max<qint64>(1, m_settings.stallWindow.count() / kStallSamples));
        }
    }

    ~Exchange() override
    {
        Meter &m = meter();
        m.received.fetch_sub(m_counted, std::memory_order_relaxed);
        m.total.fetch_sub(m_announced, std::memory_order_relaxed);
        m.active.fetch_sub(1, std::memory_order_relaxed);
        if (m_announced == 0)
            m.unsized.fetch_sub(1, std::memory_order_relaxed);
    }

private:
    // A 60 MB catalogue announced by its length lands in one block, with the
    // reader's room after it, instead of in a buffer grown step by step.
    void reserve()
    {
        bool known = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > 0 && m_announced == 0) {
            m_announced = length;
            meter().total.fetch_add(length, std::memory_order_relaxed);
            meter().unsized.fetch_sub(1, std::memory_order_relaxed);
        }
        if (m_settings.sink) {
            const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // A redirect's head is not the answer's: the sink begins with the one it follows to.
            if (!m_begun && !(status >= 300 && status < 400)) {
                m_begun = true;
                m_settings.sink->begin(status,
                                       m_reply->rawHeader("Content-Encoding").trimmed().toLower(),
                                       known ? length : -1);
            }
            return;
        }
        if (known && length > 0 && length <= m_settings.limit && m_body.capacity() < length + kReadAhead) {
            m_body.reserve(length + kReadAhead);
            adviseLargeBlock(m_body.data(), size_t(m_body.capacity()));
        }
    }

    void take()
    {
        if (m_tooLarge) {
            m_reply->skip(m_reply->bytesAvailable());
            return;
        }
        const qint64 available = m_reply->bytesAvailable();
        if (available <= 0)
            return;
        if (m_settings.sink) {
            pass(available);
            return;
        }
        const qint64 size = m_body.size();
        if (size + available > m_settings.limit) {
            m_tooLarge = true;
            m_body = QByteArray();
            m_reply->skip(m_reply->bytesAvailable());
            // Not from inside this emission: finished() would come from within it.
            QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
            return;
        }
        if (m_body.capacity() < size + available + kReadAhead)
            m_body.reserve(std::max(m_body.capacity() * 2, size + available + kReadAhead));
        m_body.resize(size + available);
        const qint64 got = m_reply->read(m_body.data() + size, available);
        m_body.resize(size + std::max<qint64>(got, 0));
        if (got > 0) {
            m_counted += got;
            meter().received.fetch_add(got, std::memory_order_relaxed);
        }
    }

    // Hands what arrived to the sink, a piece at a time so that other
    // requests on this thread wait for no more than one piece's reading.
    void pass(qint64 available)
    {
        if (!m_begun)
            reserve();
        char piece[kStreamPiece];
        while (available > 0 && !m_tooLarge && !m_sinkStopped) {
            if (!m_settings.sink->ready()) {
                waitForSink();
                return;
            }
            const qint64 got = m_reply->read(piece, std::min<qint64>(available, kStreamPiece));
            if (got <= 0)
                break;
            available -= got;
            m_streamed += got;
            if (m_streamed > m_settings.limit) {
                m_tooLarge = true;
            } else if (!m_settings.sink->write(piece, got)) {
                m_sinkStopped = true;
            }
        }
        if (m_tooLarge || m_sinkStopped) {
            m_reply->skip(m_reply->bytesAvailable());
            // Not from inside this emission: finished() would come from within it.
            QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    }

    // The sink is behind: the rest waits in the reply until it is ready.
    void waitForSink()
    {
        m_waitedForSink = true;
        if (!m_sinkRetry) {
            m_sinkRetry = new QTimer(this);
            m_sinkRetry->setInterval(kSinkRetryMs);
            connect(m_sinkRetry, &QTimer::timeout, this, [this] {
                if (!m_settings.sink->ready())
                    return;
                m_sinkRetry->stop();
                take();
                if (m_finishPending && !m_sinkRetry->isActive())
                    finish();
            });
        }
        m_sinkRetry->start();
    }

    // A stall: too few bytes over the last window, while the sink was ready.
    void judgeFlow()
    {
        if (m_waitedForSink) {
            m_waitedForSink = false;
            m_samples.clear();
        }
        m_samples.push_back(m_streamed);
        if (m_samples.size() <= kStallSamples)
            return;
        m_samples.erase(m_samples.begin());
        if (m_samples.back() - m_samples.front() >= m_settings.stallMinBytes || m_stalled)
            return;
        m_stalled = true;
        m_reply->abort();
    }

    void finish()
    {
        take();
        if (m_settings.sink && !m_tooLarge && !m_sinkStopped && m_sinkRetry && m_sinkRetry->isActive()) {
            // The body has all arrived, but the sink has not taken it yet.
            m_finishPending = true;
            return;
        }
        if (m_finished)
            return;
        m_finished = true;
        HttpResponse response;
        response.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_tooLarge) {
            response.tooLarge = true;
            response.error = QStringLiteral("the answer is larger than %1 bytes").arg(m_settings.limit);
        } else if (m_sinkStopped) {
            response.error = QStringLiteral("the reader stopped the answer");
        } else {
            response.body = std::move(m_body);
            // An HTTP error status is an answer; a transfer that broke off (the
            // connection closed mid-body, a timeout, a protocol fault) is not,
            // even when a status line had already arrived.
            const auto error = m_reply->error();
            const bool httpStatusError = (error >= QNetworkReply::ContentAccessDenied
                                          && error <= QNetworkReply::UnknownContentError)
                || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
            if (m_timedOut) {
                response.status = 0;
                response.error = QStringLiteral("no answer within %1 ms").arg(m_settings.timeLimit.count());
            } else if (m_stalled) {
                response.status = 0;
                response.error = QStringLiteral("the answer stalled: fewer than %1 bytes in %2 s")
                                     .arg(m_settings.stallMinBytes)
                                     .arg(double(m_settings.stallWindow.count()) / 1000.0);
            } else if (response.status == 0 || (error != QNetworkReply::NoError && !httpStatusError)) {
                // errorString() may quote the request address, which holds the password.
                response.error = m_reply->errorString().isEmpty()
                    ? QStringLiteral("no answer")
                    : redactValues(m_reply->errorString(), m_settings.secrets);
                if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
                    response.error = QStringLiteral("no data for %1 s").arg(double(m_settings.idle.count()) / 1000.0);
            } else if (const qint64 announced = shortOfAnnouncedLength(); announced > 0) {
                // The network layer does not always notice a connection closed
                // before the announced length; a body cut short is no answer.
                response.error = QStringLiteral("the answer ended after %1 of its %2 bytes")
                                     .arg(m_settings.sink ? m_streamed : m_counted)
                                     .arg(announced);
            }
            if (!response.error.isEmpty())
                response.body = QByteArray();
        }
        m_promise->addResult(std::move(response));
        m_promise->finish();
        // The reply is still inside its own finished() emission.
        deleteLater();
    }

    // The announced length when fewer bytes than it arrived, else 0. A
    // compressed transfer is unpacked on the way, so its count says nothing.
    qint64 shortOfAnnouncedLength() const
    {
        bool known = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (!known || length <= 0 || m_reply->operation() == QNetworkAccessManager::HeadOperation)
            return 0;
        const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity")
            return 0;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300 || status == 204)
            return 0;
        const qint64 got = m_settings.sink ? m_streamed : m_counted;
        return got < length ? length : 0;
    }

    QNetworkReply *m_reply;
    Settings m_settings;
    std::shared_ptr<QPromise<HttpResponse>> m_promise;
    QByteArray m_body;
    qint64 m_streamed{0};
    bool m_begun{false};
    bool m_sinkStopped{false};
    bool m_tooLarge{false};
    bool m_timedOut{false};
    bool m_stalled{false};
    bool m_waitedForSink{false};
    bool m_finishPending{false};
    bool m_finished{false};
    QTimer *m_sinkRetry{nullptr};
    std::vector<qint64> m_samples; // bytes streamed at each judgement of the flow
    qint64 m_counted{0};   // added to the meter's received bytes
    qint64 m_announced{0}; // added to the meter's total
};

} // namespace

qint64 HttpClient::bodyLimit(AnswerSize size)
{
    if (const qint64 set = limitSlot(size).load(); set > 0)
        return set;
    switch (size) {
    case AnswerSize::Small:
        return 4 * kMB;
    case AnswerSize::Detail:
        // Real details are kilobytes; the element budget of the reader bounds
        // what even 8 MB can cost.
        return 8 * kMB;
    case AnswerSize::List:
        break;
    case AnswerSize::Guide:
        return 1024 * kMB;
    }
    return 512 * kMB;
}

void HttpClient::setBodyLimitForTesting(AnswerSize size, qint64 bytes)
{
    limitSlot(size) = bytes;
}

HttpClient::Progress HttpClient::progress()
{
    const Meter &m = meter();
    Progress p;
    p.active = m.active.load(std::memory_order_relaxed);
    p.unsized = m.unsized.load(std::memory_order_relaxed);
    p.received = m.received.load(std::memory_order_relaxed);
    p.total = m.total.load(std::memory_order_relaxed);
    return p;
}

std::chrono::milliseconds HttpClient::idleTimeout()
{
    return std::chrono::milliseconds(idleSlot().load());
}

void HttpClient::setIdleTimeout(std::chrono::milliseconds timeout)
{
    idleSlot() = timeout.count();
}

void HttpClient::setStallRule(std::chrono::milliseconds window, qint64 minBytes)
{
    stallRule().windowMs = window.count();
    stallRule().minBytes = minBytes;
}

HttpClient &HttpClient::instance()
{
    static HttpClient *client = new HttpClient();
    return *client;
}

HttpClient::HttpClient()
    : m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("orvane-network"));
    m_thread->start();
    m_manager = new QNetworkAccessManager;
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager->setTransferTimeout(0);
    m_manager->moveToThread(m_thread);
    QMetaObject::invokeMethod(m_manager, [] { lowerThisThreadPriority(); });
    // The network thread ends with the application, before Qt's own
    // network globals go.
    qAddPostRoutine([] { instance().stop(); });
}

void HttpClient::stop()
{
    if (!m_thread->isRunning())
        return;
    QMetaObject::invokeMethod(m_manager, [this] { delete m_manager; }, Qt::BlockingQueuedConnection);
    m_manager = nullptr;
    m_thread->quit();
    m_thread->wait();
}

QFuture<HttpResponse> HttpClient::start(QUrl url, AnswerSize size, QStringList secrets,
                                        std::chrono::milliseconds timeLimit, std::shared_ptr<BodySink> sink)
{
    auto promise = std::make_shared<QPromise<HttpResponse>>();
    QFuture<HttpResponse> future = promise->future();
    promise->start();
    if (!isWebAddress(url)) {
        // Qt's manager would also read "file:", "qrc:" and "data:" addresses.
        HttpResponse refused;
        refused.error = QStringLiteral("not a web address");
        promise->addResult(std::move(refused));
        promise->finish();
        return future;
    }
    QNetworkRequest request(url);
    // Qt restarts this timer on every byte that moves: silence fails, a slow
    // but steady transfer never does.
    const std::chrono::milliseconds idle = idleTimeout();
    request.setTransferTimeout(int(idle.count()));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("OrvanePlayer/%1").arg(QStringLiteral(ORVANE_VERSION)));
    if (sink) {
        // Set by hand, so Qt leaves a gzip body compressed for the sink to
        // inflate as it reads (Qt's own inflating refuses high ratios).
        request.setRawHeader("Accept-Encoding", "gzip");
    }
    Exchange::Settings settings{bodyLimit(size), idle, timeLimit, std::move(secrets), std::move(sink),
                                std::chrono::milliseconds(stallRule().windowMs.load()), stallRule().minBytes.load()};
    QNetworkAccessManager *manager = m_manager;
    QMetaObject::invokeMethod(
        manager,
        [manager, request, settings, promise] {
            new Exchange(manager->get(request), settings, promise);
        },
        Qt::QueuedConnection);
    return future;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, AnswerSize size, QStringList secrets,
                                          std::chrono::milliseconds timeLimit)
{
    QFuture<HttpResponse> answer = start(std::move(url), size, std::move(secrets), timeLimit);
    co_await answer;
    if (answer.resultCount() == 0) { // the program is ending
        HttpResponse none;
        none.error = QStringLiteral("no answer");
        co_return none;
    }
    // Taken out of the future: the body is handed on as the one copy, so the
    // decoding worker that ends up with it is also the one that frees it.
    co_return answer.takeResult();
}

} // namespace orvane

namespace orvane {

QCoro::Task<HttpResponse> HttpClient::stream(QUrl url, std::shared_ptr<BodySink> sink, AnswerSize size,
                                             QStringList secrets)
{
    QFuture<HttpResponse> answer = start(std::move(url), size, std::move(secrets), {}, std::move(sink));
    co_await answer;
    if (answer.resultCount() == 0) {
        HttpResponse none;
        none.error = QStringLiteral("no answer");
        co_return none;
    }
    co_return answer.takeResult();
}

} // namespace orvane
