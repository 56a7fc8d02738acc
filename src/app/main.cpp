#include "focusnavigator.h"
#include "myapp.h"

#include "core/store/keyvaluestore.h"
#include "core/util/appsettings.h"
#include "core/util/logging.h"
#include "imagecache.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(OrvanePlugin)

namespace {

void loadFonts()
{
    const QDir fonts(QStringLiteral(":/assets/fonts"));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}))
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
            qCWarning(lcApp) << "font not loaded:" << file;
}

bool wantsTextOnly(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h" || arg == "-?" || arg == "--help-all"
            || arg == "--version" || arg == "-v")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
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
    QCommandLineOption trailerResolverOption(QStringLiteral("trailer-resolver"),
        QStringLiteral("Program that lists a trailer's streams "
                       "(default: $ORVANE_TRAILER_RESOLVER, else yt-dlp)."),
        QStringLiteral("path"));
    QCommandLineOption firstFrameOption(QStringLiteral("exit-after-first-frame"),
        QStringLiteral("Print the wall-clock time of the first frame (ns) and quit (start-up benchmark)."));
    firstFrameOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({dataDirOption, vendorHostOption, trailerResolverOption, firstFrameOption});

    // --help and --version answer without touching the window system, so they
    // work over ssh and on machines without a display.
    if (wantsTextOnly(argc, argv)) {
        QCoreApplication core(argc, argv);
        parser.process(core);
        return 0;
    }

    // libmpv renders through OpenGL; the choice must be made before any window exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // libmpv reads numbers with the C locale; Qt set the user's one above.
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane-player"));
    parser.process(app);

    orvane::AppSettings::setVendorHost(
        orvane::AppSettings::resolveVendorHost(parser.value(vendorHostOption)));
    orvane::AppSettings::setTrailerResolver(
        orvane::AppSettings::resolveTrailerResolver(parser.value(trailerResolverOption)));

    QString dataDir = parser.value(dataDirOption);
    if (dataDir.isEmpty())
        dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

    QQuickStyle::setStyle(QStringLiteral("Basic"));
    loadFonts();
    // The remote's Select key works like Enter on whatever has the focus.
    orvane::SelectKeyFilter selectKey;
    app.installEventFilter(&selectKey);

    orvane::MyApp myApp;
    orvane::MyApp::registerQmlTypes();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    orvane::installImageCache(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvane/qml/Main.qml")));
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

    // Shown as soon as the event loop runs, independently of the rest of start-up.
    QTimer::singleShot(0, window, [window] { orvane::placeAndShowWindow(window); });

    orvane::requestLandscape();
    QTimer::singleShot(250, &app, &orvane::requestLandscape);

    orvane::openStores(dataDir);
    myApp.start(engine);

    const int code = app.exec();
    orvane::KeyValueStore::closeAll(); // writes any update still pending
    return code;
}
