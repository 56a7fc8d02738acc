#include "ui/shell/focusnavigator.h"
#include "app/myapp.h"

#include "core/store/keyvaluestore.h"
#include "core/util/appsettings.h"
#include "core/util/logging.h"
#include "core/util/quitsignals.h"
#include "core/util/singleinstance.h"
#include "desktop/hardwaredecoding.h"
#include "desktop/mprisservice.h"
#include "ui/shell/imagecache.h"

#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

#include <sys/stat.h>

#include "ui/app/qmlplugins.h"

namespace {

// The splash writes its title in the bold face, and only that face is read
// before its first frame; the other faces follow right after it.
const QString kSplashFont = QStringLiteral("Montserrat_700Bold.ttf");

void loadFonts(bool splash)
{
    const QDir fonts(QStringLiteral(":/assets/fonts"));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")})) {
        if ((file == kSplashFont) != splash)
            continue;
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
            qCWarning(lcApp) << "font not loaded:" << file;
    }
}

// Looks at the raw arguments: some choices must be made before the
// application object (and its parser) exists.
bool hasArgument(int argc, char *argv[], std::initializer_list<const char *> names)
{
    for (int i = 1; i < argc; ++i)
        for (const char *name : names)
            if (std::strcmp(argv[i], name) == 0)
                return true;
    return false;
}

// Work Qt does on the GUI thread while the first screen is built, though nothing
// in it depends on that screen: the session bus, which accessibility asks for
// when the first control completes (starting a bus daemon where none runs), and
// the image plugins, all loaded for the first image. Done on a helper thread
// now, it overlaps with loading the interface; the GUI thread then finds it done.
struct JoinThread
{
    void operator()(QThread *thread) const
    {
        thread->wait();
        delete thread;
    }
};

std::unique_ptr<QThread, JoinThread> startWarmUp()
{
    std::unique_ptr<QThread, JoinThread> thread{QThread::create([] {
        QDBusConnection::sessionBus();
        QImageReader::supportedImageFormats();
    })};
    thread->start();
    return thread;
}

// The options QGuiApplication takes out of the arguments itself, and whether
// each is followed by a value. The arguments are checked before that object
// exists, so these must not count as unknown.
struct ToolkitOption
{
    const char *name;
    bool takesValue;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true}, {"qwindowicon", true}, {"session", true},
    {"display", true}, {"name", true}, {"geometry", true}, {"title", true}, {"visual", true},
    {"reverse", false}, {"testability", false}, {"nograb", false}, {"dograb", false},
};

QStringList withoutToolkitOptions(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        bool toolkit = false;
        if (i > 0 && argument.startsWith(QLatin1Char('-'))) {
            const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
            for (const ToolkitOption &option : kToolkitOptions) {
                if (name == QLatin1String(option.name)) {
                    toolkit = true;
                    if (option.takesValue)
                        ++i;
                    break;
                }
            }
            toolkit = toolkit || name.startsWith(QLatin1String("qmljsdebugger="));
        }
        if (!toolkit)
            arguments << argument;
    }
    return arguments;
}

bool wantsTextOnly(int argc, char *argv[])
{
    return hasArgument(argc, argv, {"--help", "-h", "-?", "--help-all", "--version", "-v"});
}

