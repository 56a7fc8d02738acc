#include "player/mpvvideoitem.h"

#include "core/util/logging.h"
#include "player/mpvcore.h"
#include "player/mpvplayer.h"
#include "player/wakelock.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QtMath>

#include <mpv/render_gl.h>

#include <atomic>
#include <utility>
#include <vector>

namespace orvane {

using player::detail::ItemRelay;
using player::detail::MpvCore;

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

// Lives on the scene-graph thread. Owns the render context and a reference to
// the mpv instance, so the instance outlives the context whatever the order
// in which player and item go away.
class MpvRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit MpvRenderer(std::shared_ptr<ItemRelay> relay) : m_relay{std::move(relay)} {}
    ~MpvRenderer() override
    {
        freeContext();
        for (auto &old : m_departing)
            freeContext(old);
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
        return new QOpenGLFramebufferObject(m_target.isEmpty() ? size : m_target, format);
    }

    // The GUI thread is blocked here, so the item may be read.
    void synchronize(QQuickFramebufferObject *item) override
    {
        auto *video = static_cast<MpvVideoItem *>(item);
        // The picture is drawn at the size it takes on the display: inside an
        // interface drawn scaled (a full-screen window on a large display)
        // that is not the item's own size, and a picture made at that size
        // would be magnified after, blurred.
        const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const qreal ratio = item->window() ? item->window()->effectiveDevicePixelRatio() : 1.0;
        const QSize target = QSize(qCeil(shown.width() * ratio), qCeil(shown.height() * ratio)).expandedTo({1, 1});
        if (target != m_target) {
            m_target = target;
            invalidateFramebufferObject();
        }
        std::shared_ptr<MpvCore> core = video->m_player ? video->m_player->core() : nullptr;
        if (core != m_core) {
            if (m_context && !m_core->outputReleased()) {
                // Its output is still being shut down and may wait for a
                // frame to be taken: freeing the context now would block
                // this thread until libmpv gives up waiting (200 ms). Its
                // update callback keeps asking for frames meanwhile.
                m_departing.push_back({std::exchange(m_core, nullptr), std::exchange(m_context, nullptr)});
            }
            freeContext();
            m_core = std::move(core);
        }
        std::erase_if(m_departing, [this](Slot &old) {
            if (!old.core->outputReleased())
                return false;
            freeContext(old);
            return true;
        });
        if (m_core && !m_context)
            createContext();
    }

    void render() override
    {
        // Frames of players going away are taken without drawing them.
        for (const auto &old : m_departing) {
            int skip = 1;
            int block = 0;
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            mpv_render_context_render(old.context, params);
        }
        QOpenGLFramebufferObject *fbo = framebufferObject();
        if (!m_context) {
            auto *gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        mpv_render_frame_info info{};
        mpv_render_context_get_info(m_context, {MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info});
        const bool hasFrame = info.flags & MPV_RENDER_FRAME_INFO_PRESENT;
        mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0;
        // Never let libmpv wait for a frame's display time on the scene
        // graph's thread; the update callback paces us instead.
        int block = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &target},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(m_context, params);
        QQuickOpenGLUtils::resetOpenGLState();
        if (hasFrame && !(info.flags & MPV_RENDER_FRAME_INFO_REDRAW))
            m_relay->post(ItemRelay::Drawn);
    }

private:
    void createContext()
    {
        if (!m_core->claimRenderSlot(this, m_relay))
            return; // another item still draws this player; retried when it lets go
        mpv_opengl_init_params glInit{procAddress, nullptr};
        int advanced = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
            {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (const int rc = mpv_render_context_create(&m_context, m_core->handle(), params); rc < 0) {
            qCWarning(lcPlayer) << "Render context error:" << mpv_error_string(rc);
            m_context = nullptr;
            m_core->releaseRenderSlot(this);
            return;
        }
        mpv_render_context_set_update_callback(
            m_context, [](void *ctx) { static_cast<ItemRelay *>(ctx)->post(ItemRelay::Frame); }, m_relay.get());
        m_relay->post(ItemRelay::ContextReady, reinterpret_cast<quintptr>(m_core.get()));
    }

    struct Slot
    {
        std::shared_ptr<MpvCore> core;
        mpv_render_context *context{};
    };

    void freeContext()
    {
        Slot current{std::move(m_core), std::exchange(m_context, nullptr)};
        freeContext(current);
    }

    void freeContext(Slot &slot)
    {
        if (slot.context) {
            // Clearing the callback waits for a call in flight, so the relay
            // is never used after this.
            mpv_render_context_set_update_callback(slot.context, nullptr, nullptr);
            mpv_render_context_free(slot.context);
            slot.context = nullptr;
        }
        if (slot.core)
            slot.core->releaseRenderSlot(this);
        slot.core.reset();
    }

    std::shared_ptr<ItemRelay> m_relay;
    std::shared_ptr<MpvCore> m_core;
    mpv_render_context *m_context{};
    QSize m_target; // the picture's size on the display, in device pixels
    // Contexts of players going away whose output is not shut down yet.
    std::vector<Slot> m_departing;
};

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
    , m_relay{std::make_shared<ItemRelay>(this)}
    , m_wakeLock{new WakeLock(this)}
{
    // The renderer sizes the picture itself, from the size shown (synchronize()).
    setTextureFollowsItemSize(false);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Background on a desktop: hidden or suspended, not merely unfocused.
        if (m_player && (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended))
            m_player->pause();
    });
    // Placed in a window by the base constructor, where itemChange() does
    // not reach this class yet.
    watchWindow(window());
}

