#pragma once

// The simulator's HTTP side: one answer as a value, and the server that hands every
// request to a handler and writes the answer back, at once or after a delay, whole,
// cut short, or as a head whose body never ends.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>

#include <functional>
#include <memory>

class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;

namespace orvane::sim {

struct Reply
{
    // Whole: the head and the body; Half: the full length announced, half the body sent,
    // then the connection closed; Stall: the head and then silence, the connection left
    // open; Endless: the head and then a body without a length that never ends;
    // Drop: the connection closed without an answer; Overstated: the body whole
    // under a Content-Length of 2^60, then the connection closed.
    enum class Delivery { Whole, Half, Stall, Endless, Drop, Overstated };

    int status{200};
    QByteArray contentType{"application/json"};
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    Delivery delivery{Delivery::Whole};
    // What an endless delivery sends: endlessHead once, then endlessChunk over and
    // over; without a chunk, a JSON list that never closes.
    QByteArray endlessHead;
    QByteArray endlessChunk;
    // A whole answer sent at this pace (bytes a second), its length announced
    // first: a slow provider. 0 sends it at once.
    qint64 bytesPerSecond{0};

    void removeHeader(const QByteArray &name);
};

Reply jsonReply(QByteArray body);
Reply statusReply(int code, QByteArray text = {});

class HttpFrontend final : public QAbstractHttpServer
{
public:
    using Handler = std::function<void(const QHttpServerRequest &, QTcpSocket *)>;
    explicit HttpFrontend(Handler handler);
    ~HttpFrontend() override;

    // Answers REQUEST after DELAY_MS; nothing is written if the client has gone by then.
    void respond(const QHttpServerRequest &request, QTcpSocket *socket, Reply reply, int delayMs);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    void deliver(QHttpServerResponder &responder, QTcpSocket *socket, const Reply &reply, bool head);
    void keepOpen(const QPointer<QTcpSocket> &socket, std::shared_ptr<QHttpServerResponder> responder);

    Handler m_handler;
    // Answers that never end, kept open until their client goes.
    QList<QPair<QPointer<QTcpSocket>, std::shared_ptr<QHttpServerResponder>>> m_open;
};

} // namespace orvane::sim
