/*
 * Turns a reference to a YouTube video into the address of a stream that can be played directly,
 * by running an external resolver program and reading its JSON. resolve() rebuilds the address,
 * makes a temporary folder and, the first time a program is used, runs it with --help to see which
 * options it knows; listStreams() then runs it for the video and chooseMuxed() picks a stream.
 * Everything proceeds through signals on the event loop, without waiting. m_process is the shared
 * state: non-null means busy, and a handler that finds another value there does nothing. The
 * outcome arrives as resolved() or failed(), while close() cancels without either.
 */
#include "player/trailerresolver.h"

#include "core/api/urltext.h"
#include "core/util/appsettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <utility>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace orvane {

namespace {

// A missing, null or non-string value converts to an empty string and counts as no codec, just
// like the explicit "none".
bool hasCodec(const QJsonValue &codec)
{
    const QString name = codec.toString();
    return !name.isEmpty() && name != QLatin1String("none");
}

// In the units of the JSON, used only to compare formats. The total is preferred; otherwise
// picture and sound are added, a missing one counting as 0, so vbr 500 and abr 128 give 628.
double bitrateOf(const QJsonObject &format)
{
    if (format.value(QLatin1String("tbr")).isDouble())
        return format.value(QLatin1String("tbr")).toDouble();
    return format.value(QLatin1String("vbr")).toDouble() + format.value(QLatin1String("abr")).toDouble();
}

// The resolver's own complaint, kept short for the log.
QString firstLine(const QByteArray &text)
{
    // Trimmed first, because a trailing newline would make the last section empty. It is the last
    // line that is kept: "warning\nerror\n" gives "error".
    const QString all = QString::fromUtf8(text).trimmed();
    return all.section(QLatin1Char('\n'), -1).left(200);
}

} // namespace

// An empty program name means the one from the settings.
TrailerResolver::TrailerResolver(QString program, QObject *parent)
    : QObject(parent)
    , m_program(program.isEmpty() ? AppSettings::trailerResolver() : std::move(program))
{
}

// The child process has no parent object, so it must be handed to release() here or it would
// outlive this object unattended.
TrailerResolver::~TrailerResolver()
{
    close();
}

// The qualified name is needed: inside the class a plain isWebAddress would find this member
// instead of the free function. Strict mode leaves a malformed address invalid rather than
// repairing it.
bool TrailerResolver::isWebAddress(const QString &text)
{
    return orvane::isWebAddress(QUrl(text, QUrl::StrictMode));
}

