#pragma once

namespace orvane {

enum class DeviceType { mobile, tablet, tv };
enum class Platform { Windows, Linux, MacOS, IOS, Android, Other };

// The platform this build runs on.
[[nodiscard]] Platform currentPlatform();

// Television or pointer layout from the window size (logical pixels) and the
// platform. Desktops are always `tv`: they are driven like a television.
[[nodiscard]] DeviceType getDeviceType(double width, double height,
                                       Platform platform = currentPlatform());

// True for `tablet` and `tv`.
[[nodiscard]] bool isTv(double width, double height, Platform platform = currentPlatform());

} // namespace orvane
