#include "httpresponder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

namespace orvane::test {

HttpResponder::HttpResponder(const QString &root, QObject *parent) : QTcpServer(parent), m_root{root}
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl HttpResponder::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

QUrl HttpResponder::refusedUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/live/stream.ts").arg(port));
}

void HttpResponder::serve(QTcpSocket *socket)
{
    if (!socket->canReadLine() || socket->property("served").toBool())
        return;
    socket->setProperty("served", true);
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    const QString path = requestLine.size() >= 2 ? QString::fromUtf8(requestLine.at(1)) : QString{};

    QByteArray status = "200 OK";
    QByteArray type = "application/octet-stream";
    QByteArray body;
    if (path == QLatin1String("/garbage.ts")) {
        type = "text/html";
        body = "<html><body>Service temporarily unavailable</body></html>\n";
        for (int i = 0; i < 2000; ++i)
            body += char('a' + i % 26);
    } else {
        const QString clean = QDir::cleanPath(path);
        const QString file = m_root + clean;
        QFile f(file);
        if (clean.contains(QLatin1String("..")) || !QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) {
            status = "404 Not Found";
            type = "text/plain";
            body = "not found";
        } else {
            body = f.readAll();
            if (file.endsWith(QLatin1String(".m3u8")))
                type = "application/vnd.apple.mpegurl";
            else if (file.endsWith(QLatin1String(".ts")))
                type = "video/mp2t";
        }
    }
    socket->write("HTTP/1.0 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace orvane::test