std::optional<QString> TrailerResolver::watchAddress(const QString &reference)
{
    static const QRegularExpression videoId(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    const auto rebuilt = [](const QString &id) {
        return QStringLiteral("https://www.youtube.com/watch?v=") + id;
    };
    const QString text = reference.trimmed();
    if (videoId.match(text).hasMatch())
        return rebuilt(text);
    const QUrl url(text, QUrl::StrictMode);
    // port() is -1 when the address names none, so any explicit port is refused, as is a user name
    // or password.
    if (!isWebAddress(text) || url.port() != -1 || !url.userInfo().isEmpty())
        return std::nullopt;
    // Compared as a whole, so a longer host that merely begins or ends with a known name does not
    // match.
    const QString host = url.host().toLower();
    QString id;
    if (host == QLatin1String("youtu.be"))
        id = url.path().mid(1);
    else if ((host == QLatin1String("youtube.com") || host == QLatin1String("www.youtube.com")
              || host == QLatin1String("m.youtube.com"))
             && url.path() == QLatin1String("/watch"))
        id = QUrlQuery(url).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
    // Also catches an unknown host or path, for which id is still empty.
    if (!videoId.match(id).hasMatch())
        return std::nullopt;
    return rebuilt(id);
}

QStringList TrailerResolver::arguments(const QString &watchAddress, bool useExtractors)
{
    // No configuration file is read (a yt-dlp.conf in some folder could add
    // --exec), no command run, one video only.
    QStringList args{QStringLiteral("--ignore-config"), QStringLiteral("--no-exec"), QStringLiteral("-J"),
                     QStringLiteral("--no-playlist"), QStringLiteral("--socket-timeout"), QStringLiteral("15")};
    if (useExtractors)
        args << QStringLiteral("--use-extractors") << QStringLiteral("youtube");
    // Ends the options, so what follows is read as an address whatever it starts with.
    args << QStringLiteral("--") << watchAddress;
    return args;
}

namespace {
// Whether each resolver program knows --use-extractors, asked once per run of
// the player (older yt-dlp releases refuse the option and with it every trailer).
QHash<QString, bool> &extractorSupport()
{
    // Shared by all resolvers in the process and keyed by program, without a lock, so they have to
    // live on one thread.
    static QHash<QString, bool> known;
    return known;
}
} // namespace

// May emit failed() before it returns, so connect to the signals first.
void TrailerResolver::resolve(const QString &reference)
{
    // Refuses the new request only; the running one goes on and still reports its own outcome.
    if (m_process) {
        Q_EMIT failed(QStringLiteral("a resolution is already running"));
        return;
    }
    const std::optional<QString> watch = watchAddress(reference);
    if (!watch) {
        Q_EMIT failed(QStringLiteral("the trailer reference is not a YouTube video"));
        return;
    }
    m_watchAddress = *watch;
    // A folder of its own, empty: nothing in the viewer's working folder is read.
    m_folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("orvane-trailer-XXXXXX")));
    if (!m_folder->isValid()) {
        m_folder.reset();
        Q_EMIT failed(QStringLiteral("no private folder for the trailer resolver"));
        return;
    }
    const auto known = extractorSupport().constFind(m_program);
    if (known != extractorSupport().constEnd()) {
        listStreams(*known);
        return;
    }
    startChild({QStringLiteral("--ignore-config"), QStringLiteral("--help")},
               [this](bool started, const QByteArray &out, const QString &error) {
                   // False means the program did not start at all. A help run that fails later
                   // arrives with empty output, which reads as no support, and the listing goes
                   // ahead without the option.
                   if (!started) {
                       m_folder.reset();
                       Q_EMIT failed(error);
                       return;
                   }
                   const bool supported = out.contains("--use-extractors");
                   extractorSupport().insert(m_program, supported);
                   listStreams(supported);
               });
}

void TrailerResolver::listStreams(bool useExtractors)
{
    startChild(arguments(m_watchAddress, useExtractors),
               [this](bool, const QByteArray &out, const QString &error) {
                   // Dropped before any signal: a slot may call resolve() again at once, and a
                   // later reset would delete the new run's folder.
                   m_folder.reset();
                   if (!error.isEmpty()) {
                       Q_EMIT failed(error);
                       return;
                   }
                   QString choiceError;
                   const QString url = chooseMuxed(out, &choiceError);
                   if (url.isEmpty())
                       Q_EMIT failed(choiceError);
                   else
                       Q_EMIT resolved(url);
               });
}

