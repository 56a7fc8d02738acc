#include "ui/imagecache.h"

#include "core/api/httpclient.h"
#include "core/util/logging.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStandardPaths>

#include <memory>

namespace orvane {

namespace {

// Posters and logos rarely change under the same address, and providers seldom
// send cache headers: a copy on disk is used before asking the network again.
class CachingNetworkAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original,
                                 QIODevice *outgoingData) override
    {
        QNetworkRequest request(original);
        // A silent server frees the loader's slot; a slow but flowing picture is never cut.
        request.setTransferTimeout(int(HttpClient::idleTimeout().count()));
        if (op == GetOperation) {
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                 QNetworkRequest::PreferCache);
            request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
        }
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }
};

} // namespace

QString defaultImageCacheDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("images"));
}

ImageCacheFactory::ImageCacheFactory(QString directory, qint64 maximumBytes)
    : m_directory(directory.isEmpty() ? defaultImageCacheDirectory() : std::move(directory))
    , m_maximumBytes(maximumBytes)
{
}

QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    auto *manager = new CachingNetworkAccessManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(m_directory);
    cache->setMaximumCacheSize(m_maximumBytes);
    manager->setCache(cache);
    return manager;
}

void useOwnTexturePerImage()
{
    // Only pictures narrower and lower than the limit may join the atlas.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_SIZE_LIMIT"))
        qputenv("QSG_ATLAS_SIZE_LIMIT", "1");
}

void installImageCache(QQmlEngine &engine, const QString &directory)
{
    static std::vector<std::unique_ptr<ImageCacheFactory>> factories;
    factories.push_back(std::make_unique<ImageCacheFactory>(directory));
    engine.setNetworkAccessManagerFactory(factories.back().get());
    qCDebug(lcUi) << "image cache in" << factories.back()->directory();
}

} // namespace orvane
