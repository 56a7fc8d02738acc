// orvane-bench-guide parse FILE [expat|qt|libxml2]
//   Reads an XMLTV file (gzip too, with expat) from disk in 64 KB pieces, as the network hands them
//   over, into the program's guide store (GuideBuilder, then the finished
//   Guide) and exits, so the whole process can be timed against
//   `xmllint --stream --noout FILE` and bench/guide/iterparse.py. "expat" is the
//   program's own reader (XmltvReader); "qt" (QXmlStreamReader) and "libxml2"
//   (its xmlTextReader) do the same work into the same store, for the choice of
//   the reader. Prints the programmes kept and the peak memory growth.
// orvane-bench-guide save FILE CACHE
//   The same with the program's reader, then writes the cache file.
// orvane-bench-guide store CACHE
//   Maps the cache as the program does at start, then asks now-and-next of
//   every channel and a three-hour window of every channel; prints each time.
// orvane-bench-guide ui-stall RUNS [CHANNELS DAYS] [gzip]
//   Downloads the guide from the provider simulator in its own process
//   (orvane-provider-sim --generate CHANNELS --generate-guide CHANNELS DAYS)
//   through GuideBloc, with a 1 ms precise timer on the UI thread: per run the
//   UI thread's own CPU time (CLOCK_THREAD_CPUTIME_ID) from refresh() to the
//   ready state, and the longest gap between the timer's ticks.
// orvane-bench-guide idle-gap
//   The same timer for 3 s with nothing else happening (five times): the
//   machine's own share of the gaps.
#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/guide/guidebloc.h"
#include "core/guide/guidestore.h"
#include "core/guide/xmltvreader.h"
#include "core/store/keyvaluestore.h"
#include "../common/measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#ifdef ORVANE_BENCH_LIBXML2
#include <libxml/xmlreader.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace orvane;
using orvane::bench::median;
using orvane::bench::threadCpuNs;

namespace {

constexpr qint64 kPiece = 64 * 1024;

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray wanted(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The same fields the program's reader takes, through QXmlStreamReader.
bool readWithQt(QFile &file, GuideBuilder &builder)
{
    QXmlStreamReader xml;
    // Qt reads no external entity; declared internal ones would be expanded.
    xml.setNamespaceProcessing(false);
    std::vector<char> piece(kPiece);
    QByteArray title, desc, category;
    int channel = -1;
    std::optional<qint64> start;
    qint64 stop = -1;
    int depth = 0;
    QByteArray *capture = nullptr;
    int captureDepth = 0;
    bool done = false;
    while (!done) {
        const qint64 got = file.read(piece.data(), kPiece);
        if (got > 0)
            xml.addData(QByteArray(piece.data(), got));
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (depth == 2 && xml.name() == u"programme") {
                    const QXmlStreamAttributes atts = xml.attributes();
                    const QByteArray id = atts.value(QLatin1String("channel")).toUtf8();
                    channel = builder.channelFor({id.constData(), size_t(id.size())});
                    start = parseXmltvTime(atts.value(QLatin1String("start")).toLatin1().toStdString(), {});
                    const std::optional<qint64> s = parseXmltvTime(atts.value(QLatin1String("stop")).toLatin1().toStdString(), {});
                    stop = s ? *s : -1;
                    title.clear();
                    desc.clear();
                    category.clear();
                } else if (depth == 3 && !capture) {
                    if (xml.name() == u"title" && title.isEmpty())
                        capture = &title;
                    else if (xml.name() == u"desc" && desc.isEmpty())
                        capture = &desc;
                    else if (xml.name() == u"category" && category.isEmpty())
                        capture = &category;
                    captureDepth = depth;
                }
            } else if (token == QXmlStreamReader::Characters) {
                if (capture)
                    *capture += xml.text().toUtf8();
            } else if (token == QXmlStreamReader::EndElement) {
                if (capture && depth == captureDepth)
                    capture = nullptr;
                if (depth == 2 && xml.name() == u"programme" && start)
                    builder.add(channel, *start, stop, {title.constData(), size_t(title.size())},
                                {desc.constData(), size_t(desc.size())},
                                {category.constData(), size_t(category.size())});
                --depth;
            }
        }
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            std::fprintf(stderr, "qt: %s\n", qPrintable(xml.errorString()));
            return false;
        }
        done = got <= 0;
    }
    return true;
}