// A plain start keeps the terminal for warnings and errors; the diagnostic
// lines are there for whoever asks. Qt applies QT_LOGGING_RULES after these
// rules, so the variable still selects lines as in any Qt program.
void quietenLogging(int argc, char *argv[])
{
    if (!hasArgument(argc, argv, {"--verbose"}))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Everything this program creates (store files, caches, sockets) is the user's alone.
    ::umask(077);
    quietenLogging(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane Player"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Orvane Player: live TV, movies and series from your provider."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
        QStringLiteral("Keep the account, favourites and watch progress in <dir>."),
        QStringLiteral("dir"));
    QCommandLineOption vendorHostOption(QStringLiteral("vendor-host"),
        QStringLiteral("Vendor service host for server names and web pages "
                       "(default: $ORVANE_VENDOR_HOST, else the built-in host)."),
        QStringLiteral("url"));
    QCommandLineOption verboseOption(QStringLiteral("verbose"),
        QStringLiteral("Also print the diagnostic (debug) lines. Without it only warnings "
                       "and errors reach the terminal; QT_LOGGING_RULES selects lines as usual."));
    QCommandLineOption trailerResolverOption(QStringLiteral("trailer-resolver"),
        QStringLiteral("Program that lists a trailer's streams "
                       "(default: $ORVANE_TRAILER_RESOLVER, else yt-dlp)."),
        QStringLiteral("path"));
    QCommandLineOption hwdecOption(QStringLiteral("hwdec"),
        QStringLiteral("Video decoding for this run: auto-safe uses the graphics hardware where it "
                       "is known to work, no decodes in software (default: the Settings choice, "
                       "else auto-safe)."),
        QStringLiteral("mode"));
    QCommandLineOption firstFrameOption(QStringLiteral("exit-after-first-frame"),
        QStringLiteral("Print the wall-clock time of the first frame (ns) and quit (start-up benchmark)."));
    firstFrameOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({dataDirOption, vendorHostOption, verboseOption, trailerResolverOption, hwdecOption,
                       firstFrameOption});

    // --help and --version answer without touching the window system, so they
    // work over ssh and on machines without a display.
    if (wantsTextOnly(argc, argv)) {
        QCoreApplication core(argc, argv);
        parser.process(core);
        return 0;
    }

    // The options are read before the application object exists: it starts
    // threads of its own (the display connection's reader), and a bad option
    // must end the program before any thread runs, with the parser's usual
    // message and status.
    if (!parser.parse(withoutToolkitOptions(argc, argv))) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(parser.errorText()));
        return 1;
    }
    const QString hwdec = parser.value(hwdecOption);
    if (parser.isSet(hwdecOption) && !orvane::HardwareDecoding::isMode(hwdec)) {
        std::fprintf(stderr, "%s: Unknown video decoding mode '%s' (auto-safe or no).\n",
                     qPrintable(QCoreApplication::applicationName()), qPrintable(hwdec));
        return 1;
    }

    // libmpv renders through OpenGL; the choice must be made before any window exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    orvane::useOwnTexturePerImage();
    QGuiApplication app(argc, argv);
    const auto warmUp = startWarmUp();
    // libmpv reads numbers with the C locale; Qt set the user's one above.
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVANE_APP_ID));

    orvane::AppSettings::setVendorHost(
        orvane::AppSettings::resolveVendorHost(parser.value(vendorHostOption)));
    orvane::AppSettings::setTrailerResolver(
        orvane::AppSettings::resolveTrailerResolver(parser.value(trailerResolverOption)));

    QString dataDir = parser.value(dataDirOption);
    if (dataDir.isEmpty())
        dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataDir);
    if (const QString problem = orvane::checkDataDirectory(dataDir); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    // A second start with the same folder brings the first forward and goes.
    orvane::SingleInstance instance(dataDir);
    switch (instance.claim()) {
    case orvane::SingleInstance::Role::Primary:
        break;
    case orvane::SingleInstance::Role::Secondary:
        return 0;
    case orvane::SingleInstance::Role::Failed:
        std::fprintf(stderr, "%s\n", qPrintable(instance.message()));
        return 3;
    }

    QQuickStyle::setStyle(QStringLiteral("Basic"));
    loadFonts(true);
    // The remote's Select key works like Enter on whatever has the focus.
    orvane::SelectKeyFilter selectKey;
    app.installEventFilter(&selectKey);

    orvane::MyApp myApp;

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    orvane::installImageCache(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvane/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;

    if (parser.isSet(firstFrameOption)) {
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
            std::printf("first-frame-ns %lld\n",
                        static_cast<long long>(QDateTime::currentMSecsSinceEpoch()) * 1000000LL);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }, Qt::SingleShotConnection);
    }

    // On the session bus once the first frame is out: claiming the name is a
    // round trip the start need not wait for.
    std::unique_ptr<orvane::MprisService> mpris;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&mpris, window] {
        mpris = std::make_unique<orvane::MprisService>();
        mpris->setWindow(window);
        mpris->start();
    }, static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));

    // The other faces right after the first frame, or after a short while if
    // no frame comes (a window started minimised), before the next screen.
    const auto loadOtherFonts = [done = std::make_shared<bool>(false)] {
        if (!std::exchange(*done, true))
            loadFonts(false);
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, loadOtherFonts,
                     static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(100, &app, loadOtherFonts);

    // Shown as soon as the event loop runs, independently of the rest of start-up.
    QTimer::singleShot(0, window, [window] { orvane::placeAndShowWindow(window); });
    QObject::connect(&instance, &orvane::SingleInstance::activationRequested, window, [window] {
        window->showNormal();
        window->raise();
        window->requestActivate();
    });

    orvane::requestLandscape();
    QTimer::singleShot(250, &app, &orvane::requestLandscape);

    orvane::quitOnTerminationSignals();
    orvane::openStores(dataDir);
    orvane::HardwareDecoding::instance()->load(hwdec);
    myApp.start(engine);

    const int code = app.exec();
    orvane::KeyValueStore::closeAllAtQuit(); // writes any update still pending, or keeps it aside
    return code;
}
