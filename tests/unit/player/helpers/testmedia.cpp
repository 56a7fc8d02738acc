#include "testmedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtDebug>

namespace orvane::test {

namespace {

// Test programs run in parallel make the same files: each writes its own
// scratch copies and the first finished file wins the rename.
QString scratch(const QString &name)
{
    return QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') + name;
}

QString finish(const QString &part, const QString &out)
{
    if (QFile::rename(part, out))
        return out;
    QFile::remove(part);
    return QFileInfo::exists(out) ? out : QString{};
}

bool runFfmpeg(const QStringList &args, const QString &output)
{
    if (QFileInfo::exists(output))
        return true;
    QProcess ffmpeg;
    QStringList full{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y")};
    full += args;
    ffmpeg.start(QStringLiteral("ffmpeg"), full);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        qWarning().noquote() << "ffmpeg failed for" << output << ffmpeg.readAllStandardError();
        return false;
    }
    return true;
}

QString writeSubtitles(const QString &name, const QString &text, int seconds)
{
    const QString path = TestMedia::directory() + QLatin1Char('/') + scratch(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(QStringLiteral("1\n00:00:00,000 --> 00:00:%1,000\n%2\n\n")
                   .arg(seconds, 2, 10, QLatin1Char('0'))
                   .arg(text)
                   .toUtf8());
    return path;
}

} // namespace

QString TestMedia::directory()
{
    const QString dir = QStringLiteral(ORVANE_BINARY_DIR "/test-media/player");
    QDir().mkpath(dir);
    return dir;
}

QString TestMedia::movie()
{
    const QString out = directory() + QStringLiteral("/movie.mkv");
    if (QFileInfo::exists(out))
        return out;
    const QString subs = writeSubtitles(QStringLiteral("movie.srt"), QStringLiteral("Hello there"), 6);
    const QString part = directory() + QLatin1Char('/') + scratch(QStringLiteral("movie.part.mkv"));
    const bool ok = runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc2=size=320x180:rate=25:duration=6"),
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=440:sample_rate=48000:duration=6"),
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=660:sample_rate=48000:duration=6"),
                               QStringLiteral("-i"), subs,
                               QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                               QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("2:a"),
                               QStringLiteral("-map"), QStringLiteral("3:s"),
                               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                               QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("25"),
                               QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                               QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                               QStringLiteral("64k"), QStringLiteral("-c:s"), QStringLiteral("srt"),
                               QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
                               QStringLiteral("-metadata:s:a:0"), QStringLiteral("title=English"),
                               QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=fra"),
                               QStringLiteral("-metadata:s:a:1"), QStringLiteral("title=French"),
                               QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"),
                               part},
                              out);
    return ok ? finish(part, out) : QString{};
}

QString TestMedia::colours()
{
    const QString out = directory() + QStringLiteral("/colours.mkv");
    if (QFileInfo::exists(out))
        return out;
    const QString subs = writeSubtitles(QStringLiteral("colours.srt"), QStringLiteral("WWWWWWWW"), 3);
    const QString part = directory() + QLatin1Char('/') + scratch(QStringLiteral("colours.part.mkv"));
    const bool ok = runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=blue:size=320x180:rate=25:duration=3,"
                                              "drawbox=x=0:y=0:w=320:h=90:color=red:t=fill"),
                               QStringLiteral("-i"), subs,
                               QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                               QStringLiteral("1:s"),
                               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                               QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("25"),
                               QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                               QStringLiteral("-c:s"), QStringLiteral("srt"), part},
                              out);
    return ok ? finish(part, out) : QString{};
}

QString TestMedia::film(int seconds)
{
    const QString out = directory() + QStringLiteral("/film-%1s.mkv").arg(seconds);
    if (QFileInfo::exists(out))
        return out;
    const QString part = directory() + QLatin1Char('/') + scratch(QStringLiteral("film-%1s.part.mkv").arg(seconds));
    const bool ok = runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=gray:size=64x36:rate=10:duration=%1").arg(seconds),
                               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                               QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("50"),
                               QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), part},
                              out);
    return ok ? finish(part, out) : QString{};
}

} // namespace orvane::test
