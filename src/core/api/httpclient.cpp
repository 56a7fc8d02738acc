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

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, std::chrono::milliseconds limit)
{
    QNetworkRequest request(url);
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
    QNetworkReply *raw = reply.get();
    const auto reading = QObject::connect(raw, &QNetworkReply::readyRead, raw,
                                          [raw, body] { body->append(raw->readAll()); });
    bool timedOut = false;
    QTimer *deadline = nullptr;
    if (limit.count() > 0) {
        deadline = new QTimer(raw);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, raw, [raw, &timedOut] {
            timedOut = true;
            raw->abort();
        });
        deadline->start(limit);
    }
    co_await reply.get();
    QObject::disconnect(reading);
    if (deadline)
        deadline->stop(); // it refers to this frame, which ends below

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    body->append(reply->readAll());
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
        response.error = QStringLiteral("no answer within %1 ms").arg(limit.count());
    } else if (response.status == 0 || (error != QNetworkReply::NoError && !httpStatusError))
        // errorString() may quote the request address, which holds the password.
        response.error = reply->errorString().isEmpty() ? QStringLiteral("no answer")
                                                        : redactSecrets(reply->errorString());
    co_return response;
}

} // namespace orvane
