// Frame times while a grid of 200,000 titles opens and scrolls. Run under Xvfb:
//
//   xvfb-run -a -s '-screen 0 1600x900x24' build/bin/orvane-bench-browse-frames [titles=200000]
//
// The provider simulator runs as its own process with its generated catalogue
// and serves both the 200k-title answer and the posters; the list comes the
// whole real way (IpTvApi, ChannelsBloc, its list model, the grid's filter),
// started by the movie grid itself while it opens. Reports the intervals
// between presented frames and the longest stall of the interface thread in
// five phases: idle before the grid opens, the opening while the list arrives, a
// steady scroll through the first hundred rows, the jump to the end and the
// animated way back with the scroll-to-top button, and the grid at rest. Frames
// are asked for without pause, so an interval is one frame's work. The last
// line compares the load's 99th percentile frame interval with the same grid's
// at rest (the same picture to draw, nothing arriving) and with the empty
// window before it.
//
// With --provider-nice N the simulator runs at that CPU niceness: a provider
// is a remote server that takes none of the viewer's cores, and on a small
// machine its generating and sending otherwise competes with the renderer.

#include "app/myapp.h"
#include "core/api/localeapi.h"
#include "core/models/usermodel.h"
#include "core/state/channelsbloc.h"
#include "ui/shell/imagecache.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QMutex>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;

