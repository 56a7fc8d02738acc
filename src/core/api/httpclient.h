#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QThread;

namespace orvane {

struct HttpResponse
{
    int status{0};      // HTTP status; 0 when no answer came (refused, dropped, DNS…)
    QByteArray body;
    QString error;      // transport failure text; empty when an HTTP answer arrived
    bool tooLarge{false}; // the body passed the request's size limit and was cut off

    [[nodiscard]] bool isSuccess() const { return error.isEmpty() && status >= 200 && status < 300; }
};

// How large an answer may grow before the request is abandoned: a provider
// that never stops sending must not fill the memory.
enum class AnswerSize {
    Small,   // sign-in, directory, programme guide: a few MB
    Detail,  // one movie's or one series' details
    List,    // catalogue lists: up to 512 MB (200k entries and more)
    Guide,   // the whole programme guide, read as it arrives: up to 1 GB
};

// Takes an answer's body piece by piece on the network thread as it arrives,
// instead of one buffer at the end: for answers too large to hold whole. It
// is used by one request at a time, first begin() then write() for each
// piece; the caller reads its outcome only once the request has answered.
class BodySink
{
public:
    virtual ~BodySink() = default;
    // The head: status, Content-Encoding (lower case, "" when none) and the
    // announced length (-1 when unknown).
    virtual void begin(int status, const QByteArray &contentEncoding, qint64 length) = 0;
    // One piece of the body. False stops the transfer: the request then fails.
    virtual bool write(const char *data, qint64 size) = 0;
    // Whether the sink takes another piece now (it may be called from the
    // network thread at any time). While it does not, the body waits in the
    // reply, whose bounded buffer makes Qt stop reading the socket, and the
    // network thread asks again a few milliseconds later: a slow reader slows
    // the transfer, never the thread that serves every other request.
    [[nodiscard]] virtual bool ready() const { return true; }
};

// The one HTTP client of the program. Requests carry no overall time-out (a
// provider answering 200k entries slowly is still answering), but one that
// receives no byte for idleTimeout() fails; certificates are verified the
// ordinary way. Answers are received on a network thread of its own: reading
// a 60 MB catalogue never costs the UI thread, which gets each whole body
// once, as one buffer with room for the JSON reader after it.
class HttpClient
{
public:
    static HttpClient &instance();

    // The URL is sent as given: callers that need an exact query encoding build
    // it encoded and pass it through QUrl::fromEncoded(…, QUrl::StrictMode).
    // secrets (user name, password) are hidden by value in the error text.
    // A positive time limit bounds the whole exchange: past it the request is
    // abandoned and answers as a failure (status 0) with a time-out error.
    QCoro::Task<HttpResponse> get(QUrl url, AnswerSize size = AnswerSize::List,
                                  QStringList secrets = {}, std::chrono::milliseconds timeLimit = {});
    // The same request with its body handed to sink as it arrives (the answer's
    // body stays empty). The request asks for gzip itself, so a compressed body
    // reaches the sink as sent, for it to inflate as it reads. The network
    // thread reads no more than sink keeps up with: what waits is bounded by
    // the reply's read buffer, not by the answer's size.
    QCoro::Task<HttpResponse> stream(QUrl url, std::shared_ptr<BodySink> sink, AnswerSize size = AnswerSize::Guide,
                                     QStringList secrets = {});

    [[nodiscard]] static qint64 bodyLimit(AnswerSize size);
    // Tests make the limits small; 0 restores the default.
    static void setBodyLimitForTesting(AnswerSize size, qint64 bytes);

    // What the answers in flight have brought so far, read from any thread
    // without waking the network thread: the loading views poll it a few
    // times a second instead of being told of every block that arrives.
    struct Progress
    {
        qint64 received{0}; // body bytes so far
        qint64 total{0};    // announced lengths (Content-Length) of those that told one
        int active{0};      // answers under way
        int unsized{0};     // ... of which did not announce a length
        [[nodiscard]] bool sizeKnown() const { return active > 0 && unsized == 0 && total > 0; }
    };
    [[nodiscard]] static Progress progress();

    // Silence after which a request (here and in the image loader) gives up;
    // a transfer that keeps flowing is never cut. 30 s unless a test sets it.
    [[nodiscard]] static std::chrono::milliseconds idleTimeout();
    static void setIdleTimeout(std::chrono::milliseconds timeout);

    // A streamed answer (the guide) that brings fewer than minBytes in any
    // window of this length fails as a stall: a provider sending a byte every
    // 29 s never trips the idle time-out, yet never finishes. Time the sink
    // spends not ready does not count. 60 KB in 60 s unless a test sets it.
    static void setStallRule(std::chrono::milliseconds window, qint64 minBytes);

private:
    HttpClient();
    // The request, sent and received on the network thread.
    QFuture<HttpResponse> start(QUrl url, AnswerSize size, QStringList secrets, std::chrono::milliseconds timeLimit,
                                std::shared_ptr<BodySink> sink = {});
    // Ends the network thread (with the application).
    void stop();

    QThread *m_thread{nullptr};
    QNetworkAccessManager *m_manager{nullptr};
};

} // namespace orvane
