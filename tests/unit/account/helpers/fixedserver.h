/*
 * Listens on a free loopback port, gives each request the preset status and JSON body, then closes
 * the connection. A test sets the reply with answer(), hands baseUrl() to the code it checks and
 * can read the targets asked for from requests(). The work hangs on socket signals, so replies go
 * out only while the event loop turns.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A provider that answers every request with one preset status and body, for
// answers the simulator has no reason to produce ("auth": "0", odd kinds).
class FixedServer : public QObject
{
public:
    FixedServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // A request can arrive in pieces. The lambda shares this buffer and keeps it
                // between readyRead signals, until the blank line that ends the headers is in.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
                    // "GET /a?b=1 HTTP/1.1" splits at the blanks, and part 1 is "/a?b=1". For a
                    // line without blanks, value() gives an empty entry instead of reading out of
                    // range.
                    m_requests.append(QString::fromUtf8(line.split(' ').value(1)));
                    socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " X\r\n"
                                  "Content-Type: application/json\r\nContent-Length: "
                                  + QByteArray::number(m_body.size())
                                  + "\r\nConnection: close\r\n\r\n" + m_body);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void answer(int status, const QByteArray &body)
    {
        m_status = status;
        m_body = body;
    }
    [[nodiscard]] QUrl baseUrl() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }
    [[nodiscard]] QStringList requests() const { return m_requests; }

private:
    QTcpServer m_server;
    int m_status{200};
    QByteArray m_body;
    QStringList m_requests;
};
