#pragma once

namespace orvane {

// The window's one size (logical pixels): the layout is drawn for it and the
// window cannot be resized.
inline constexpr int kWindowWidth = 1600;
inline constexpr int kWindowHeight = 900;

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
