/*
 * Passes QML's questions on to shared helpers and settings, and keeps no state of its own.
 */
#include "ui/shell/deviceinfo.h"

#include "core/util/appsettings.h"
#include "core/util/dateformat.h"
#include "core/util/deviceprofile.h"
#include "core/util/logging.h"

namespace orvane {

QSize DeviceInfo::windowSize() const
{
    return {kWindowWidth, kWindowHeight};
}

bool DeviceInfo::isTv(double width, double height) const
{
    // The orvane:: qualifier picks the free function; a bare isTv would find this member and call
    // itself without end.
    return orvane::isTv(width, height);
}

void DeviceInfo::requestOrientation(bool tv) const
{
    if (tv)
        qCDebug(lcUi) << "orientation request: landscape left, landscape right";
    else
        qCDebug(lcUi) << "orientation request: portrait down, portrait up";
}

QString DeviceInfo::dateNowWelcome() const
{
    return orvane::dateNowWelcome();
}

QString DeviceInfo::expirationDate(const QString &secondsSinceEpoch) const
{
    // Only a null string becomes nullopt; an empty but non-null one is passed on as text.
    return orvane::expirationDate(secondsSinceEpoch.isNull() ? std::nullopt
                                                             : std::optional<QString>(secondsSinceEpoch));
}

QUrl DeviceInfo::vendorPage(const QString &path) const
{
    return AppSettings::vendorPage(path);
}

} // namespace orvane
