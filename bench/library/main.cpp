// Usage: orvane-bench-library [entries per list]   (default 1000)
// Prints the median UI-thread time of a favourite toggle, a watch-progress
// save and the file update that follows, with lists of that length.
#include "core/api/localeapi.h"
#include "core/library/favoritelocale.h"
#include "core/library/watchinglocale.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "core/store/keyvaluestore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace orvane;

namespace {

// Runs the step `runs` times, timing each run on its own in milliseconds, and takes the middle of
// the sorted times, so one slow run does not shift the result. With 51 runs that is index 25, with
// 25 times on either side. `runs` must be at least 1, as an empty list has no middle.
double medianMs(int runs, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument ends up as 1 entry, not as
    // the default.
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    // Set before the first container is opened, so that the benchmark's data goes to a directory
    // that is deleted on exit.
    KeyValueStore::setDirectory(dir.path());
    const QJsonObject answer{{QStringLiteral("user_info"), QJsonObject{{QStringLiteral("username"), QStringLiteral("bench")}}},
                             {QStringLiteral("server_info"), QJsonObject{}}};
    LocaleApi().saveUser(*UserModel::fromJson(answer, QStringLiteral("http://h"), QString()));
    KeyValueStore *favorites = KeyValueStore::open(QStringLiteral("favorites"));

    FavoriteLocale favLocale;
    FavoritesCubit fav(&favLocale);
    WatchingLocale watchLocale;
    WatchingCubit watching(&watchLocale);
    for (int i = 0; i < n; ++i) {
        QJsonObject movie{{QStringLiteral("num"), i}, {QStringLiteral("name"), QStringLiteral("Movie %1").arg(i)},
                          {QStringLiteral("stream_id"), 100000 + i},
                          {QStringLiteral("stream_icon"), QStringLiteral("http://img.example/p/%1.jpg").arg(i)},
                          {QStringLiteral("rating"), QStringLiteral("7.1")}, {QStringLiteral("container_extension"), QStringLiteral("mkv")}};
        fav.addMovie(ChannelMovie::fromJson(movie), true);
        watching.addMovie(WatchingModel{QString::number(i), QStringLiteral("http://img.example/p/%1.jpg").arg(i),
                                        QStringLiteral("Movie %1").arg(i), 754, 5400,
                                        QStringLiteral("http://h:8080/movie/bench/pw/%1.mkv").arg(i)});
    }
    // Writes out what the filling left pending, so the timings below do not start with that
    // backlog.
    favorites->flush();

    // The ids filled in above start at 100000, so id 1 never matches one of them.
    const ChannelMovie extra = ChannelMovie::fromJson({{QStringLiteral("stream_id"), 1}, {QStringLiteral("name"), QStringLiteral("X")}});
    // Each run adds and removes the same film, so the list is back at n entries before the next
    // run; half of the pair's time is one toggle.
    const double toggle = medianMs(51, [&] {
        fav.addMovie(extra, true);
        fav.addMovie(extra, false);
    }) / 2;
    // With 8 or more entries, id "7" is already among those added above.
    const double progress = medianMs(51, [&] {
        watching.addMovie(WatchingModel{QStringLiteral("7"), {}, QStringLiteral("Movie 7"), 900, 5400, QStringLiteral("s")});
    });
    const double fileUpdate = medianMs(21, [&] {
        favorites->write(QStringLiteral("touch"), 1);
        favorites->flush();
    });
    std::printf("entries per list: %d\nfavourite toggle: %.3f ms\nwatch-progress save: %.3f ms\n"
                "file update of the container (%lld bytes): %.3f ms\n",
                n, toggle, progress, static_cast<long long>(QFileInfo(favorites->filePath()).size()), fileUpdate);
    return 0;
}