namespace {

struct Phase
{
    const char *name;
    std::vector<double> presented;  // between frames swapped (render thread)
    std::vector<double> guiFrames;  // between frames started on the interface thread
    std::vector<double> guiCpu;     // interface thread CPU time per frame
    double stall{0};
    int maxTiles{0};
};

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The value below which the share q of the sorted values lies.
double quantile(const std::vector<double> &sorted, double q)
{
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
}

std::vector<double> sorted(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

void line(const char *what, const std::vector<double> &values)
{
    const std::vector<double> v = sorted(values);
    std::printf("    %-34s n %5zu  median %6.1f  p99 %6.1f  max %6.1f ms\n", what, v.size(), quantile(v, 0.5),
                quantile(v, 0.99), quantile(v, 1.0));
}

void report(const Phase &p)
{
    std::printf("%s: tiles alive at most %d, longest interface-thread stall %.1f ms\n", p.name, p.maxTiles, p.stall);
    line("frame interval, presented", p.presented);
    line("frame interval, interface thread", p.guiFrames);
    line("interface-thread CPU per frame", p.guiCpu);
}

int countTiles(QQuickItem *grid)
{
    auto *content = grid->property("contentItem").value<QQuickItem *>();
    if (!content)
        return 0;
    int n = 0;
    for (QQuickItem *child : content->childItems())
        n += child->isVisible() ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    orvane::useOwnTexturePerImage();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(u"Basic"_s);
    int n = 200000;
    int providerNice = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--provider-nice") == 0 && i + 1 < argc)
            providerNice = std::atoi(argv[++i]);
        else
            n = std::atoi(argv[i]);
    }
    const QDir fonts(u":/assets/fonts"_s);
    for (const QString &file : fonts.entryList({u"*.ttf"_s}))
        QFontDatabase::addApplicationFont(fonts.filePath(file));

    // The simulator runs as its own process (as in the demo): serving posters
    // must not count as work of the interface thread measured here.
    QProcess simProcess;
    if (providerNice != 0)
        simProcess.setChildProcessModifier([providerNice] { (void)::nice(providerNice); });
    simProcess.start(QCoreApplication::applicationDirPath() + u"/orvane-provider-sim"_s,
                     {u"--generate"_s, QString::number(n), u"--port"_s, u"0"_s});
    if (!simProcess.waitForReadyRead(20000))
        return 2;
    const QString simLine = QString::fromUtf8(simProcess.readLine()).trimmed();
    if (!simLine.startsWith(u"listening "_s))
        return 2;
    const QString simBase = simLine.mid(10);
    QTemporaryDir dir;
    orvane::openStores(dir.path());
    const auto account = orvane::UserModel::fromJson(
        QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}}},
                    {"server_info", QJsonObject{}}},
        simBase, QString());
    orvane::LocaleApi().saveUser(*account);
    orvane::MyApp myApp;
    orvane::ChannelsBloc *channels = myApp.channelsBloc();

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    orvane::installImageCache(engine, dir.filePath(u"images"_s));
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        import Orvane
        ApplicationWindow {
            width: Sizes.designWidth; height: Sizes.designHeight; visible: true
            background: Rectangle { gradient: Theme.decorBackground }
            StackView { id: stack; anchors.fill: parent }
            // Read ahead, as the category screen that opens the grid has done
            // by the time a viewer chooses a category.
            property Component grid: Qt.createComponent("qrc:/qt/qml/Orvane/Browse/MovieChannels.qml",
                                                        Component.Asynchronous)
            Component.onCompleted: Navigator.stack = stack
            // A category id that is no number: the whole catalogue.
            function open() {
                return stack.push(grid,
                                  { categoryId: "all" },
                                  StackView.Immediate)
            }
        })");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 3;
    std::printf("titles %d, renderer: %s\n", n,
                window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL ? "OpenGL" : "software");

    Phase *current = nullptr;
    QElapsedTimer frameClock;
    frameClock.start();
    qint64 lastFrame = -1;
    qint64 lastGuiFrame = -1;
    double lastCpu = 0;
    QQuickItem *grid = nullptr;
    QMutex presentedLock;
    std::vector<double> presented;
    // Swaps happen on the render thread with the threaded render loop.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const qint64 now = frameClock.nsecsElapsed();
        QMutexLocker lock(&presentedLock);
        if (lastFrame >= 0)
            presented.push_back(double(now - lastFrame) / 1e6);
        lastFrame = now;
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
        const qint64 now = frameClock.nsecsElapsed();
        const double cpu = threadCpuMs();
        if (current && lastGuiFrame >= 0) {
            current->guiFrames.push_back(double(now - lastGuiFrame) / 1e6);
            current->guiCpu.push_back(cpu - lastCpu);
        }
        lastGuiFrame = now;
        lastCpu = cpu;
        if (current && grid)
            current->maxTiles = std::max(current->maxTiles, countTiles(grid));
        // Keep frames coming so that every interval measures one frame's work.
        window->update();
    });
    // The interface thread's longest gap between two 1 ms ticks.
    QElapsedTimer tickClock;
    tickClock.start();
    qint64 lastTick = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = tickClock.nsecsElapsed();
        if (current)
            current->stall = std::max(current->stall, double(now - lastTick) / 1e6);
        lastTick = now;
    });
    ticker.start(1);

    const auto runUntil = [&](Phase &phase, const std::function<bool()> &done) {
        current = &phase;
        lastGuiFrame = -1;
        {
            QMutexLocker lock(&presentedLock);
            presented.clear();
            lastFrame = -1;
        }
        lastTick = tickClock.nsecsElapsed();
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        current = nullptr;
        QMutexLocker lock(&presentedLock);
        phase.presented = presented;
    };
    const auto runFor = [&](Phase &phase, int ms) {
        QElapsedTimer t;
        t.start();
        runUntil(phase, [&] { return t.elapsed() >= ms; });
    };

    Phase warm{"warm-up"}, idle{"idle, grid not open"}, load{"open while the list arrives"},
        scroll{"scroll 100 rows in 4 s"}, back{"end, then back to top"}, rest{"grid at rest"};
    runFor(warm, 500);
    runFor(idle, 2000);
    // The load phase lasts from the opening (inside the phase, so that the
    // push's own frame counts) to the success state, then half a second more
    // for the first tiles and their posters.
    QObject *screen = nullptr;
    qint64 loadedAt = -1;
    QElapsedTimer loadClock;
    QObject::connect(channels, &orvane::ChannelsBloc::stateChanged, channels, [&] {
        if (channels->state() == orvane::ChannelsBloc::ChannelsMovieSuccess && loadedAt < 0)
            loadedAt = loadClock.elapsed();
    });
    QTimer::singleShot(0, window, [&] {
        loadClock.start();
        QVariant opened;
        QMetaObject::invokeMethod(window, "open", Q_RETURN_ARG(QVariant, opened));
        screen = window->findChild<QObject *>(u"MovieChannels"_s);
        grid = screen ? screen->findChild<QQuickItem *>(u"grid"_s) : nullptr;
    });
    runUntil(load, [&] {
        return loadClock.isValid()
            && (!grid || (loadedAt >= 0 && loadClock.elapsed() >= loadedAt + 500) || loadClock.elapsed() >= 60000);
    });
    if (!grid)
        return 4;
    if (loadedAt < 0)
        return 5;
    std::printf("list arrived after %lld ms; shown titles: %d\n", static_cast<long long>(loadedAt),
                screen->property("filter").value<QObject *>()->property("count").toInt());

    // A quick steady scroll: 100 rows (600 titles) in 4 s, tiles and posters
    // arriving all the way.
    const double rowHeight = grid->property("cellHeight").toDouble();
    QElapsedTimer scrollClock;
    scrollClock.start();
    QTimer scroller;
    scroller.setTimerType(Qt::PreciseTimer);
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        grid->setProperty("contentY", rowHeight * 100.0 * std::min(1.0, double(scrollClock.elapsed()) / 4000.0));
    });
    scroller.start(16);
    runFor(scroll, 4200);
    scroller.stop();

    // The end, then the scroll-to-top button's animation.
    QMetaObject::invokeMethod(grid, "positionViewAtEnd");
    QTimer::singleShot(800, screen, [screen] { QMetaObject::invokeMethod(screen, "scrollToTop"); });
    runFor(back, 2000);
    std::printf("back at the top: %s\n", grid->property("contentY").toDouble() <= grid->property("originY").toDouble() + 1 ? "yes" : "no");
    runFor(rest, 2000);

    report(idle);
    report(load);
    report(scroll);
    report(back);
    report(rest);
    const double idleP99 = quantile(sorted(idle.presented), 0.99);
    const double restP99 = quantile(sorted(rest.presented), 0.99);
    const double loadP99 = quantile(sorted(load.presented), 0.99);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("p99 frame interval: while the list arrives %.1f ms, grid at rest %.1f ms (%.2fx), "
                "empty window %.1f ms (%.2fx)\n",
                loadP99, restP99, ratio(loadP99, restP99), idleP99, ratio(loadP99, idleP99));
    simProcess.kill();
    simProcess.waitForFinished();
    return 0;
}

