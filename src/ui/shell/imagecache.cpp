#include "ui/shell/imagecache.h"

#include "core/api/httpclient.h"
#include "core/api/urltext.h"
#include "core/models/usermodel.h"
#include "core/util/logging.h"

#include <QDir>
#include <QMutex>
#include <QNetworkReply>
#include <QSet>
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
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
        limitSize(reply);
        return reply;
    }

private:
    static void limitSize(QNetworkReply *reply)
    {
        constexpr qint64 limit = ImageCacheFactory::kMaximumPictureBytes;
        const auto abandon = [reply] {
            qCWarning(lcUi) << "picture abandoned: larger than" << limit / (1024 * 1024) << "MB";
            reply->abort();
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, abandon] {
            bool known = false;
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && announced > limit)
                abandon();
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, abandon](qint64 received, qint64) {
            if (received > limit && reply->isRunning())
                abandon();
        });
    }
};

QMutex &ownPicturesLock()
{
    static QMutex lock;
    return lock;
}

QSet<QString> &ownPictures()
{
    static QSet<QString> addresses;
    return addresses;
}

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

QUrl PictureUrlInterceptor::intercept(const QUrl &url, DataType type)
{
    // QML, JavaScript and qmldir files are the program's own; only addresses
    // given to items (image sources) come from outside.
    if (type != UrlString || url.isEmpty() || url.scheme() == QLatin1String("qrc") || isWebAddress(url))
        return url;
    {
        QMutexLocker locker(&ownPicturesLock());
        if (ownPictures().contains(url.toString()))
            return url;
    }
    // The scheme only: the address itself may carry anything.
    qCDebug(lcUi).noquote() << "picture address refused, scheme:" << (url.scheme().isEmpty() ? QStringLiteral("none") : url.scheme());
    return {};
}

bool PictureAddress::usable(const QVariant &address)
{
    if (address.typeId() != QMetaType::QString && address.typeId() != QMetaType::QUrl)
        return false;
    const QString text = address.toString();
    return isUsableText(text) && isWebAddress(text);
}

QString PictureAddress::own(const QString &address)
{
    QMutexLocker locker(&ownPicturesLock());
    ownPictures().insert(QUrl(address).toString());
    return address;
}

void installImageCache(QQmlEngine &engine, const QString &directory)
{
    static std::vector<std::unique_ptr<ImageCacheFactory>> factories;
    static std::vector<std::unique_ptr<PictureUrlInterceptor>> interceptors;
    factories.push_back(std::make_unique<ImageCacheFactory>(directory));
    engine.setNetworkAccessManagerFactory(factories.back().get());
    interceptors.push_back(std::make_unique<PictureUrlInterceptor>());
    engine.addUrlInterceptor(interceptors.back().get());
    qCDebug(lcUi) << "image cache in" << factories.back()->directory();
}

} // namespace orvane
