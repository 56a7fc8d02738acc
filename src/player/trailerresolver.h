#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QProcess;
class QTemporaryDir;

namespace orvane {

// Lists a trailer's streams with an external resolver program (yt-dlp or a
// program that answers like it) and picks the one to play. The provider's
// reference is accepted only as a YouTube video id or watch address and is
// always rebuilt as https://www.youtube.com/watch?v=ID: a provider must not
// make the viewer's machine call addresses of its own choosing (a router's
// page on the home network). The program gets a fixed argument vector with
// the address after "--", reads no configuration file and runs no command,
// works in a private empty folder, is killed after a time limit, and its
// output is read up to a cap. Closing (or destroying) the resolver kills the
// child without waiting for it; nothing is reported after that.
class TrailerResolver : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kTimeLimit{30};
    static constexpr qint64 kOutputLimit = 8LL * 1024 * 1024;

    // program: the resolver to run; empty means the program setting.
    explicit TrailerResolver(QString program = {}, QObject *parent = nullptr);
    ~TrailerResolver() override;

    // Starts listing the streams of reference; emits exactly one of resolved
    // or failed, unless closed first. A second call while one runs is refused
    // (failed), and so is a reference that is not a YouTube video.
    void resolve(const QString &reference);
    // Kills a running child and drops its result; never waits for it.
    void close();
    [[nodiscard]] bool isRunning() const;
    // The child's process id while it runs, else 0.
    [[nodiscard]] qint64 processId() const;
    // Tests shorten the limit.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // https://www.youtube.com/watch?v=ID for an 11-character video id
    // (A–Z a–z 0–9 _ -) or a youtube.com / youtu.be watch address; nothing
    // for anything else.
    [[nodiscard]] static std::optional<QString> watchAddress(const QString &reference);
    // useExtractors: the program knows --use-extractors, so only its YouTube
    // extractor may answer.
    [[nodiscard]] static QStringList arguments(const QString &watchAddress, bool useExtractors);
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
    // Starts program with arguments in the private folder; done gets the
    // output, or an error text.
    // Starts the program with arguments in the private folder. done gets the
    // whole output of a successful run, or started and an error text.
    void startChild(const QStringList &arguments,
                    std::function<void(bool started, const QByteArray &out, const QString &error)> done);
    // Lets a child go without waiting for it: killed if it runs, deleted once
    // it has ended (its destructor would wait on this thread).
    static void release(QProcess *process);
    void listStreams(bool useExtractors);

    QString m_program;
    QString m_watchAddress;
    std::chrono::milliseconds m_timeLimit{kTimeLimit};
    QProcess *m_process{nullptr};
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace orvane