// Needs m_folder set and no child running. Calls done at most once, and not at all after close().
// Its first argument is false only if the program could not be started, its last is empty only on
// success.
void TrailerResolver::startChild(const QStringList &arguments,
                                 std::function<void(bool, const QByteArray &, const QString &)> done)
{
    // No parent: a QProcess destroyed while its child runs waits for it.
    auto *process = new QProcess();
    process->setProgram(m_program);
    process->setArguments(arguments);
    process->setWorkingDirectory(m_folder->path());
    // A child that asks a question reads end of file instead of waiting for an answer.
    process->setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so whatever the resolver starts (a downloader, a
    // converter) ends with it: see release().
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    // Shared because the handlers below outlive this function and must append to and read the same
    // buffers.
    auto out = std::make_shared<QByteArray>();
    auto err = std::make_shared<QByteArray>();
    // Gives up on a child that is still running. m_process is cleared before done runs, so done
    // may start the next child, and a second call for the same process finds the mismatch and
    // returns.
    const auto abandon = [this, process, done](const QString &why) {
        if (m_process != process)
            return;
        m_process = nullptr;
        release(process);
        done(true, {}, why);
    };
    connect(process, &QProcess::readyReadStandardOutput, this, [process, out, abandon] {
        out->append(process->readAllStandardOutput());
        // Checked as data arrives, so an endless answer is cut off early. The shift turns bytes
        // into megabytes: 8388608 would read as 8.
        if (out->size() > kOutputLimit)
            abandon(QStringLiteral("the resolver's answer passed %1 MB").arg(kOutputLimit >> 20));
    });
    connect(process, &QProcess::readyReadStandardError, this, [process, err] {
        err->append(process->readAllStandardError());
        // Only its last words are ever shown.
        if (err->size() > 64 * 1024)
            err->remove(0, err->size() - 4096);
    });
    // A child of the process, so release() can find it and it is deleted along with it.
    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, [this, abandon] {
        abandon(QStringLiteral("the resolver took longer than %1 s").arg(m_timeLimit.count() / 1000.0));
    });
    connect(process, &QProcess::finished, this, [this, process, out, err, done](int code, QProcess::ExitStatus status) {
        if (m_process != process)
            return;
        m_process = nullptr;
        // Collects what came in after the last ready signal, which is why the size is checked once
        // more below.
        out->append(process->readAllStandardOutput());
        err->append(process->readAllStandardError());
        release(process);
        if (out->size() > kOutputLimit) {
            done(true, {}, QStringLiteral("the resolver's answer passed %1 MB").arg(kOutputLimit >> 20));
            return;
        }
        if (status == QProcess::CrashExit || code != 0) {
            done(true, {}, QStringLiteral("the resolver failed (exit code %1): %2").arg(code).arg(firstLine(*err)));
            return;
        }
        done(true, *out, {});
    });
    // A program that fails to start emits no finished(), so this is the one place that case is
    // reported.
    connect(process, &QProcess::errorOccurred, this, [this, process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_process != process)
            return; // the others end in finished()
        m_process = nullptr;
        release(process);
        done(false, {}, QStringLiteral("the trailer resolver could not be started"));
    });
    // Set before start(), which may report a failure before it returns; the handler would
    // otherwise see a mismatch and drop it. The timer runs by then too, so release() can stop it.
    m_process = process;
    limit->start(m_timeLimit);
    process->start();
}

// Lets go of a process without waiting for it, killing it if it still runs. The caller has already
// cleared m_process.
void TrailerResolver::release(QProcess *process)
{
    // Must come before the deleteLater connection below, which it would otherwise remove. The
    // timer is a separate sender, so it is stopped on its own.
    process->disconnect();
    for (QTimer *timer : process->findChildren<QTimer *>())
        timer->stop();
    // Its finished() has already been sent or will not come. Deletion is deferred because this may
    // run inside one of the process's own signals.
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Reaped by Qt when it reports the end, on the event loop, never by waiting.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // The whole group: a child of the resolver would otherwise live on after
    // it, holding the output pipe and whatever it was fetching. The leader is
    // not reaped yet, so the group id cannot name anyone else's processes.
    if (const qint64 pid = process->processId(); pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    // Reaches the child itself even if it has not got as far as setpgid(), when no group with its
    // id exists yet.
    process->kill();
}

// Does nothing when idle, so it can be called repeatedly.
void TrailerResolver::close()
{
    m_folder.reset();
    if (QProcess *process = std::exchange(m_process, nullptr))
        release(process);
}

bool TrailerResolver::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 TrailerResolver::processId() const
{
    return m_process ? m_process->processId() : 0;
}

// Picks the format with the highest bitrate among those with picture, sound and a web address.
// Returns an empty string on failure, with the reason in error unless that is null.
QString TrailerResolver::chooseMuxed(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Text that does not parse gives a null document and ends here too.
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("the resolver's answer is not a JSON object");
        return {};
    }
    const QJsonObject root = document.object();
    QJsonArray formats = root.value(QLatin1String("formats")).toArray();
    // Some sources have a single format, described by the answer itself.
    if (formats.isEmpty() && root.contains(QLatin1String("url")))
        formats.append(root);
    QString best;
    // Below any missing rate, which counts as 0, so a format without bitrates can still be chosen.
    // The strict comparison keeps the first of equals: of 300, 700 and 700 the second entry wins.
    double bestRate = -1;
    for (const QJsonValue &value : std::as_const(formats)) {
        const QJsonObject format = value.toObject();
        const QString url = format.value(QLatin1String("url")).toString();
        if (!hasCodec(format.value(QLatin1String("vcodec"))) || !hasCodec(format.value(QLatin1String("acodec")))
            || !isWebAddress(url))
            continue;
        const double rate = bitrateOf(format);
        if (rate > bestRate) {
            bestRate = rate;
            best = url;
        }
    }
    if (best.isEmpty() && error)
        *error = QStringLiteral("no stream with both picture and sound");
    return best;
}

} // namespace orvane
