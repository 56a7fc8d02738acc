#include "ui/shell/imagecache.h"

#include "core/api/httpclient.h"
#include "core/api/urltext.h"
#include "core/models/usermodel.h"
#include "core/util/logging.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QNetworkReply>
#include <QSet>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace orvane {

namespace {

// Posters and logos rarely change under the same address, and providers seldom
// send cache headers: a copy on disk is used before asking the network again.
class CachingNetworkAccessManager : public QNetworkAccessManager
{
public:
    CachingNetworkAccessManager(std::chrono::milliseconds pictureTimeLimit, std::chrono::milliseconds slowAfter,
                                QObject *parent)
        : QNetworkAccessManager(parent)
        , m_pictureTimeLimit(pictureTimeLimit)
        , m_slowAfter(slowAfter)
    {
        m_clock.start();
    }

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
        track(reply, request.url());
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

    // A reply on its way, and when its first byte came (-1: not yet, so it
    // waits for a connection or for the server's head).
    struct InFlight
    {
        QNetworkReply *reply;
        QString host;
        qint64 firstByteAt{-1};
    };

    void track(QNetworkReply *reply, const QUrl &url)
    {
        if (reply->isFinished())
            return;
        const QString host = url.scheme() + u' ' + url.host() + u':' + QString::number(url.port());
        m_inFlight.push_back({reply, host});
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { firstByte(reply); });
        connect(reply, &QNetworkReply::finished, this, [this, reply] { forget(reply); });
        connect(reply, &QObject::destroyed, this, [this, reply] { forget(reply); });
        // It waits now: slow pictures of its host may have to make room.
        makeRoom(host);
    }

    void firstByte(QNetworkReply *reply)
    {
        const auto it = find(reply);
        if (it == m_inFlight.end() || it->firstByteAt >= 0)
            return;
        it->firstByteAt = m_clock.elapsed();
        const QString host = it->host;
        auto *limit = new QTimer(reply);
        limit->setSingleShot(true);
        connect(limit, &QTimer::timeout, reply, [reply, seconds = m_pictureTimeLimit.count() / 1000.0] {
            if (!reply->isRunning())
                return;
            qCWarning(lcUi) << "picture abandoned: not complete" << seconds << "s after its first byte";
            reply->abort();
        });
        limit->start(m_pictureTimeLimit);
        // Slow from then on: its host may be owed a connection.
        QTimer::singleShot(m_slowAfter, reply, [this, host] { makeRoom(host); });
    }

    void forget(QNetworkReply *reply)
    {
        const auto it = find(reply);
        if (it != m_inFlight.end())
            m_inFlight.erase(it);
    }

    std::vector<InFlight>::iterator find(QNetworkReply *reply)
    {
        return std::find_if(m_inFlight.begin(), m_inFlight.end(),
                            [reply](const InFlight &each) { return each.reply == reply; });
    }

    // While a picture of host waits, slow ones of that host keep at most
    // kSlowSlots connections: the youngest of the rest are abandoned (the
    // oldest are the nearest to done).
    void makeRoom(const QString &host)
    {
        const qint64 now = m_clock.elapsed();
        bool waiting = false;
        std::vector<std::pair<qint64, QPointer<QNetworkReply>>> slow;
        for (const InFlight &each : m_inFlight) {
            if (each.host != host || !each.reply->isRunning())
                continue;
            if (each.firstByteAt < 0)
                waiting = true;
            else if (now - each.firstByteAt >= m_slowAfter.count())
                slow.emplace_back(each.firstByteAt, each.reply);
        }
        if (!waiting || int(slow.size()) <= ImageCacheFactory::kSlowSlots)
            return;
        std::sort(slow.begin(), slow.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        // Aborting reports finished at once, which changes m_inFlight: the list
        // to abandon is made first.
        for (auto it = slow.begin() + ImageCacheFactory::kSlowSlots; it != slow.end(); ++it) {
            if (QNetworkReply *reply = it->second) {
                qCWarning(lcUi) << "picture abandoned: its host's slow pictures hold"
                                << ImageCacheFactory::kSlowSlots << "connections already";
                reply->abort();
            }
        }
    }

    std::chrono::milliseconds m_pictureTimeLimit;
    std::chrono::milliseconds m_slowAfter;
    QElapsedTimer m_clock;
    std::vector<InFlight> m_inFlight;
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
    auto *manager = new CachingNetworkAccessManager(m_pictureTimeLimit, m_slowAfter, parent);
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
