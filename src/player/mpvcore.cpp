#include "player/mpvcore.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/util/logging.h"
#include "player/mpvvideoitem.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <mpv/client.h>

#include <clocale>

namespace orvane::player::detail {

void ItemRelay::detach()
{
    std::lock_guard lock{m_mutex};
    m_item = nullptr;
}

void ItemRelay::post(Event event, quintptr tag)
{
    std::lock_guard lock{m_mutex};
    if (auto *item = qobject_cast<MpvVideoItem *>(m_item))
        QMetaObject::invokeMethod(
            item, [item, event, tag] { item->onRelayEvent(event, tag); }, Qt::QueuedConnection);
}

namespace {

// The one thread that shuts libmpv instances down, one after the other: a
// release queues behind the one before it, so however fast channels change,
// a single instance is being torn down at any time and the next instance's
// threads never allocate beside several dying ones. The application waits
// for the queue as it ends, so no instance outlives it half destroyed.
class Reaper
{
public:
    static Reaper &instance()
    {
        static Reaper reaper;
        return reaper;
    }

    void run(std::function<void()> work)
    {
        static std::once_flag waitAtExit;
        if (QCoreApplication::instance())
            std::call_once(waitAtExit, [] { qAddPostRoutine([] { Reaper::instance().waitForAll(); }); });
        std::lock_guard lock{m_mutex};
        m_queue.push_back(std::move(work));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { loop(); });
        m_wake.notify_all();
    }

    void waitForAll()
    {
        std::unique_lock lock{m_mutex};
        m_wake.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    }

