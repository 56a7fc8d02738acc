// Search across kinds on 200,000 movies, 100,000 series and 20,000 channels,
// beside the per-category search of the grids. Goals: the interface thread
// spends at most 8 ms per keystroke (99th percentile, its own CPU clock), and
// the search index costs at most 1.5 times the names' own bytes.
//
// A keystroke on the interface thread is everything from the new text to the
// results swapped into the three models: the query handed to the matching
// worker, the event loop waking for the answer, the models reset. Matching
// itself runs on the worker and is reported as the wall time until results.
//
//   build/bin/orvane-bench-search-all [movies=200000] [series=100000] [channels=20000] [rounds=5]

#include "core/search/searchbloc.h"
#include "core/state/cataloguelistmodel.h"
#include "ui/shell/browsefiltermodel.h"

#include "../common/measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using orvane::bench::threadCpuNs;

namespace {

// Names shaped like providers' lists: words, accents, punctuation, years.
const QStringList kWords{u"Spider-Man"_s, u"Télé"_s, u"News"_s, u"Orvane"_s, u"A&E"_s, u"Matrix"_s,
                         u"L'Été"_s, u"Love"_s, u"Story"_s, u"Night"_s, u"Return"_s, u"Ωmega"_s,
                         u"Crime"_s, u"Family"_s, u"Čapek"_s, u"Über"_s, u"Planet"_s, u"Dark"_s};

QString nameOf(int i, const QString &kind)
{
    return u"%1 %2 %3 %4 (%5)"_s.arg(kWords.at(i % kWords.size()), kWords.at((i / 7) % kWords.size()), kind)
        .arg(i + 1).arg(1970 + i % 55);
}

template <typename T>
QList<T> records(int n, const char *idKey, const QString &kind)
{
    QList<T> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(T::fromJson(QJsonObject{{u"name"_s, nameOf(i, kind)}, {QLatin1String(idKey), i + 1},
                                           {u"category_id"_s, QString::number(i % 40)}}));
    return out;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    const size_t at = std::min(values.size() - 1, size_t(double(values.size()) * p / 100.0));
    return values[at];
}

// Every prefix of each text, as typed one key at a time, then erased.
QStringList keystrokes()
{
    const QStringList texts{u"spiderman"_s, u"tele news"_s, u"a&e"_s, u"matrix 1999"_s, u"news orvane"_s,
                            u"ete"_s, u"omega"_s, u"zzz"_s, u"planet dark 12"_s};
    QStringList out;
    for (const QString &text : texts) {
        for (int i = 1; i <= text.size(); ++i)
            out << text.left(i);
        for (int i = text.size() - 1; i >= 0; --i)
            out << text.left(i);
    }
    return out;
}

template <typename T>
void reportIndex(const char *kind, const orvane::SearchCorpus<T> &corpus, qint64 *names, qint64 *index)
{
    const auto bytes = qint64(corpus.index.memoryBytes());
    std::printf("  %-8s %8d names %10lld name bytes %10lld index bytes  %.2fx\n", kind, corpus.index.size(),
                corpus.nameBytes, bytes, double(bytes) / double(std::max<qint64>(1, corpus.nameBytes)));
    *names += corpus.nameBytes;
    *index += bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int movies = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int series = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int channels = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;

    QElapsedTimer build;
    build.start();
    auto live = orvane::makeSearchCorpus(records<orvane::ChannelLive>(channels, "stream_id", u"Live"_s));
    auto vod = orvane::makeSearchCorpus(records<orvane::ChannelMovie>(movies, "stream_id", u"Movie"_s));
    auto shows = orvane::makeSearchCorpus(records<orvane::ChannelSerie>(series, "series_id", u"Series"_s));
    std::printf("records and search index built in %.0f ms (on workers, off the interface thread)\n",
                double(build.nsecsElapsed()) / 1e6);

    qint64 nameBytes = 0;
    qint64 indexBytes = 0;
    std::printf("search index memory:\n");
    reportIndex("live", *live, &nameBytes, &indexBytes);
    reportIndex("movies", *vod, &nameBytes, &indexBytes);
    reportIndex("series", *shows, &nameBytes, &indexBytes);
    const double ratio = double(indexBytes) / double(std::max<qint64>(1, nameBytes));
    std::printf("  %-8s %8d names %10lld name bytes %10lld index bytes  %.2fx (goal: at most 1.5x)\n", "all",
                channels + movies + series, nameBytes, indexBytes, ratio);
    // The grids' name index (lower-cased UTF-16 and a 64-bit start per name), for comparison.
    qint64 gridIndex = 0;
    const auto gridBytes = [&](const auto &corpus) {
        for (const auto &record : corpus->records)
            gridIndex += (orvane::searchName(record).size() + 1) * 2 + 8;
    };
    gridBytes(live);
    gridBytes(vod);
    gridBytes(shows);
    std::printf("  the grids' per-category name index for the same names: %lld bytes, %.2fx\n", gridIndex,
                double(gridIndex) / double(std::max<qint64>(1, nameBytes)));

    orvane::SearchBloc bloc(nullptr);
    bloc.showLists(live, vod, shows);
    const auto settle = [&] {
        while (bloc.searching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    settle();

    const QStringList keys = keystrokes();
    std::vector<double> cpuMs;
    std::vector<double> wallMs;
    std::vector<double> coldCpuMs;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &text : keys) {
            QElapsedTimer clock;
            clock.start();
            const qint64 cpu = threadCpuNs();
            bloc.setQuery(text);
            settle();
            const double spent = double(threadCpuNs() - cpu) / 1e6;
            cpuMs.push_back(spent);
            wallMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        // A whole text at once (pasted): no earlier results to narrow.
        for (const QString &text : {u"spider man"_s, u"love story 2000"_s, u"e"_s}) {
            bloc.setQuery(QString());
            settle();
            const qint64 cpu = threadCpuNs();
            bloc.setQuery(text);
            settle();
            coldCpuMs.push_back(double(threadCpuNs() - cpu) / 1e6);
        }
    }
    std::printf("\nsearch everything, %zu keystrokes (%d rounds of typing and erasing):\n", cpuMs.size(), rounds);
    std::printf("  interface thread CPU per keystroke: median %.3f ms, p99 %.3f ms, max %.3f ms (goal: p99 at most 8 ms)\n",
                percentile(cpuMs, 50), percentile(cpuMs, 99), percentile(cpuMs, 100));
    std::printf("  pasted whole texts: interface thread CPU max %.3f ms\n", percentile(coldCpuMs, 100));
    std::printf("  wall time until the results are in the models (matching on the worker): median %.1f ms, p99 %.1f ms\n",
                percentile(wallMs, 50), percentile(wallMs, 99));

    // The grids' search today: one category's list filtered on the interface
    // thread, the same keystrokes over the 200,000 movies as one category.
    QList<orvane::ChannelMovie> movieRecords = vod->records;
    orvane::ChannelMovieListModel source;
    source.setList(orvane::makeCatalogueList(std::move(movieRecords)));
    orvane::BrowseFilterModel filter;
    filter.setSourceModel(&source);
    std::vector<double> gridCpu;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &text : keys) {
            const qint64 cpu = threadCpuNs();
            filter.setQuery(text);
            gridCpu.push_back(double(threadCpuNs() - cpu) / 1e6);
        }
    }
    std::printf("\nper-category search of the grids (%d movies in one category, on the interface thread):\n", movies);
    std::printf("  interface thread CPU per keystroke: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                percentile(gridCpu, 50), percentile(gridCpu, 99), percentile(gridCpu, 100));

    const bool met = percentile(cpuMs, 99) <= 8.0 && ratio <= 1.5;
    std::printf("\ngoals %s\n", met ? "met" : "missed");
    return met ? 0 : 1;
}
