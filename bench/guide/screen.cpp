// The guide on screen, in the application window over the real holders, with
// the provider simulator in a process of its own serving a generated catalogue
// (2,000 live channels in ten categories of 200) and its guide (2,000 channels
// × 7 days). Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1.
//
// orvane-bench-guide-screen now-next [RUNS=7] [CATEGORY=1]
//   A first start downloads the guide into a fresh data folder (guide.cache);
//   then RUNS starts, each a process of its own over that folder, as a viewer
//   starting the program again: the live channels screen of CATEGORY opens,
//   the first channel is picked as soon as the channels are there (the list
//   of rows beside the preview), and the time from the list's first presented
//   frame with rows to the first presented frame in which a row's "nowLine"
//   shows is measured. Also printed: when the list and the cached guide were
//   ready, counted from the screen's opening.
// orvane-bench-guide-screen paging [ROUNDS=5] [SECONDS=4]
//   The guide screen over all 2,000 channels (cached guide, as above), frames
//   asked for without pause so that an interval is one frame's work. ROUNDS
//   times, alternating: SECONDS at rest (no input: the same picture redrawn)
//   and SECONDS paging, the controller's page(pageRows) every 100 ms (as Page
//   Down does; at the last row the direction turns). Reports per phase the
//   presented frame intervals' median and 99th percentile, and the medians of
//   the rounds with the ratio paging/rest of the 99th percentiles.

#include "core/guide/guidebloc.h"
#include "core/state/authbloc.h"
#include "support/appwindow.h"
#include "../common/measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;
using orvane::GuideBloc;
using orvane::bench::median;

namespace {

constexpr int kChannels = 2000;
constexpr int kDays = 7;

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// A shown item named `name` under `in` (the item's own visibility counts its parents').
QQuickItem *shownItem(QQuickItem *in, const QString &name)
{
    if (!in || !in->isVisible())
        return nullptr;
    if (in->objectName() == name)
        return in;
    for (QQuickItem *child : in->childItems())
        if (QQuickItem *found = shownItem(child, name))
            return found;
    return nullptr;
}

// The window over the data folder, signed in on the simulator at `base`.
bool openSignedIn(orvane::testing::AppWindow &ui, const QString &folder, const QUrl &base)
{
    if (!ui.open(folder, base))
        return false;
    ui.app()->authBloc()->setSuccessDelay(std::chrono::milliseconds(0));
    ui.app()->authBloc()->getUser();
    return waitFor([&] { return ui.app()->authBloc()->signedIn(); }, 10000);
}

bool pushScreen(orvane::testing::AppWindow &ui, const QString &qml, const QString &properties, const QString &name)
{
    ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Live/%1\", %2)"_s.arg(qml, properties));
    return waitFor([&] { return ui.screenName() == name; }, 10000);
}

