#pragma once

#include <QObject>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>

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

    // Limits of the managers created after the call (tests shorten them).
    void setPictureTimeLimit(std::chrono::milliseconds limit) { m_pictureTimeLimit = limit; }
    void setSlowAfter(std::chrono::milliseconds after) { m_slowAfter = after; }

    static constexpr qint64 kDefaultMaximumBytes = 256LL * 1024 * 1024;
    // A picture is abandoned once its announced or received size passes this:
    // an endless body would otherwise grow the loader's buffer without limit.
    static constexpr qint64 kMaximumPictureBytes = 16LL * 1024 * 1024;
    // A picture still arriving this long after its first byte is abandoned: a
    // trickling server would otherwise hold a connection for ever.
    static constexpr std::chrono::milliseconds kPictureTimeLimit{30000};
    // A picture arriving for longer than this is slow. Slow pictures keep at
    // most kSlowSlots of a host's six connections (Qt's HTTP/1.1 limit) while
    // other pictures of that host wait: the youngest beyond that are abandoned,
    // so a page of posters is not held up by a few that trickle.
    static constexpr std::chrono::milliseconds kSlowAfter{5000};
    static constexpr int kSlowSlots = 3;

private:
    QString m_directory;
    qint64 m_maximumBytes;
    std::chrono::milliseconds m_pictureTimeLimit{kPictureTimeLimit};
    std::chrono::milliseconds m_slowAfter{kSlowAfter};
};

// Installs a factory on engine and the picture door below; the engine owns
// nothing, so both live as long as the program (one per engine).
void installImageCache(QQmlEngine &engine, const QString &directory = {});

// The engine-wide line behind the picture widgets' own address check: an
// image source that is not a web address (isWebAddress) or one of the
// program's own "qrc:" resources becomes nothing, and the widget shows its
// placeholder. A "file:" backdrop would show a local picture; one naming a
// FIFO would block Qt's image thread and with it every later picture.
class PictureUrlInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override;
};

// The address rules for QML's picture widgets.
class PictureAddress : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // A provider's picture address that may be asked for: present, not "null",
    // and a web address.
    Q_INVOKABLE static bool usable(const QVariant &address);
    // A "data:" picture the program drew itself (a line icon) is let through
    // the engine's door; returns the address.
    Q_INVOKABLE static QString own(const QString &address);
};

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
