#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace orvane {

// Lists a trailer's streams with an external resolver program (yt-dlp or a
// program that answers like it) and picks the one to play. The program gets
// an argument vector with the provider's reference after "--", so no
// reference can ever become an option. Closing (or destroying) the resolver
// ends the child process at once; nothing is reported after that.
class TrailerResolver : public QObject
{
    Q_OBJECT
public:
    // program: the resolver to run; empty means the program setting.
    explicit TrailerResolver(QString program = {}, QObject *parent = nullptr);
    ~TrailerResolver() override;

    // Starts listing the streams of reference; emits exactly one of resolved
    // or failed, unless closed first. A second call while one runs is refused
    // (failed).
    void resolve(const QString &reference);
    // Ends a running child (killed, and reaped) and drops its result.
    void close();
    [[nodiscard]] bool isRunning() const;
    // The child's process id while it runs, else 0.
    [[nodiscard]] qint64 processId() const;

    [[nodiscard]] static QStringList arguments(const QString &reference);
    // Only such addresses may reach the player: http or https with a host.
    [[nodiscard]] static bool isWebAddress(const QString &text);

    // The stream to play from the resolver's JSON: among the formats that
    // carry both a video and an audio codec and have an http or https
    // address, the one with the highest bitrate (the first of equals). An
    // empty url and a reason in *error when there is none.
    [[nodiscard]] static QString chooseMuxed(const QByteArray &json, QString *error);

Q_SIGNALS:
    void resolved(const QString &url);
    void failed(const QString &error);

private:
    void finish(int exitCode, bool crashed);

    QString m_program;
    QProcess *m_process{nullptr};
};

} // namespace orvane