// One start over the data folder: prints "result ROWS_TO_NOW LIST_AT GUIDE_AT" (ms).
int childNowNext(const QString &folder, const QUrl &base, const QString &category, bool prepare)
{
    orvane::testing::AppWindow ui;
    if (!openSignedIn(ui, folder, base)) {
        std::fprintf(stderr, "window or sign-in failed\n");
        return 3;
    }
    QQuickWindow *window = ui.window();
    GuideBloc *guide = ui.app()->guideBloc();
    QElapsedTimer clock;
    std::atomic<QQuickItem *> list{nullptr};
    // Decided while the interface thread waits for the scene graph to take
    // the frame; counted when that frame is presented.
    std::atomic_bool frameHasRows{false}, frameHasNow{false};
    std::atomic<qint64> rowsAt{-1}, nowAt{-1};
    qint64 guideAt = -1;
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] {
        QQuickItem *l = list.load();
        if (!l || !l->isVisible())
            return;
        auto *content = l->property("contentItem").value<QQuickItem *>();
        bool rows = false;
        for (QQuickItem *child : content ? content->childItems() : QList<QQuickItem *>{})
            rows = rows || (child->isVisible() && child->objectName() == u"channelCard"_s);
        frameHasRows = rows;
        QQuickItem *now = rows ? shownItem(content, u"nowLine"_s) : nullptr;
        frameHasNow = now && !now->property("text").toString().isEmpty();
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        qint64 none = -1;
        if (frameHasRows)
            rowsAt.compare_exchange_strong(none, clock.nsecsElapsed());
        none = -1;
        if (frameHasNow)
            nowAt.compare_exchange_strong(none, clock.nsecsElapsed());
    }, Qt::DirectConnection);
    QObject::connect(guide, &GuideBloc::stateChanged, guide, [&] {
        if (guide->state() == GuideBloc::GuideReady && guideAt < 0)
            guideAt = clock.nsecsElapsed();
    });

    clock.start();
    if (!pushScreen(ui, u"LiveChannelsScreen.qml"_s, u"{ categoryId: \"%1\" }"_s.arg(category), u"LiveChannelsScreen"_s))
        return 4;
    QQuickItem *screen = ui.current();
    auto *controller = screen->property("controller").value<QObject *>();
    list = screen->findChild<QQuickItem *>(u"channelList"_s);
    auto *shown = controller ? controller->property("shownChannels").value<QObject *>() : nullptr;
    if (!list || !shown) {
        std::fprintf(stderr, "no channel list\n");
        return 4;
    }
    // The first channel is picked as soon as there is one.
    if (!waitFor([&] { return shown->property("count").toInt() > 0; }, 30000)) {
        std::fprintf(stderr, "no channels\n");
        return 5;
    }
    QMetaObject::invokeMethod(controller, "activate", Q_ARG(int, 0));
    if (prepare) {
        // The first start: the whole guide downloaded and its cache saved.
        if (!waitFor([&] { return guide->state() == GuideBloc::GuideReady && !guide->updating(); }, 600000)
            || !QFile::exists(guide->cachePath())) {
            std::fprintf(stderr, "the guide was not downloaded (state %d)\n", int(guide->state()));
            return 6;
        }
        std::printf("guide cache %.1f MB\n", double(QFile(guide->cachePath()).size()) / 1e6);
    }
    if (!waitFor([&] { return nowAt >= 0; }, 30000)) {
        std::fprintf(stderr, "no now line shown (rows shown: %s, guide state %d)\n", rowsAt >= 0 ? "yes" : "no",
                     int(guide->state()));
        return 7;
    }
    if (guide->updating())
        std::fprintf(stderr, "note: the guide was downloaded again (cache not used)\n");
    std::printf("result %.1f %.1f %.1f\n", double(nowAt - rowsAt) / 1e6, double(rowsAt) / 1e6,
                double(guideAt) / 1e6);
    std::fflush(stdout);
    QMetaObject::invokeMethod(controller, "close");
    ui.close();
    return 0;
}

