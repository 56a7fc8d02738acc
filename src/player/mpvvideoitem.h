#pragma once

#include <QtQml/qqmlregistration.h>

#include "player/mpvplayer.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QQuickWindow>

#include <memory>

namespace orvane {

class MpvPlayer;
class WakeLock;

namespace player::detail {
class ItemRelay;
}

// Draws an MpvPlayer's picture through libmpv's OpenGL render API: black
// fill, picture centred, stretched to the item or fitted inside it. While it
// shows a player it keeps the display awake, and it pauses the player when
// the application goes to the background or its window is minimised or
// hidden (it does not resume on return).
//
// Requires the OpenGL scene graph: call orvane::player::prepareGraphics()
// before the QGuiApplication exists.
class MpvVideoItem : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(int renderedFrames READ renderedFrames NOTIFY renderedFramesChanged)

public:
    enum FillMode { Stretch, Fit };
    Q_ENUM(FillMode)

    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    [[nodiscard]] MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    [[nodiscard]] FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);
    // Video frames drawn so far (for tests and benchmarks).
    [[nodiscard]] int renderedFrames() const { return m_renderedFrames; }

    Renderer *createRenderer() const override;

Q_SIGNALS:
    void playerChanged();
    void fillModeChanged();
    // The first video frame since the player was set reached the item.
    void firstFrameRendered();
    void renderedFramesChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    friend class MpvRenderer;
    friend class player::detail::ItemRelay;
    void onRelayEvent(int event, quintptr tag);
    void updateClaim();
    void watchWindow(QQuickWindow *window);
    void pushLayout();

    QPointer<MpvPlayer> m_player;
    FillMode m_fillMode{Stretch};
    bool m_claimed{false};
    int m_renderedFrames{0};
    std::shared_ptr<player::detail::ItemRelay> m_relay;
    WakeLock *m_wakeLock{};
    QPointer<QQuickWindow> m_watchedWindow;
};

} // namespace orvane
