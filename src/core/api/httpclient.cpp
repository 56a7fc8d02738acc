#include "core/api/httpclient.h"

#include "core/util/logging.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace orvane {

namespace {

constexpr qint64 kMB = 1024 * 1024;

qint64 &limitSlot(AnswerSize size)
{
    static qint64 limits[3] = {0, 0, 0};
    return limits[static_cast<int>(size)];
}

std::chrono::milliseconds &idleSlot()
{
    static std::chrono::milliseconds idle{std::chrono::seconds(30)};
    return idle;
}

} // namespace

qint64 HttpClient::bodyLimit(AnswerSize size)
{
    if (const qint64 set = limitSlot(size); set > 0)
        return set;
    switch (size) {
    case AnswerSize::Small:
        return 4 * kMB;
    case AnswerSize::Detail:
        return 64 * kMB;
    case AnswerSize::List:
        break;
    }
    return 512 * kMB;
}

void HttpClient::setBodyLimitForTesting(AnswerSize size, qint64 bytes)
{
    limitSlot(size) = bytes;
}

std::chrono::milliseconds HttpClient::idleTimeout()
{
    return idleSlot();
}

void HttpClient::setIdleTimeout(std::chrono::milliseconds timeout)
{
    idleSlot() = timeout;
}

HttpClient &HttpClient::instance()
{
    static HttpClient *client = new HttpClient();
    return *client;
}

HttpClient::HttpClient()
    : m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager->setTransferTimeout(0);
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, AnswerSize size, QStringList secrets,
                                          std::chrono::milliseconds timeLimit)
{
    QNetworkRequest request(url);
    // Qt restarts this timer on every byte that moves: silence fails, a slow
    // but steady transfer never does.
    request.setTransferTimeout(int(idleTimeout().count()));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("OrvanePlayer/%1").arg(QStringLiteral(ORVANE_VERSION)));
    // The coroutine resumes inside the reply's own finished() emission: deleting
    // the reply there corrupts the heap (seen with dropped connections), so it
    // goes once control is back in the event loop.
    struct LaterDeleter {
        void operator()(QNetworkReply *r) const { r->deleteLater(); }
    };
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(m_manager->get(request));
    // The body is taken as it arrives: one readAll() of a 60 MB catalogue at the
    // end would block the UI thread for several frames.
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    const qint64 limit = bodyLimit(size);
    QNetworkReply *raw = reply.get();
    const auto reading = QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, body, tooLarge, limit] {
        if (*tooLarge) {
            raw->skip(raw->bytesAvailable());
            return;
        }
        body->append(raw->read(limit + 1 - body->size()));
        if (body->size() > limit) {
            *tooLarge = true;
            body->clear();
            body->squeeze();
            raw->skip(raw->bytesAvailable());
            // Not from inside this emission: the awaiting coroutine would resume here.
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    });
    bool timedOut = false;
    QTimer *deadline = nullptr;
    if (timeLimit.count() > 0) {
        deadline = new QTimer(raw);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, raw, [raw, &timedOut] {
            timedOut = true;
            raw->abort();
        });
        deadline->start(timeLimit);
    }
    co_await reply.get();
    QObject::disconnect(reading);
    if (deadline)
        deadline->stop(); // it refers to this frame, which ends below

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*tooLarge) {
        response.tooLarge = true;
        response.error = QStringLiteral("the answer is larger than %1 bytes").arg(limit);
        co_return response;
    }
    body->append(reply->read(limit + 1 - body->size()));
    if (body->size() > limit) {
        response.tooLarge = true;
        response.error = QStringLiteral("the answer is larger than %1 bytes").arg(limit);
        co_return response;
    }
    response.body = std::move(*body);
    // An HTTP error status is an answer; a transfer that broke off (the
    // connection closed mid-body, a timeout, a protocol fault) is not, even
    // when a status line had already arrived.
    const auto error = reply->error();
    const bool httpStatusError = (error >= QNetworkReply::ContentAccessDenied
                                  && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    if (timedOut) {
        response.status = 0;
        response.error = QStringLiteral("no answer within %1 ms").arg(timeLimit.count());
    } else if (response.status == 0 || (error != QNetworkReply::NoError && !httpStatusError)) {
        // errorString() may quote the request address, which holds the password.
        response.error = reply->errorString().isEmpty() ? QStringLiteral("no answer")
                                                        : redactValues(reply->errorString(), secrets);
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            response.error = QStringLiteral("no data for %1 s").arg(idleTimeout().count() / 1000.0);
    }
    co_return response;
}

} // namespace orvane
