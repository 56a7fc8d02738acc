// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRect>
#include <QSize>

class QQuickWindow;
class QScreen;

namespace orvane {

// The interface is laid out at one design size (1600 × 900) and drawn scaled
// as one piece: the window opens at that size where the display has room for
// it, else at the largest size of the same shape that fits; F11 fills the
// display that holds the window, the interface centred on black. The screens
// never see another size, so every layout rule stays as it is; text and
// pictures are drawn at the scaled size, not magnified after.
class WindowFit : public QObject
{
    Q_OBJECT
public:
    // The window size for a display area: the design size when it fits,
    // else the largest size of its shape that fits, never below one pixel.
    [[nodiscard]] static QSize fittedSize(const QSize &design, const QSize &available);
    // The design size scaled into `area` and centred there.
    [[nodiscard]] static QRectF stageRect(const QSize &design, const QSizeF &area);

    // Attaches to the window (and is owned by it); the one instance per window.
    static WindowFit *of(QQuickWindow *window);

    // Sizes the window for the display under the mouse pointer, centres it
    // there, and shows and focuses it.
    void place();

    [[nodiscard]] bool isFullScreen() const { return m_fullScreen; }
    void setFullScreen(bool on);
    void toggleFullScreen() { setFullScreen(!m_fullScreen); }
    // How much the interface is enlarged (> 1) or reduced (< 1) now.
    [[nodiscard]] qreal scale() const { return m_scale; }
    [[nodiscard]] QSize designSize() const { return m_design; }

Q_SIGNALS:
    void fullScreenChanged(bool on);
    void scaleChanged(qreal scale);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowFit(QQuickWindow *window);
    [[nodiscard]] QScreen *screen() const;
    void fixSize(const QSize &size);
    void layout();
    void watch(QQuickItem *item);

    QQuickWindow *m_window;
    QPointer<QQuickItem> m_root;
    QSize m_design;
    QSize m_windowed;
    bool m_fullScreen{false};
    bool m_laying{false};
    qreal m_scale{1.0};
};

} // namespace orvane
