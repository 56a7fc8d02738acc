// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/windowfit.h"

#include "core/util/deviceprofile.h"
#include "core/util/logging.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

namespace orvane {

namespace {
constexpr int kUnlimited = (1 << 24) - 1; // QWIDGETSIZE_MAX
} // namespace

QSize WindowFit::fittedSize(const QSize &design, const QSize &available)
{
    if (design.isEmpty() || available.isEmpty())
        return design;
    if (available.width() >= design.width() && available.height() >= design.height())
        return design;
    const double factor = std::min(double(available.width()) / design.width(),
                                   double(available.height()) / design.height());
    return {std::max(1, int(std::floor(design.width() * factor))),
            std::max(1, int(std::floor(design.height() * factor)))};
}

QRectF WindowFit::stageRect(const QSize &design, const QSizeF &area)
{
    if (design.isEmpty() || area.isEmpty())
        return {QPointF(), QSizeF(design)};
    const qreal factor = std::min(area.width() / design.width(), area.height() / design.height());
    const QSizeF size = QSizeF(design) * factor;
    return {QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size};
}

WindowFit *WindowFit::of(QQuickWindow *window)
{
    if (auto *existing = window->findChild<WindowFit *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowFit(window);
}

WindowFit::WindowFit(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
    , m_design(kWindowWidth, kWindowHeight)
    , m_windowed(m_design)
{
    // Outside the interface (a display of another shape in full screen) is black.
    m_window->setColor(Qt::black);
    m_window->installEventFilter(this);
    // Pieces added later (the layer of dialogs, made with the first one) are
    // told of as they arrive, once built. Not through childrenChanged, which
    // also fires while the window takes its items down.
    m_root = m_window->contentItem();
    m_root->installEventFilter(this);
    for (QQuickItem *child : m_root->childItems())
        watch(child);
    connect(m_window, &QWindow::widthChanged, this, &WindowFit::layout);
    connect(m_window, &QWindow::heightChanged, this, &WindowFit::layout);
    // The size hints stop a window manager from resizing; without one (or one
    // that ignores them) the window snaps back to its size.
    const auto keepSize = [this] {
        if (!m_fullScreen && m_window->size() != m_windowed)
            m_window->resize(m_windowed);
    };
    connect(m_window, &QWindow::widthChanged, this, keepSize, Qt::QueuedConnection);
    connect(m_window, &QWindow::heightChanged, this, keepSize, Qt::QueuedConnection);
    layout();
}

QScreen *WindowFit::screen() const
{
    QScreen *screen = m_window->isVisible() ? m_window->screen() : QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

void WindowFit::fixSize(const QSize &size)
{
    m_window->setMinimumSize(size);
    m_window->setMaximumSize(size);
    m_window->resize(size);
}

void WindowFit::place()
{
    if (m_window->windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        m_window->setWindowStates(Qt::WindowNoState);
    m_fullScreen = false;
    QScreen *display = screen();
    const QRect avail = display ? display->availableGeometry() : QRect(QPoint(), m_design);
    m_windowed = fittedSize(m_design, avail.size());
    fixSize(m_windowed);
    m_window->setPosition(avail.topLeft()
                          + QPoint((avail.width() - m_windowed.width()) / 2, (avail.height() - m_windowed.height()) / 2));
    qCDebug(lcApp) << "window" << m_windowed << "on a display area of" << avail.size();
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    layout();
}

void WindowFit::setFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
        QScreen *display = screen();
        m_window->setMinimumSize(QSize(1, 1));
        m_window->setMaximumSize(QSize(kUnlimited, kUnlimited));
        m_window->showFullScreen();
        // Without a window manager nobody else gives the window the display.
        if (display)
            m_window->setGeometry(display->geometry());
    } else {
        m_window->showNormal();
        place();
    }
    layout();
    Q_EMIT fullScreenChanged(on);
}

bool WindowFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F11 && !key->isAutoRepeat()) {
            toggleFullScreen();
            return true;
        }
    } else if (watched == m_root && event->type() == QEvent::ChildAdded) {
        QMetaObject::invokeMethod(this, [this] {
            if (!m_root)
                return;
            for (QQuickItem *child : m_root->childItems())
                watch(child);
            layout();
        }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        // The toolkit laid a top-level piece out again at the window's size.
        layout();
    }
    return QObject::eventFilter(watched, event);
}

void WindowFit::watch(QQuickItem *item)
{
    if (item->property("_orvaneFitted").toBool())
        return;
    item->setProperty("_orvaneFitted", true);
    for (const auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::xChanged,
                              &QQuickItem::yChanged})
        connect(item, signal, this, &WindowFit::layout);
}

void WindowFit::layout()
{
    // Each top-level piece (the background, the screens, the layer of
    // dialogs) keeps the design size and is scaled into the window; the
    // toolkit sizes them to the window, so they are put back after it did.
    if (m_laying || !m_root)
        return;
    m_laying = true;
    const QRectF stage = stageRect(m_design, QSizeF(m_window->size()));
    const qreal factor = stage.width() / m_design.width();
    for (QQuickItem *item : m_root->childItems()) {
        item->setTransformOrigin(QQuickItem::TopLeft);
        item->setScale(factor);
        item->setPosition(stage.topLeft());
        item->setSize(QSizeF(m_design));
    }
    m_laying = false;
    if (!qFuzzyCompare(factor, m_scale)) {
        m_scale = factor;
        Q_EMIT scaleChanged(factor);
    }
}

} // namespace orvane
