#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>

class QNetworkAccessManager;

namespace orvane {

struct HttpResponse
{
    int status{0};      // HTTP status; 0 when no answer came (refused, dropped, DNS…)
    QByteArray body;
    QString error;      // transport failure text; empty when an HTTP answer arrived

    [[nodiscard]] bool isSuccess() const { return error.isEmpty() && status >= 200 && status < 300; }
};

// The one HTTP client of the program. Requests carry no time-out of their own
// (a provider answering 200k entries slowly is still answering); certificates
// are verified the ordinary way. Lives on the UI thread.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    static HttpClient &instance();

    [[nodiscard]] QNetworkAccessManager *manager() const { return m_manager; }

    // The URL is sent as given: callers that need an exact query encoding build
    // it encoded and pass it through QUrl::fromEncoded(…, QUrl::StrictMode).
    // A positive limit bounds the whole exchange: past it the request is
    // abandoned and answers as a failure (status 0) with a time-out error.
    QCoro::Task<HttpResponse> get(QUrl url, std::chrono::milliseconds limit = {});

private:
    HttpClient();
    QNetworkAccessManager *m_manager{nullptr};
};

} // namespace orvane