int childPaging(const QString &folder, const QUrl &base, int rounds, int seconds)
{
    orvane::testing::AppWindow ui;
    if (!openSignedIn(ui, folder, base))
        return 3;
    QQuickWindow *window = ui.window();
    GuideBloc *guide = ui.app()->guideBloc();
    if (!pushScreen(ui, u"GuideScreen.qml"_s, u"{ categoryId: \"all\" }"_s, u"GuideScreen"_s))
        return 4;
    QQuickItem *screen = ui.current();
    auto *controller = screen->property("controller").value<QObject *>();
    QQuickItem *grid = screen->findChild<QQuickItem *>(u"guideGrid"_s);
    if (!controller || !grid)
        return 4;
    auto *channels = controller->property("channels").value<QObject *>();
    if (!waitFor([&] { return guide->state() == GuideBloc::GuideReady && channels->property("count").toInt() > 0; },
                 60000)) {
        std::fprintf(stderr, "no guide or no channels\n");
        return 5;
    }
    if (guide->updating())
        std::fprintf(stderr, "note: the guide is being downloaded again (cache not used)\n");
    const int rows = channels->property("count").toInt();
    const int pageRows = grid->property("pageRows").toInt();
    std::printf("rows %d, page of %d rows\n", rows, pageRows);

    QElapsedTimer clock;
    clock.start();
    QMutex lock;
    qint64 last = -1;
    std::vector<double> intervals;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const qint64 now = clock.nsecsElapsed();
        QMutexLocker locker(&lock);
        if (last >= 0)
            intervals.push_back(double(now - last) / 1e6);
        last = now;
    }, Qt::DirectConnection);
    // Frames without pause, at rest as while paging.
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [window] { window->update(); });
    int direction = 1;
    QTimer pager;
    pager.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pager, &QTimer::timeout, [&] {
        bool moved = false;
        QMetaObject::invokeMethod(controller, "page", Q_RETURN_ARG(bool, moved), Q_ARG(int, direction * pageRows));
        if (!moved) {
            direction = -direction;
            QMetaObject::invokeMethod(controller, "page", Q_RETURN_ARG(bool, moved), Q_ARG(int, direction * pageRows));
        }
    });
    double phaseCpuPer100Ms = 0;
    const auto phase = [&](bool paging) {
        {
            QMutexLocker locker(&lock);
            intervals.clear();
            last = -1;
        }
        const qint64 cpuBefore = orvane::bench::threadCpuNs();
        if (paging)
            pager.start(100);
        waitFor([] { return false; }, seconds * 1000); // the phase's events, for its length
        pager.stop();
        // The interface thread's own work per 100 ms: where the rows are built.
        phaseCpuPer100Ms = double(orvane::bench::threadCpuNs() - cpuBefore) / 1e6 / (seconds * 10.0);
        QMutexLocker locker(&lock);
        return intervals;
    };
    window->update();
    phase(false); // warm-up: shaders, glyphs, the first pages' rows
    std::vector<double> restP50, restP99, pageP50, pageP99, ratios, restCpu, pageCpu;
    int turns = 0;
    for (int r = 1; r <= rounds; ++r) {
        const int rowBefore = controller->property("row").toInt();
        const std::vector<double> rest = phase(false);
        restCpu.push_back(phaseCpuPer100Ms);
        const std::vector<double> paging = phase(true);
        pageCpu.push_back(phaseCpuPer100Ms);
        turns += controller->property("row").toInt() != rowBefore ? 1 : 0;
        restP50.push_back(quantile(rest, 0.5));
        restP99.push_back(quantile(rest, 0.99));
        pageP50.push_back(quantile(paging, 0.5));
        pageP99.push_back(quantile(paging, 0.99));
        ratios.push_back(restP99.back() > 0 ? pageP99.back() / restP99.back() : 0);
        std::printf("round %d  at rest: %4zu frames, p50 %5.1f ms, p99 %5.1f ms   paging: %4zu frames, p50 %5.1f ms, "
                    "p99 %5.1f ms (row now %d)   p99 paging/rest %.2f   interface CPU per 100 ms: rest %.1f ms, "
                    "paging %.1f ms\n",
                    r, rest.size(), restP50.back(), restP99.back(), paging.size(), pageP50.back(), pageP99.back(),
                    controller->property("row").toInt(), ratios.back(), restCpu.back(), pageCpu.back());
        std::fflush(stdout);
    }
    if (turns == 0)
        std::fprintf(stderr, "paging did not move the cursor\n");
    std::printf("medians of %d rounds: at rest p50 %.1f ms, p99 %.1f ms; paging p50 %.1f ms, p99 %.1f ms; "
                "p99 ratio %.2f (goal: at most 2); interface-thread CPU per 100 ms (one page): rest %.1f ms, "
                "paging %.1f ms\n",
                rounds, median(restP50), median(restP99), median(pageP50), median(pageP99), median(ratios),
                median(restCpu), median(pageCpu));
    ui.close();
    return turns == 0 ? 8 : 0;
}

