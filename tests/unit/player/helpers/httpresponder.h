#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

namespace orvane::test {

// A tiny HTTP/1.0 server on 127.0.0.1 for the network cases the players meet:
// files from a folder, "/missing" (404), "/garbage.ts" (200 with a body that
// is no media). No Range support: every answer is the whole body.
class HttpResponder : public QTcpServer
{
    Q_OBJECT
public:
    explicit HttpResponder(const QString &root, QObject *parent = nullptr);
    [[nodiscard]] QUrl url(const QString &path) const;
    // An address on a local port where nothing listens.
    [[nodiscard]] static QUrl refusedUrl();

private:
    void serve(QTcpSocket *socket);
    QString m_root;
};

} // namespace orvane::test
