#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// Finds a screen of the QML module by its type name, wherever its file lives,
// so a screen can open another that may not be part of the program yet.
class BrowseScreenFinder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "qrc:/…/Name.qml", or empty when the module has no such screen.
    Q_INVOKABLE static QString url(const QString &name);
};

} // namespace orvane
