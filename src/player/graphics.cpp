/*
 * Selects the scene graph API and numeric locale for the whole process, and reports which API a
 * given window's renderer actually uses.
 */
#include "player/graphics.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <clocale>

namespace orvane::player {

void prepareGraphics()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    std::setlocale(LC_NUMERIC, "C");
}

bool isSoftwareRenderer(QQuickWindow *window)
{
    if (!window)
        return false;
    const auto *renderer = window->rendererInterface();
    return renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
}

bool isOpenGLRenderer(QQuickWindow *window)
{
    // No window gives false here and in isSoftwareRenderer(), so false from one does not mean true
    // from the other.
    if (!window)
        return false;
    const auto *renderer = window->rendererInterface();
    return renderer && renderer->graphicsApi() == QSGRendererInterface::OpenGL;
}

} // namespace orvane::player
