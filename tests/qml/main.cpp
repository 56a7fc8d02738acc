#include "ui/shell/imagecache.h"
#include "app/myapp.h"
#include "core/state/cataloguelistmodel.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "core/util/appsettings.h"
#include "providersim.h"

#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

#include "ui/app/qmlplugins.h"

// Stands in for the system browser: web links opened by the screens land here.
class OpenedUrls : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString last READ last NOTIFY opened)
    Q_PROPERTY(int count READ count NOTIFY opened)
public:
    [[nodiscard]] QString last() const { return m_urls.isEmpty() ? QString() : m_urls.last().toString(); }
    [[nodiscard]] int count() const { return int(m_urls.size()); }
public Q_SLOTS:
    void open(const QUrl &url)
    {
        m_urls.append(url);
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();

private:
    QList<QUrl> m_urls;
};

// Lists exactly as the holders publish them (records read from JSON, names
// indexed), filled by a test with the records it needs.
class TestLists : public QObject
{
    Q_OBJECT
    Q_PROPERTY(orvane::CatalogueListModel *categories READ categories CONSTANT)
    Q_PROPERTY(orvane::CatalogueListModel *movies READ movies CONSTANT)
    Q_PROPERTY(orvane::CatalogueListModel *series READ series CONSTANT)
public:
    [[nodiscard]] orvane::CatalogueListModel *categories() { return &m_categories; }
    [[nodiscard]] orvane::CatalogueListModel *movies() { return &m_movies; }
    [[nodiscard]] orvane::CatalogueListModel *series() { return &m_series; }
    // Each takes a list of objects with the provider's keys.
    Q_INVOKABLE void setCategories(const QVariantList &objects) { fill(m_categories, objects); }
    Q_INVOKABLE void setMovies(const QVariantList &objects) { fill(m_movies, objects); }
    Q_INVOKABLE void setSeries(const QVariantList &objects) { fill(m_series, objects); }

private:
    template <typename T>
    static void fill(orvane::RecordListModel<T> &model, const QVariantList &objects)
    {
        QList<T> records;
        for (const QVariant &object : objects)
            records.append(T::fromJson(QJsonObject::fromVariantMap(object.toMap())));
        model.setList(orvane::makeCatalogueList(std::move(records)));
    }

    orvane::CategoryListModel m_categories;
    orvane::ChannelMovieListModel m_movies;
    orvane::ChannelSerieListModel m_series;
};

// Marks favourites and stores watch progress through the holders' own typed
// operations, the ones the screens' controllers call: a favourite from an
// object with the provider's keys, an entry from one with the stored keys.
class TestLibrary : public QObject
{
    Q_OBJECT
public:
    void setApp(orvane::MyApp *app) { m_app = app; }
    Q_INVOKABLE void markLive(const QVariantMap &channel, bool add)
    {
        m_app->favoritesCubit()->addLive(orvane::ChannelLive::fromJson(QJsonObject::fromVariantMap(channel)), add);
    }
    Q_INVOKABLE void watchMovie(const QVariantMap &entry) { m_app->watchingCubit()->addMovie(watching(entry)); }
    Q_INVOKABLE void watchSerie(const QVariantMap &entry) { m_app->watchingCubit()->addSerie(watching(entry)); }

private:
    static orvane::WatchingModel watching(const QVariantMap &entry)
    {
        QString error;
        const auto parsed = orvane::WatchingModel::fromJson(QJsonObject::fromVariantMap(entry), &error);
        if (!parsed)
            qFatal("not a watch entry: %s", qPrintable(error));
        return *parsed;
    }

    orvane::MyApp *m_app{nullptr};
};

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }
    ~Setup() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

public Q_SLOTS:
    void applicationAvailable()
    {
        const QDir fonts(QStringLiteral(":/assets/fonts"));
        for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}))
            QFontDatabase::addApplicationFont(fonts.filePath(file));
        // Screens under test talk to a real provider: the simulator, in-process.
        m_provider = std::make_unique<orvane::sim::ProviderSim>();
        if (!m_provider->start(0))
            qFatal("provider simulator did not start");
        // The simulator also answers the server-name directory ("demo").
        orvane::AppSettings::setVendorHost(m_provider->baseUrl());
        orvane::openStores(m_dataDir.path());
        m_app = std::make_unique<orvane::MyApp>();
        m_library.setApp(m_app.get());
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Pictures are cached inside the throw-away folder, never the user's cache.
        orvane::installImageCache(*engine, m_dataDir.filePath(QStringLiteral("image-cache")));
        // Tests reach the simulator (its address; "demo"/"demo" signs in) and
        // the data folder through these.
        engine->rootContext()->setContextProperty(QStringLiteral("testProviderUrl"),
                                                  m_provider->baseUrl().toString());
        engine->rootContext()->setContextProperty(QStringLiteral("testProvider"), m_provider.get());
        // No test opens the real browser; they check the address instead.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
        engine->rootContext()->setContextProperty(QStringLiteral("testOpenedUrls"), &m_urls);
        engine->rootContext()->setContextProperty(QStringLiteral("testLists"), &m_lists);
        engine->rootContext()->setContextProperty(QStringLiteral("testLibrary"), &m_library);
    }

private:
    QTemporaryDir m_dataDir;
    OpenedUrls m_urls;
    TestLists m_lists;
    TestLibrary m_library;
    std::unique_ptr<orvane::sim::ProviderSim> m_provider;
    std::unique_ptr<orvane::MyApp> m_app;
};

QUICK_TEST_MAIN_WITH_SETUP(orvane_qml, Setup)

#include "main.moc"
