/*
 * Turns Reply values into bytes on a client's socket. The server passes each request to the
 * handler given at construction, and that handler hands its answer back through respond, which
 * waits on a timer and then calls deliver. Bodies that go on after deliver returns are fed by
 * timers owned by the socket, so they stop when it is destroyed. For stalled and endless answers
 * keepOpen holds on to the responder as well.
 */
#include "httpwire.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>

namespace orvane::sim {

void Reply::removeHeader(const QByteArray &name)
{
    // Drops every header with exactly this spelling; letter case counts, and a name that is absent
    // changes nothing.
    headers.removeIf([&name](const auto &h) { return h.first == name; });
}

Reply jsonReply(QByteArray body)
{
    return Reply{200, "application/json", std::move(body), {}, Reply::Delivery::Whole};
}

Reply statusReply(int code, QByteArray text)
{
    return Reply{code, "text/plain", std::move(text), {}, Reply::Delivery::Whole};
}

HttpFrontend::HttpFrontend(Handler handler)
    : m_handler(std::move(handler))
{
}

HttpFrontend::~HttpFrontend() = default;

// True tells the server that the request is taken, so missingHandler is not called; the handler
// owes the client its answer through respond.
bool HttpFrontend::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    m_handler(request, socket);
    return true;
}

void HttpFrontend::respond(const QHttpServerRequest &request, QTcpSocket *socket, Reply reply, int delayMs)
{
    // The responder must be made while the request is at hand; it writes later.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    QPointer<QTcpSocket> guard(socket);
    // Read now, because the lambda runs later, when the request may no longer exist.
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    QTimer::singleShot(delayMs, socket, [this, responder, guard, reply = std::move(reply), head] {
        if (!guard)
            return;
        deliver(*responder, guard, reply, head);
        if (reply.delivery == Reply::Delivery::Stall || reply.delivery == Reply::Delivery::Endless)
            keepOpen(guard, responder);
    });
}

void HttpFrontend::deliver(QHttpServerResponder &responder, QTcpSocket *socket, const Reply &reply, bool head)
{
    // Nothing has been written yet, so the client sees the connection close without even a status
    // line.
    if (reply.delivery == Reply::Delivery::Drop) {
        socket->abort();
        return;
    }
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    for (const auto &h : reply.headers)
        responder.writeHeader(h.first, h.second);
    switch (reply.delivery) {
    case Reply::Delivery::Stall:
        // The head of an endless stream whose first byte never comes.
        responder.writeHeader("Connection", "close");
        responder.writeBody(QByteArray());
        return;
    case Reply::Delivery::Endless: {
        // No length and no end: paced so the client sees a steady flow.
        responder.writeHeader("Connection", "close");
        // The empty body only ends the header block; from here on the pump writes to the socket
        // directly.
        responder.writeBody(QByteArray());
        auto *pump = new QTimer(socket);
        static const QByteArray jsonChunk = QByteArray(R"({"stream_id":1,"name":"x"},)").repeated(2400);
        const QByteArray chunk = reply.endlessChunk.isEmpty() ? jsonChunk : reply.endlessChunk;
        socket->write(reply.endlessHead);
        QObject::connect(pump, &QTimer::timeout, socket, [socket, chunk] {
            // Keeps a slow reader from growing the buffer without end: the default chunk is 27 x
            // 2400 = 64,800 bytes, so nothing is added once 259,200 bytes wait unsent.
            if (socket->bytesToWrite() < 4 * chunk.size())
                socket->write(chunk);
        });
        pump->start(10);
        return;
    }
    case Reply::Delivery::Half:
        // Announce the whole body, send half of it and hang up.
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        // A body of 101 bytes is announced as 101 and cut to 50. disconnectFromHost closes only
        // once the pending bytes are written.
        responder.writeBody(reply.body.left(reply.body.size() / 2));
        socket->disconnectFromHost();
        return;
    case Reply::Delivery::Overstated:
        responder.writeHeader("Content-Length", QByteArray::number(1LL << 60));
        responder.writeBody(reply.body);
        socket->disconnectFromHost();
        return;
    case Reply::Delivery::Whole:
    case Reply::Delivery::Drop:
        break;
    }
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    if (reply.bytesPerSecond > 0 && !head) {
        // A tenth of a second's share at a time.
        responder.writeBody(QByteArray());
        // A pace of 20,000 bytes a second gives 2,000 a tick. At 5 a second the division gives 0,
        // and the floor of 1 keeps the pump moving towards the end.
        const qint64 step = std::max<qint64>(1, reply.bytesPerSecond / 10);
        auto *pump = new QTimer(socket);
        QObject::connect(pump, &QTimer::timeout, socket, [socket, pump, body = reply.body, step, at = qint64(0)]() mutable {
            socket->write(body.mid(at, step));
            at += step;
            if (at >= body.size())
                pump->deleteLater();
        });
        pump->start(100);
        return;
    }
    // HEAD: the same head as GET, without the body.
    responder.writeBody(head ? QByteArray() : reply.body);
}

void HttpFrontend::keepOpen(const QPointer<QTcpSocket> &socket, std::shared_ptr<QHttpServerResponder> responder)
{
    // Entries of closed connections are dropped here, when the next answer is kept, so the list
    // does not grow with every client that ever stalled.
    m_open.removeIf([](const auto &kept) { return kept.first.isNull(); });
    m_open.append({socket, std::move(responder)});
}

} // namespace orvane::sim