#ifdef ORVANE_BENCH_LIBXML2
int readFromFile(void *context, char *buffer, int len)
{
    return int(static_cast<QFile *>(context)->read(buffer, std::min<qint64>(len, kPiece)));
}

// The same through libxml2's streaming reader, without DTD, network or entity substitution.
bool readWithLibxml2(QFile &file, GuideBuilder &builder)
{
    xmlTextReaderPtr reader = xmlReaderForIO(readFromFile, nullptr, &file, nullptr, nullptr,
                                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!reader)
        return false;
    std::string title, desc, category;
    int channel = -1;
    std::optional<qint64> start;
    qint64 stop = -1;
    std::string *capture = nullptr;
    int captureDepth = 0;
    int result = 0;
    while ((result = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        const int depth = xmlTextReaderDepth(reader);
        if (type == XML_READER_TYPE_ELEMENT) {
            const auto *name = reinterpret_cast<const char *>(xmlTextReaderConstLocalName(reader));
            if (depth == 1 && std::strcmp(name, "programme") == 0) {
                const auto attr = [&](const char *n) {
                    xmlChar *v = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar *>(n));
                    std::string out = v ? reinterpret_cast<const char *>(v) : "";
                    xmlFree(v);
                    return out;
                };
                channel = builder.channelFor(attr("channel"));
                start = parseXmltvTime(attr("start"), {});
                const std::optional<qint64> s = parseXmltvTime(attr("stop"), {});
                stop = s ? *s : -1;
                title.clear();
                desc.clear();
                category.clear();
                if (xmlTextReaderIsEmptyElement(reader) && start)
                    builder.add(channel, *start, stop, {}, {}, {});
            } else if (depth == 2 && !capture && !xmlTextReaderIsEmptyElement(reader)) {
                if (std::strcmp(name, "title") == 0 && title.empty())
                    capture = &title;
                else if (std::strcmp(name, "desc") == 0 && desc.empty())
                    capture = &desc;
                else if (std::strcmp(name, "category") == 0 && category.empty())
                    capture = &category;
                captureDepth = depth;
            }
        } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) {
            if (capture)
                *capture += reinterpret_cast<const char *>(xmlTextReaderConstValue(reader));
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (capture && depth == captureDepth)
                capture = nullptr;
            if (depth == 1 && start)
                builder.add(channel, *start, stop, title, desc, category);
        }
    }
    xmlFreeTextReader(reader);
    return result == 0;
}

#endif

std::shared_ptr<const Guide> parseFile(const QString &path, const QString &readerName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return nullptr;
    }
    const qint64 before = statusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    GuideBuilder builder;
    bool ok = true;
    // Room from the file's size, as the program's reader takes it from an
    // answer's announced length.
    if (readerName != u"expat")
        builder.reserveFor(file.size());
    if (readerName == u"qt") {
        ok = readWithQt(file, builder);
    } else if (readerName == u"libxml2") {
#ifdef ORVANE_BENCH_LIBXML2
        ok = readWithLibxml2(file, builder);
#else
        std::fprintf(stderr, "built without libxml2\n");
        ok = false;
#endif
    } else {
        XmltvReader reader(&builder);
        reader.setExpectedSize(file.size());
        std::vector<char> piece(kPiece);
        qint64 got = 0;
        while ((got = file.read(piece.data(), kPiece)) > 0 && reader.feed(piece.data(), got)) {
        }
        ok = reader.finish() == XmltvReader::Outcome::Complete;
        if (!ok)
            std::fprintf(stderr, "expat: %s\n", qPrintable(reader.problem()));
    }
    const qint64 readMs = timer.elapsed();
    const qint64 programmes = builder.programmeCount();
    std::shared_ptr<const Guide> guide = Guide::fromBlock(builder.finish(0, 0));
    if (!ok || !guide)
        return nullptr;
    std::printf("%lld programmes read, %lld kept on %d channels; guide %.1f MB; read %lld ms, built %lld ms; "
                "peak memory growth %.1f MB\n",
                static_cast<long long>(programmes), static_cast<long long>(guide->programmeCount()),
                guide->channelCount(), double(guide->byteSize()) / 1e6, static_cast<long long>(readMs),
                static_cast<long long>(timer.elapsed() - readMs), double(statusKb("VmHWM:") - before) / 1024.0);
    return guide;
}

