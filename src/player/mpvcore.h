#pragma once

// Internal to the player library: the libmpv instance that a player and the
// renderer of its video item share.

#include <QPointer>
#include <QQuickItem>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct mpv_handle;

namespace orvane::player::detail {

// Lets threads other than the GUI thread poke a video item without racing
// its destruction: the item clears the pointer under the lock in its
// destructor, and a queued call to a live object is dropped if it dies.
class ItemRelay
{
public:
    enum Event { Frame, ContextReady, SlotFreed, Drawn };

    explicit ItemRelay(QQuickItem *item) : m_item{item} {}
    void detach();
    // tag: the MpvCore a ContextReady belongs to.
    void post(Event event, quintptr tag = 0);

private:
    std::mutex m_mutex;
    QQuickItem *m_item{};
};

// One mpv instance. Shared ownership because the render context (owned by
// the scene-graph thread) must be freed before the instance is destroyed,
// whichever of player and item goes first.
class MpvCore
{
public:
    struct Options
    {
        bool nullAudio{false};
        QString hwdec;
    };

    // nullptr when libmpv refuses to start.
    static std::shared_ptr<MpvCore> create(const Options &options);
    ~MpvCore();
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    [[nodiscard]] mpv_handle *handle() const { return m_handle; }

    // libmpv allows a single render context per instance: a second item
    // showing the same player waits for the first to let go.
    bool claimRenderSlot(const void *owner, const std::shared_ptr<ItemRelay> &waiter);
    void releaseRenderSlot(const void *owner);

    // Whether libmpv's video output is off the render API (never attached,
    // detached or shut down), so that freeing a render context cannot wait
    // for the output. A renderer keeps the context of a player going away,
    // handing libmpv its frames, until this is true.
    [[nodiscard]] bool outputReleased() const { return m_outputReleased; }
    void setOutputReleased(bool released);

    // A released player's instance: stopped, its output shut down and, once
    // the renderer lets go, destroyed, all on the one release thread, behind
    // whatever was released before. Each step
    // may wait on libmpv's threads (its output waits up to 200 ms for a frame
    // to be drawn, its network streams up to 100 ms to close), and the
    // frame is drawn only when the interface thread is free.
    static void retire(std::shared_ptr<MpvCore> core, bool videoAttached);

private:
    explicit MpvCore(mpv_handle *handle) : m_handle{handle} {}
    // Asks the renderer holding the render slot for another frame.
    void wakeRenderer();

    mpv_handle *m_handle{};
    std::atomic_bool m_outputReleased{true};
    std::mutex m_slotMutex;
    const void *m_slotOwner{};
    std::weak_ptr<ItemRelay> m_slotRelay;
    std::vector<std::weak_ptr<ItemRelay>> m_waiters;
};

} // namespace orvane::player::detail
