// Usage: orvane-bench-lineup [movies] [categories] [hidden categories]
//        (default 200000 1000 500)
// Prints the median time of: the lineup's pass over the list (worker), the
// copy of the rows kept (worker), the interface thread's swap of the result,
// and the category grid's pass.
#include "core/lineup/lineuplist.h"
#include "core/lineup/lineupstore.h"
#include "core/state/cataloguelistmodel.h"
#include "core/store/keyvaluestore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace orvane;

namespace {

// Sorts the separately timed runs and returns the middle one, in milliseconds: index 4 of 9 runs,
// index 2 of 5. `runs` must be at least 1.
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
    const int movies = argc > 1 ? std::max(1, atoi(argv[1])) : 200000;
    const int categories = argc > 2 ? std::max(1, atoi(argv[2])) : 1000;
    // Capped at the number of categories; a negative or unreadable argument gives 0, which hides
    // none.
    const int hidden = argc > 3 ? std::clamp(atoi(argv[3]), 0, categories) : 500;
    QTemporaryDir dir;
    KeyValueStore::setDirectory(dir.path());

    // The answers as a provider sends them, ids as numbers and as texts.
    QByteArray body = "[";
    // Odd rows carry the category id as text, even rows as a number: row 1 has "1", row 2 has 2.
    // With an even number of categories, a given category therefore keeps one form throughout;
    // with an odd number, it appears in both.
    for (int i = 0; i < movies; ++i) {
        const int category = i % categories;
        body += QStringLiteral("%1{\"num\":%2,\"name\":\"Movie %2\",\"stream_id\":%3,\"stream_icon\":\"http://img.example/p/%2.jpg\","
                               "\"rating\":\"7.1\",\"category_id\":%4,\"container_extension\":\"mkv\"}")
                    .arg(i ? "," : "")
                    .arg(i)
                    .arg(100000 + i)
                    .arg(i % 2 ? QStringLiteral("\"%1\"").arg(category) : QString::number(category))
                    .toUtf8();
    }
    body += "]";
    QList<ChannelMovie> records;
    QString error;
    if (!ChannelMovie::readList(body, records, &error)) {
        std::fprintf(stderr, "could not read the list: %s\n", qPrintable(error));
        return 1;
    }
    // The records are moved, not copied, so `records` must not be used after this; the passes
    // below read them through `list`.
    const auto list = makeCatalogueList(std::move(records));
    QList<CategoryModel> categoryRecords;
    for (int c = 0; c < categories; ++c)
        categoryRecords.append(CategoryModel::fromJson(
            {{QStringLiteral("category_id"), QString::number(c)}, {QStringLiteral("category_name"), QStringLiteral("AR - %1").arg(c)}}));

    LineupStore store(KeyValueStore::open(QStringLiteral("lineup")));
    store.setAccountId(QStringLiteral("bench"));
    QStringList ids;
    QStringList names;
    for (int c = 0; c < hidden; ++c) {
        // Takes every second id, wrapping at the end. The default 500 of 1000 gives 0, 2, up to
        // 998. Beyond half of an even count ids repeat: 6 of 10 gives 0, 2, 4, 6, 8, 0.
        ids << QString::number(c * 2 % categories);
        names << QStringLiteral("AR - %1").arg(c);
    }
    // Has to come before the rules are fetched, as the same reference serves all the passes below.
    store.hideCategories(TypeCategory::Movies, ids, names);
    const LineupRules &rules = *store.rules();

    std::vector<int> rows;
    const double pass = medianMs(9, [&] {
        rows = lineupContentRows(rules, TypeCategory::Movies, list->records, LineupScope::Everywhere, false);
    });
    std::shared_ptr<const CatalogueList<ChannelMovie>> kept;
    // Needs the rows left by the last lineup run, so it must stay ahead of the category pass,
    // which overwrites them. From the second run on, the time includes letting go of the previous
    // result.
    const double copy = medianMs(5, [&] { kept = pickRows(list, rows); });
    ChannelMovieListModel model;
    // Alternates between the short and the full list so that each call brings a real change of
    // list; half of the pair's time is one swap.
    const double swap = medianMs(9, [&] {
        model.setList(kept);
        model.setList(list);
    }) / 2;
    const double categoryPass = medianMs(9, [&] {
        rows = lineupCategoryRows(rules, TypeCategory::Movies, categoryRecords);
    });
    // Only film categories were hidden, so asking for the Live kind measures the pass when no rule
    // applies. The records are the same films, which keeps the list length equal.
    const double untouched = medianMs(9, [&] {
        (void)lineupContentRows(rules, TypeCategory::Live, list->records, LineupScope::Everywhere, false);
    });

    // The count comes from `kept`, because `rows` holds category rows by now.
    std::printf("movies %d, categories %d, hidden %d: %lld rows kept\n", movies, categories, hidden,
                static_cast<long long>(kept->records.size()));
    std::printf("lineup pass (worker):            %8.2f ms\n", pass);
    std::printf("copy of the kept rows (worker):  %8.2f ms\n", copy);
    std::printf("swap on the interface thread:    %8.2f ms   (goal: at most 2 ms)\n", swap);
    std::printf("category grid pass:              %8.2f ms\n", categoryPass);
    std::printf("pass with no rule of its kind:   %8.2f ms\n", untouched);
    return 0;
}