int store(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    const std::shared_ptr<const Guide> guide = Guide::load(path, &error);
    if (!guide) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 loadNs = timer.nsecsElapsed();
    // Now: the middle of the guide.
    const qint64 now = (guide->firstStart() + guide->lastStop()) / 2;
    timer.restart();
    qsizetype found = 0;
    for (int c = 0; c < guide->channelCount(); ++c) {
        const Guide::Entry *e = guide->firstNotEndedAt(c, now);
        if (e) {
            found += guide->programme(*e).title.isEmpty() ? 0 : 1;
            if (e + 1 < guide->programmesOf(c).data() + guide->programmesOf(c).size())
                found += guide->programme(*(e + 1)).title.isEmpty() ? 0 : 1;
        }
    }
    const qint64 nowNextNs = timer.nsecsElapsed();
    timer.restart();
    qsizetype windows = 0;
    for (int c = 0; c < guide->channelCount(); ++c)
        windows += qsizetype(guide->between(c, now, now + 3 * 3600).size());
    const qint64 windowNs = timer.nsecsElapsed();
    std::printf("mapped and checked in %.2f ms (%.1f MB, %lld programmes, %d channels); now and next of every "
                "channel %.2f ms (%lld texts); a 3 h window of every channel %.3f ms (%lld programmes)\n",
                double(loadNs) / 1e6, double(guide->byteSize()) / 1e6, static_cast<long long>(guide->programmeCount()),
                guide->channelCount(), double(nowNextNs) / 1e6, static_cast<long long>(found),
                double(windowNs) / 1e6, static_cast<long long>(windows));
    return 0;
}

