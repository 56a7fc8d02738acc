#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

class QQmlEngine;

namespace orvane {

// Gives every network access of the QML engine (posters, logos) a disk cache,
// so a picture seen once comes from disk the next time, also after a restart.
// Qt Quick asks for managers from its image threads: each one gets its own
// manager and its own cache object over the same folder.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // directory empty: "images" in the user's cache location.
    explicit ImageCacheFactory(QString directory = {}, qint64 maximumBytes = kDefaultMaximumBytes);

    QNetworkAccessManager *create(QObject *parent) override;

    [[nodiscard]] QString directory() const { return m_directory; }

    static constexpr qint64 kDefaultMaximumBytes = 256LL * 1024 * 1024;

private:
    QString m_directory;
    qint64 m_maximumBytes;
};

// Installs a factory on engine; the engine owns nothing, so the factory lives
// as long as the program (one per engine).
void installImageCache(QQmlEngine &engine, const QString &directory = {});

// Every picture gets its own texture instead of a place in Qt Quick's shared
// atlas. The atlas is sized from the window (2048 x 1024 here, 8 MB) and is
// cleared in full when the first small picture arrives: on a software renderer
// that was a 25 ms frame under the splash's icon and again under a grid's first
// posters, while the pictures we draw (icons, posters) are few and large enough
// that batching them buys nothing. Call before the application object; a value
// the user set wins.
void useOwnTexturePerImage();

// The cache folder used when none is given.
QString defaultImageCacheDirectory();

} // namespace orvane
