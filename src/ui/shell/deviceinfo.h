#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// The device profile, the shared date texts and the vendor's pages, for screens.
class DeviceInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QSize windowSize READ windowSize CONSTANT)
public:
    using QObject::QObject;

    // The window's one size.
    [[nodiscard]] QSize windowSize() const;
    // Television-like layout (always on a desktop).
    Q_INVOKABLE bool isTv(double width, double height) const;
    // Landscape for the television layout, portrait otherwise; the desktop
    // has no orientation to set, the request is only logged.
    Q_INVOKABLE void requestOrientation(bool tv) const;
    Q_INVOKABLE QString dateNowWelcome() const;
    Q_INVOKABLE QString expirationDate(const QString &secondsSinceEpoch) const;
    // A page of the vendor service host, e.g. "/terms.html".
    Q_INVOKABLE QUrl vendorPage(const QString &path) const;
};

} // namespace orvane