MpvVideoItem::~MpvVideoItem()
{
    m_relay->detach();
    if (m_player) {
        if (m_claimed)
            m_player->claimVideo(false);
        m_player->detachVideo();
    }
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new MpvRenderer(m_relay);
}

void MpvVideoItem::setPlayer(MpvPlayer *player)
{
    if (player == m_player)
        return;
    if (m_player) {
        disconnect(m_player, nullptr, this, nullptr);
        if (m_claimed)
            m_player->claimVideo(false);
        m_claimed = false;
        m_player->detachVideo();
    }
    m_player = player;
    m_renderedFrames = 0;
    if (m_player) {
        connect(m_player, &MpvPlayer::releasedChanged, this, [this] {
            // The renderer notices at its next synchronisation and lets go.
            m_claimed = false;
            m_wakeLock->setActive(false);
            update();
        });
        connect(m_player, &QObject::destroyed, this, [this] {
            m_claimed = false;
            m_wakeLock->setActive(false);
            update();
        });
        pushLayout();
    }
    updateClaim();
    update();
    Q_EMIT playerChanged();
}

void MpvVideoItem::setFillMode(FillMode mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    pushLayout();
    Q_EMIT fillModeChanged();
}

void MpvVideoItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickFramebufferObject::geometryChange(newGeometry, oldGeometry);
    pushLayout();
    update(); // the renderer sizes the picture anew
}

void MpvVideoItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickFramebufferObject::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateClaim();
}

void MpvVideoItem::watchWindow(QQuickWindow *window)
{
    if (m_watchedWindow)
        disconnect(m_watchedWindow, &QWindow::visibilityChanged, this, nullptr);
    m_watchedWindow = window;
    if (!window)
        return;
    // Desktop platforms never report the application in the background; a
    // minimised or hidden window is the nearest thing.
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        if (m_player && (visibility == QWindow::Minimized || visibility == QWindow::Hidden))
            m_player->pause();
    });
}

void MpvVideoItem::updateClaim()
{
    const bool shown = m_player && !m_player->isReleased() && window() && isVisible();
    if (shown != m_claimed && m_player) {
        m_claimed = shown;
        m_player->claimVideo(shown);
    }
    m_wakeLock->setActive(shown);
}

void MpvVideoItem::pushLayout()
{
    if (m_player)
        m_player->setVideoLayout(m_fillMode == Fit, height());
}

void MpvVideoItem::onRelayEvent(int event, quintptr tag)
{
    switch (event) {
    case ItemRelay::ContextReady:
        // Ignored when the item has moved on to another player meanwhile.
        if (m_player && reinterpret_cast<quintptr>(m_player->core().get()) == tag)
            m_player->attachVideo(m_player->core().get());
        update();
        break;
    case ItemRelay::Drawn:
        ++m_renderedFrames;
        if (m_renderedFrames == 1)
            Q_EMIT firstFrameRendered();
        Q_EMIT renderedFramesChanged();
        break;
    case ItemRelay::Frame:
    case ItemRelay::SlotFreed:
    default:
        update();
        break;
    }
}

} // namespace orvane
