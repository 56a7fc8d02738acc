// Filtering 200,000 titles on one keystroke: the goal is at most 3 ms (median).
// Measures the name scan alone and the whole keystroke through the screen's
// filter model (new rows and the model reset a view reacts to), over a list
// model holding the records with the name index built beside them.
//
//   build/bin/orvane-bench-browse-filter [names=200000] [runs=41]

#include "core/state/cataloguelistmodel.h"
#include "ui/shell/browsefiltermodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Titles shaped like a provider's (and the simulator's generated catalogue).
QString title(int i)
{
    return u"Movie %1%2 (%3)"_s.arg(i + 1).arg(i % 5 == 0 ? u" été"_s : QString()).arg(1980 + i % 45);
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double medianMs(int runs, const std::function<void()> &step)
{
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        step();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 41;

    QList<orvane::ChannelMovie> records;
    records.reserve(n);
    for (int i = 0; i < n; ++i)
        records.append(orvane::ChannelMovie::fromJson(QJsonObject{{u"name"_s, title(i)}}));
    QElapsedTimer build;
    build.start();
    auto list = orvane::makeCatalogueList(std::move(records));
    std::printf("names %d, list and name index built in %.1f ms (on the decoding worker)\n", n,
                double(build.nsecsElapsed()) / 1e6);
    const orvane::NameIndex &index = list->names;
    orvane::ChannelMovieListModel source;
    source.setList(list);

    orvane::BrowseFilterModel filter;
    filter.setSourceModel(&source);

    const QString queries[] = {u"m"_s, u"mo"_s, u"movie"_s, u"movie 1"_s, u"MOVIE 19999"_s, u" "_s,
                               u"été"_s, u"(2001)"_s, u"matrix"_s, u"9 ("_s, u"ie 2"_s, u"é"_s};
    std::printf("%-14s %9s %10s %14s %18s\n", "query", "rows", "scan ms", "keystroke ms", "keystroke CPU ms");
    double worst = 0;
    for (const QString &query : queries) {
        const QString lowered = query.toLower();
        std::vector<int> rows;
        const double scan = medianMs(runs, [&] { rows = index.match(lowered); });
        // A keystroke: the query changes and the model publishes its rows.
        // Wall time, and this thread's CPU time (steady when other processes
        // compete for the cores).
        std::vector<double> times;
        std::vector<double> cpuTimes;
        for (int r = 0; r < runs; ++r) {
            filter.setQuery(QString());
            QElapsedTimer clock;
            const double cpu = threadCpuMs();
            clock.start();
            filter.setQuery(query);
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            cpuTimes.push_back(threadCpuMs() - cpu);
        }
        std::sort(times.begin(), times.end());
        std::sort(cpuTimes.begin(), cpuTimes.end());
        const double keystroke = times[times.size() / 2];
        const double keystrokeCpu = cpuTimes[cpuTimes.size() / 2];
        worst = std::max(worst, keystroke);
        std::printf("%-14s %9zu %10.2f %14.2f %18.2f\n", qPrintable(u"\""_s + query + u"\""_s), rows.size(),
                    scan, keystroke, keystrokeCpu);
    }
    std::printf("worst median keystroke %.2f ms (goal: at most 3 ms)\n", worst);
    return worst <= 3.0 ? 0 : 1;
}
