#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvane {

// Tells the window that the application is ready for its first screen (the
// stores are open and the window is placed). Tests that build the window
// without it choose their own first screen.
class AppStart : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static AppStart *instance();
    static AppStart *create(QQmlEngine *, QJSEngine *);

    void begin() { Q_EMIT begun(); }

Q_SIGNALS:
    void begun();

private:
    AppStart() = default;
};

} // namespace orvane