// The simulator in a process of its own; its address (empty: it did not start).
QUrl startSimulator(QProcess &provider)
{
    provider.setProgram(QCoreApplication::applicationDirPath() + u"/orvane-provider-sim"_s);
    provider.setArguments({u"--generate"_s, QString::number(kChannels), u"--generate-guide"_s,
                           QString::number(kChannels), QString::number(kDays), u"--port"_s, u"0"_s});
    provider.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    provider.start();
    while (provider.waitForReadyRead(60000)) {
        const QByteArray line = provider.readLine().trimmed();
        if (line.startsWith("listening "))
            return QUrl(QString::fromUtf8(line.mid(10)));
    }
    return {};
}

// Runs this program as a child ("child-…" mode) and returns its stdout lines.
bool runChild(const QStringList &arguments, QList<QByteArray> *out)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(arguments);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForFinished(900000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "run failed (exit %d)\n", child.exitCode());
        return false;
    }
    *out = child.readAllStandardOutput().split('\n');
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0, u"now-next"_s);
    if (mode == u"child-now-next")
        return childNowNext(args.value(1), QUrl(args.value(2)), args.value(3), args.value(4) == u"prepare");
    if (mode == u"child-paging")
        return childPaging(args.value(1), QUrl(args.value(2)), args.value(3).toInt(), args.value(4).toInt());
    if (mode != u"now-next" && mode != u"paging") {
        std::fprintf(stderr, "usage: orvane-bench-guide-screen now-next [RUNS] [CATEGORY] | paging [ROUNDS] [SECONDS]\n");
        return 2;
    }

    QProcess provider;
    const QUrl base = startSimulator(provider);
    if (base.isEmpty()) {
        std::fprintf(stderr, "the provider simulator did not start\n");
        return 2;
    }
    QTemporaryDir data;
    QList<QByteArray> lines;
    const QString category = mode == u"now-next" ? args.value(2, u"1"_s) : u"1"_s;
    std::printf("%d channels × %d days; first start (downloads the guide)...\n", kChannels, kDays);
    std::fflush(stdout);
    if (!runChild({u"child-now-next"_s, data.path(), base.toString(), category, u"prepare"_s}, &lines))
        return 1;
    for (const QByteArray &line : lines)
        if (line.startsWith("guide cache"))
            std::printf("%s\n", line.constData());

    int status = 0;
    if (mode == u"paging") {
        if (!runChild({u"child-paging"_s, data.path(), base.toString(), args.value(1, u"5"_s), args.value(2, u"4"_s)},
                      &lines))
            status = 1;
        for (const QByteArray &line : lines)
            if (!line.isEmpty())
                std::printf("%s\n", line.constData());
    } else {
        const int runs = std::max(1, args.value(1, u"7"_s).toInt());
        std::vector<double> rowsToNow, listAt, guideAt;
        for (int run = 1; run <= runs; ++run) {
            if (!runChild({u"child-now-next"_s, data.path(), base.toString(), category, u"measure"_s}, &lines)) {
                status = 1;
                continue;
            }
            for (const QByteArray &line : lines) {
                const QList<QByteArray> f = line.split(' ');
                if (f.value(0) != "result" || f.size() < 4)
                    continue;
                rowsToNow.push_back(f[1].toDouble());
                listAt.push_back(f[2].toDouble());
                guideAt.push_back(f[3].toDouble());
                std::printf("start %d  list's first frame with rows -> first frame with a now line: %6.1f ms   "
                            "(from the screen's opening: rows at %6.1f ms, cached guide ready at %6.1f ms)\n",
                            run, rowsToNow.back(), listAt.back(), guideAt.back());
                std::fflush(stdout);
            }
        }
        std::printf("median of %zu starts: %.1f ms from the list's first frame to the now lines (goal: at most "
                    "100 ms); rows at %.1f ms, guide ready at %.1f ms after the screen opened\n",
                    rowsToNow.size(), median(rowsToNow), median(listAt), median(guideAt));
    }
    provider.kill();
    provider.waitForFinished();
    return status;
}
