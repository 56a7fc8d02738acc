/*
 * Keeps one AppStart for the whole process and hands QML that same object, C++-owned.
 */
#include "ui/shell/appstart.h"

#include "ui/shell/holdertypes.h"

namespace orvane {

AppStart *AppStart::instance()
{
    static AppStart start;
    return &start;
}

AppStart *AppStart::create(QQmlEngine *, QJSEngine *)
{
    return static_cast<AppStart *>(qml::keepCppOwned(instance()));
}

} // namespace orvane
