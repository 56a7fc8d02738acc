/*
 * Sorts a window into mobile, tablet or tv from its size and the platform, which currentPlatform
 * settles at compile time.
 */
#include "core/util/deviceprofile.h"

#include <QtGlobal>

#include <algorithm>

namespace orvane {

Platform currentPlatform()
{
#if defined(Q_OS_ANDROID)
    return Platform::Android;
#elif defined(Q_OS_IOS)
    return Platform::IOS;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#elif defined(Q_OS_WIN)
    return Platform::Windows;
#elif defined(Q_OS_LINUX)
    return Platform::Linux;
#else
    return Platform::Other;
#endif
}

DeviceType getDeviceType(double width, double height, Platform platform)
{
    const double shorter = std::min(width, height);
    const double longer = std::max(width, height);
    switch (platform) {
    case Platform::Windows:
    case Platform::Linux:
    case Platform::MacOS:
        return DeviceType::tv;
    case Platform::IOS:
        return shorter > 600 ? DeviceType::tablet : DeviceType::mobile;
    case Platform::Android:
        // Android needs landscape for tv: 1280x720 is tv, while 800x1280 has a shorter side of 800
        // and is a tablet.
        if (width > height && longer >= 960)
            return DeviceType::tv;
        return shorter > 600 ? DeviceType::tablet : DeviceType::mobile;
    case Platform::Other:
        break;
    }
    if (shorter <= 600)
        return DeviceType::mobile;
    // Only Other gets here, and this test uses the width, not the longer side: 800x1280 is a
    // tablet, 1280x800 is tv.
    return width < 900 ? DeviceType::tablet : DeviceType::tv;
}

bool isTv(double width, double height, Platform platform)
{
    return getDeviceType(width, height, platform) != DeviceType::mobile;
}

} // namespace orvane