int uiStall(int runs, int channels, int days, bool gzip)
{
    QTemporaryDir dir;
    KeyValueStore::setDirectory(dir.path());
    QProcess provider;
    QStringList args{QStringLiteral("--generate"), QString::number(channels), QStringLiteral("--generate-guide"),
                     QString::number(channels), QString::number(days)};
    if (gzip)
        args << QStringLiteral("--guide-gzip") << QStringLiteral("file");
    if (bench::startProvider(provider, args).isEmpty())
        return 2;
    IpTvApi api;
    GuideBloc bloc(&api, dir.path());
    // One download from refresh() to the end of the update; with a 1 ms
    // precise timer ticking on the UI thread, the longest gap between ticks.
    const auto loadOnce = [&](bool withTimer, double *cpuMs, double *gapMs, double *wallMs) {
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        QElapsedTimer load, tick;
        qint64 longest = 0;
        QTimer timer;
        timer.setInterval(1);
        timer.setTimerType(Qt::PreciseTimer);
        qint64 longestAt = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (tick.nsecsElapsed() > longest) {
                longest = tick.nsecsElapsed();
                longestAt = load.elapsed();
            }
            tick.restart();
        });
        QEventLoop loop;
        qint64 cpuEnd = 0;
        const auto connection = QObject::connect(&bloc, &GuideBloc::stateChanged, &loop, [&] {
            if (!bloc.updating()) {
                cpuEnd = threadCpuNs();
                loop.quit();
            }
        });
        if (withTimer) {
            timer.start();
            tick.start();
        }
        load.start();
        const qint64 cpuStart = threadCpuNs();
        bloc.refresh();
        loop.exec();
        QObject::disconnect(connection);
        if (withTimer)
            longest = std::max(longest, tick.nsecsElapsed());
        *cpuMs = double(cpuEnd - cpuStart) / 1e6;
        *gapMs = double(longest) / 1e6;
        *wallMs = double(load.nsecsElapsed()) / 1e6;
        if (withTimer && qEnvironmentVariableIsSet("ORVANE_BENCH_VERBOSE"))
            std::fprintf(stderr, "longest gap ended %lld ms after the request\n", static_cast<long long>(longestAt));
    };
    // The simulator makes its guide on the first request.
    double cpu = 0, gap = 0, wall = 0, cpuTimed = 0, wallTimed = 0;
    loadOnce(false, &cpu, &gap, &wall);
    std::vector<double> cpus, gaps;
    for (int run = 0; run < runs; ++run) {
        // The timer's own ticks (about 1000 a second, each some microseconds of
        // UI-thread work) would count against the download, so the CPU time
        // comes from a download without it, the gap from one with it.
        loadOnce(false, &cpu, &gap, &wall);
        loadOnce(true, &cpuTimed, &gap, &wallTimed);
        cpus.push_back(cpu);
        gaps.push_back(gap);
        std::printf("ui-thread-cpu-ms %.1f longest-gap-ms %.1f (state %d, %lld programmes, %lld bytes; downloads of "
                    "%.0f and %.0f ms; %.1f ms UI-thread CPU with the timer)\n",
                    cpu, gap, int(bloc.state()),
                    static_cast<long long>(bloc.guide() ? bloc.guide()->programmeCount() : 0),
                    static_cast<long long>(bloc.receivedBytes()), wall, wallTimed, cpuTimed);
        std::fflush(stdout);
    }
    std::printf("median ui-thread-cpu-ms %.1f longest-gap-ms %.1f\n", median(cpus), median(gaps));
    provider.kill();
    provider.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // The reading and the store need no application object: the process
    // times the guide, not Qt's start.
    if (args.size() >= 3 && args.at(1) == u"parse")
        return parseFile(args.at(2), args.value(3, QStringLiteral("expat"))) ? 0 : 1;
    if (args.size() == 4 && args.at(1) == u"save") {
        const auto guide = parseFile(args.at(2), QStringLiteral("expat"));
        return guide && guide->save(args.at(3)) ? 0 : 1;
    }
    if (args.size() == 3 && args.at(1) == u"store")
        return store(args.at(2));
    QCoreApplication app(argc, argv);
    if (args.size() >= 2 && args.at(1) == u"idle-gap") {
        // The same timer with nothing else happening, for the machine's own share.
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer tick, all;
            qint64 longest = 0;
            QTimer timer;
            timer.setInterval(1);
            timer.setTimerType(Qt::PreciseTimer);
            QObject::connect(&timer, &QTimer::timeout, [&] {
                longest = std::max(longest, tick.nsecsElapsed());
                tick.restart();
            });
            QEventLoop loop;
            QTimer::singleShot(3000, &loop, &QEventLoop::quit);
            timer.start();
            tick.start();
            loop.exec();
            std::printf("idle longest-gap-ms %.1f\n", double(longest) / 1e6);
        }
        return 0;
    }
    if (args.size() >= 3 && args.at(1) == u"ui-stall")
        return uiStall(args.at(2).toInt(), args.size() > 4 ? args.at(3).toInt() : 2000,
                       args.size() > 4 ? args.at(4).toInt() : 7, args.contains(QStringLiteral("gzip")));
    std::fprintf(stderr, "usage: %s parse FILE [expat|qt|libxml2] | save FILE CACHE | store CACHE | "
                         "ui-stall RUNS [CHANNELS DAYS] [gzip] | idle-gap\n",
                 argv[0]);
    return 2;
}
