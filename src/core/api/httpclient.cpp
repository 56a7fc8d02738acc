#include "core/api/httpclient.h"

#include "core/util/logging.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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

QCoro::Task<HttpResponse> HttpClient::get(QUrl url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("OrvanePlayer/%1").arg(QStringLiteral(ORVANE_VERSION)));
    std::unique_ptr<QNetworkReply> reply(m_manager->get(request));
    co_await reply.get();

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    if (response.status == 0)
        // errorString() may quote the request address, which holds the password.
        response.error = reply->errorString().isEmpty() ? QStringLiteral("no answer")
                                                        : redactSecrets(reply->errorString());
    co_return response;
}

} // namespace orvane
