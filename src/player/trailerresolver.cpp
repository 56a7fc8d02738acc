#include "player/trailerresolver.h"

#include "core/util/appsettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include <utility>

namespace orvane {

namespace {

bool hasCodec(const QJsonValue &codec)
{
    const QString name = codec.toString();
    return !name.isEmpty() && name != QLatin1String("none");
}

double bitrateOf(const QJsonObject &format)
{
    if (format.value(QLatin1String("tbr")).isDouble())
        return format.value(QLatin1String("tbr")).toDouble();
    return format.value(QLatin1String("vbr")).toDouble() + format.value(QLatin1String("abr")).toDouble();
}

// The resolver's own complaint, kept short for the log.
QString firstLine(const QByteArray &text)
{
    const QString all = QString::fromUtf8(text).trimmed();
    return all.section(QLatin1Char('\n'), -1).left(200);
}

} // namespace

TrailerResolver::TrailerResolver(QString program, QObject *parent)
    : QObject(parent)
    , m_program(program.isEmpty() ? AppSettings::trailerResolver() : std::move(program))
{
}

TrailerResolver::~TrailerResolver()
{
    close();
}

bool TrailerResolver::isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QStringList TrailerResolver::arguments(const QString &reference)
{
    return {QStringLiteral("-J"), QStringLiteral("--no-playlist"), QStringLiteral("--socket-timeout"),
            QStringLiteral("15"), QStringLiteral("--"), reference};
}

void TrailerResolver::resolve(const QString &reference)
{
    if (m_process) {
        Q_EMIT failed(QStringLiteral("a resolution is already running"));
        return;
    }
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(arguments(reference));
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        finish(code, status == QProcess::CrashExit);
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // the others end in finished()
        QProcess *process = std::exchange(m_process, nullptr);
        process->deleteLater();
        Q_EMIT failed(QStringLiteral("the trailer resolver could not be started"));
    });
    m_process->start();
}

void TrailerResolver::finish(int exitCode, bool crashed)
{
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    process->deleteLater();
    const QByteArray out = process->readAllStandardOutput();
    const QByteArray err = process->readAllStandardError();
    if (crashed || exitCode != 0) {
        Q_EMIT failed(QStringLiteral("the resolver failed (exit code %1): %2").arg(exitCode).arg(firstLine(err)));
        return;
    }
    QString error;
    const QString url = chooseMuxed(out, &error);
    if (url.isEmpty())
        Q_EMIT failed(error);
    else
        Q_EMIT resolved(url);
}

void TrailerResolver::close()
{
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(2000); // reaps it: no zombie left behind
    }
    delete process;
}

bool TrailerResolver::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 TrailerResolver::processId() const
{
    return m_process ? m_process->processId() : 0;
}

QString TrailerResolver::chooseMuxed(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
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