    ~Reaper()
    {
        {
            std::lock_guard lock{m_mutex};
            m_quit = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Reaper() = default;

    void loop()
    {
        std::unique_lock lock{m_mutex};
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::function<void()> work = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
            lock.unlock();
            work();
            // Whatever the work captured goes before the queue is seen idle.
            work = nullptr;
            lock.lock();
            m_busy = false;
            m_wake.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    std::thread m_thread;
    bool m_busy{false};
    bool m_quit{false};
};

#ifdef __GLIBC__
// Each instance starts a dozen threads, and each new thread may open a malloc
// arena of its own that keeps what is freed in it, so zapping through
// channels grew the process with every switch. With a few shared arenas the
// next instance reuses that memory. The limit is set as the program starts:
// the C library fixes its limit for good the first time a thread wants an
// arena while more than eight exist, and Qt's, the renderer's and the window
// system's threads get there before the first player exists; set later, it
// was ignored (16 arenas, and the process grew with every switch).
struct FewArenas
{
    FewArenas() { mallopt(M_ARENA_MAX, 4); }
};
const FewArenas fewArenas;
#endif

void setOption(mpv_handle *handle, const char *name, const char *value)
{
    if (const int rc = mpv_set_option_string(handle, name, value); rc < 0)
        qCWarning(lcPlayer) << "mpv option" << name << "refused:" << mpv_error_string(rc);
}

} // namespace

std::shared_ptr<MpvCore> MpvCore::create(const Options &options)
{
    // QGuiApplication resets the locale from the environment; libmpv parses
    // numbers with the C library and refuses to start under a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *handle = mpv_create();
    if (!handle)
        return {};

    // The video output starts as "null" and becomes the render API only while
    // an item provides a render context (see MpvPlayer::attachVideo).
    setOption(handle, "vo", "null");
    setOption(handle, "ao", options.nullAudio ? "null" : "pulse,alsa,null");
    setOption(handle, "config", "no");
    setOption(handle, "terminal", "no");
    setOption(handle, "input-default-bindings", "no");
    setOption(handle, "input-vo-keyboard", "no");
    setOption(handle, "load-scripts", "no");
    setOption(handle, "load-stats-overlay", "no");
    setOption(handle, "load-osd-console", "no");
    setOption(handle, "load-auto-profiles", "no");
    // Direct rendering makes decoder threads wait for buffers that only the
    // scene-graph thread hands out; when the output switches while that
    // thread is idle, closing the decoder hangs. Decoding into plain memory
    // costs one copy and never waits on the GUI side.
    setOption(handle, "vd-lavc-dr", "no");
    setOption(handle, "idle", "yes");
    // Keeps the last frame and reports eof-reached instead of unloading.
    setOption(handle, "keep-open", "yes");
    // A failed address would otherwise be handed to yt-dlp (~0.8 s each).
    setOption(handle, "ytdl", "no");
    // Never pick up files lying next to the media (subtitles, audio).
    setOption(handle, "sub-auto", "no");
    setOption(handle, "audio-file-auto", "no");
    setOption(handle, "cover-art-auto", "no");
    // The default is 60 s; the screens give up after 6 or 12 s anyway.
    setOption(handle, "network-timeout", "10");
    // libmpv trusts any certificate unless told otherwise.
    setOption(handle, "tls-verify", "yes");
    setOption(handle, "tls-ca-file", "/etc/ssl/certs/ca-certificates.crt");
    setOption(handle, "user-agent", "Orvane Player/" ORVANE_VERSION);
    setOption(handle, "hwdec", options.hwdec.isEmpty() ? "auto-safe" : qPrintable(options.hwdec));
    // Low filter quality: cheap scalers, nothing the software rasteriser chokes on.
    setOption(handle, "scale", "bilinear");
    setOption(handle, "dscale", "bilinear");
    setOption(handle, "cscale", "bilinear");
    setOption(handle, "dither-depth", "no");
    setOption(handle, "correct-downscaling", "no");
    setOption(handle, "linear-downscaling", "no");
    setOption(handle, "sigmoid-upscaling", "no");
    setOption(handle, "hdr-compute-peak", "no");
    // Subtitle look: white, normal weight, on a translucent black box,
    // centred at the bottom. Sizes are rescaled by the item to its height.
    setOption(handle, "sub-color", "#FFFFFFFF");
    setOption(handle, "sub-back-color", "#AA000000");
    setOption(handle, "sub-border-size", "0");
    setOption(handle, "sub-shadow-offset", "0");
    setOption(handle, "sub-bold", "no");
    setOption(handle, "sub-font-size", "32");
    setOption(handle, "sub-align-x", "center");
    setOption(handle, "sub-align-y", "bottom");
    setOption(handle, "sub-justify", "center");
    setOption(handle, "sub-margin-x", "16");
    setOption(handle, "sub-margin-y", "24");
    setOption(handle, "background", "#000000");
    // Stretched to the item unless it asks to fit the picture inside.
    setOption(handle, "keepaspect", "no");

    if (const int rc = mpv_initialize(handle); rc < 0) {
        qCWarning(lcPlayer) << "mpv initialisation failed:" << mpv_error_string(rc);
        mpv_terminate_destroy(handle);
        return {};
    }
    mpv_request_log_messages(handle, "warn");

    // The last owner may be the interface or the scene-graph thread, neither
    // of which may wait for libmpv to shut down (network streams get up to
    // 100 ms to close): the release thread does it, once the render context
    // is gone (the renderer's reference kept the instance until then).
    return std::shared_ptr<MpvCore>(new MpvCore(handle),
                                    [](MpvCore *core) { Reaper::instance().run([core] { delete core; }); });
}

void MpvCore::setOutputReleased(bool released)
{
    m_outputReleased = released;
    if (released)
        wakeRenderer();
}

void MpvCore::retire(std::shared_ptr<MpvCore> core, bool videoAttached)
{
    Reaper::instance().run([core = std::move(core), videoAttached]() mutable {
        const char *stop[] = {"stop", nullptr};
        mpv_command(core->handle(), stop);
        if (videoAttached) {
            // The renderer keeps handing libmpv its frames meanwhile, so the
            // output's wait for them ends at once.
            mpv_set_property_string(core->handle(), "vo", "null");
        }
        core->setOutputReleased(true);
        core.reset();
    });
}

void MpvCore::wakeRenderer()
{
    std::shared_ptr<ItemRelay> relay;
    {
        std::lock_guard lock{m_slotMutex};
        relay = m_slotRelay.lock();
    }
    if (relay)
        relay->post(ItemRelay::Frame);
}

MpvCore::~MpvCore()
{
    mpv_terminate_destroy(m_handle);
#ifdef __GLIBC__
    // What the instance's threads freed goes back to the system now rather
    // than at some later allocation.
    malloc_trim(0);
#endif
}

bool MpvCore::claimRenderSlot(const void *owner, const std::shared_ptr<ItemRelay> &waiter)
{
    std::lock_guard lock{m_slotMutex};
    if (!m_slotOwner || m_slotOwner == owner) {
        m_slotOwner = owner;
        m_slotRelay = waiter;
        return true;
    }
    m_waiters.push_back(waiter);
    return false;
}

void MpvCore::releaseRenderSlot(const void *owner)
{
    std::vector<std::weak_ptr<ItemRelay>> waiters;
    {
        std::lock_guard lock{m_slotMutex};
        if (m_slotOwner != owner)
            return;
        m_slotOwner = nullptr;
        m_slotRelay.reset();
        waiters.swap(m_waiters);
    }
    for (const auto &weak : waiters) {
        if (auto relay = weak.lock())
            relay->post(ItemRelay::SlotFreed);
    }
}

} // namespace orvane::player::detail
