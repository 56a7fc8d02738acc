#pragma once

class QQuickWindow;

namespace orvane::player {

// Call before the QGuiApplication is created: forces the OpenGL scene graph
// (the video item draws through libmpv's OpenGL render API). The numeric
// locale is put back to "C" for libmpv by every player it creates, since
// QGuiApplication resets it from the environment.
void prepareGraphics();

// True when the window fell back to Qt Quick's software renderer, where no
// video can be drawn (e.g. QT_QPA_PLATFORM=offscreen).
[[nodiscard]] bool isSoftwareRenderer(QQuickWindow *window);
// True when the window draws with OpenGL.
[[nodiscard]] bool isOpenGLRenderer(QQuickWindow *window);

} // namespace orvane::player
