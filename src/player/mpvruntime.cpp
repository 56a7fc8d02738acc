/*
 * Loads libmpv at run time and stands in for its C functions, so the rest of the program can call
 * them as if it were linked. One table of signatures, ORVANE_MPV_API, is expanded three times:
 * into a struct of function pointers, into the dlsym() lookups that fill it, and into the
 * forwarding functions callers link to. The first call to a forwarder or to either status function
 * triggers the load through runtime(), and its outcome, good or bad, is kept for the rest of the
 * process. The pointers are either all set or all null, so callers see a whole API or the fallback
 * values.
 */
#include "player/mpvruntime.h"

#include "core/util/logging.h"

#include <QByteArray>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <dlfcn.h>

#include <type_traits>

// The library's file name carries the major version of the API compiled against.
static_assert(MPV_CLIENT_API_VERSION >> 16 == 2, "ORVANE_LIBMPV_SONAME must name the matching libmpv");

namespace {

// Every function of the C API: F(return type, name, parameters, arguments,
// value when libmpv is missing), V(name, parameters, arguments) for void.
// Without the library a call gets an error code, a null pointer or an empty
// event, never a jump through a null pointer.
// clang-format off
#define ORVANE_MPV_API(F, V) \
    F(unsigned long, mpv_client_api_version, (void), (), 0) \
    F(const char *, mpv_error_string, (int error), (error), "libmpv is not available") \
    V(mpv_free, (void *data), (data)) \
    F(const char *, mpv_client_name, (mpv_handle *ctx), (ctx), nullptr) \
    F(int64_t, mpv_client_id, (mpv_handle *ctx), (ctx), 0) \
    F(mpv_handle *, mpv_create, (void), (), nullptr) \
    F(int, mpv_initialize, (mpv_handle *ctx), (ctx), MPV_ERROR_UNINITIALIZED) \
    V(mpv_destroy, (mpv_handle *ctx), (ctx)) \
    V(mpv_terminate_destroy, (mpv_handle *ctx), (ctx)) \
    F(mpv_handle *, mpv_create_client, (mpv_handle *ctx, const char *name), (ctx, name), nullptr) \
    F(mpv_handle *, mpv_create_weak_client, (mpv_handle *ctx, const char *name), (ctx, name), nullptr) \
    F(int, mpv_load_config_file, (mpv_handle *ctx, const char *filename), (ctx, filename), MPV_ERROR_UNINITIALIZED) \
    F(int64_t, mpv_get_time_us, (mpv_handle *ctx), (ctx), 0) \
    V(mpv_free_node_contents, (mpv_node *node), (node)) \
    F(int, mpv_set_option, (mpv_handle *ctx, const char *name, mpv_format format, void *data), (ctx, name, format, data), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_set_option_string, (mpv_handle *ctx, const char *name, const char *data), (ctx, name, data), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_command, (mpv_handle *ctx, const char **args), (ctx, args), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_command_node, (mpv_handle *ctx, mpv_node *args, mpv_node *result), (ctx, args, result), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_command_ret, (mpv_handle *ctx, const char **args, mpv_node *result), (ctx, args, result), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_command_string, (mpv_handle *ctx, const char *args), (ctx, args), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_command_async, (mpv_handle *ctx, uint64_t reply_userdata, const char **args), (ctx, reply_userdata, args), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_command_node_async, (mpv_handle *ctx, uint64_t reply_userdata, mpv_node *args), (ctx, reply_userdata, args), MPV_ERROR_UNINITIALIZED) \
    V(mpv_abort_async_command, (mpv_handle *ctx, uint64_t reply_userdata), (ctx, reply_userdata)) \
    F(int, mpv_set_property, (mpv_handle *ctx, const char *name, mpv_format format, void *data), (ctx, name, format, data), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_set_property_string, (mpv_handle *ctx, const char *name, const char *data), (ctx, name, data), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_set_property_async, (mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data), (ctx, reply_userdata, name, format, data), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_get_property, (mpv_handle *ctx, const char *name, mpv_format format, void *data), (ctx, name, format, data), MPV_ERROR_UNINITIALIZED) \
    F(char *, mpv_get_property_string, (mpv_handle *ctx, const char *name), (ctx, name), nullptr) \
    F(char *, mpv_get_property_osd_string, (mpv_handle *ctx, const char *name), (ctx, name), nullptr) \
    F(int, mpv_get_property_async, (mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format), (ctx, reply_userdata, name, format), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_observe_property, (mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format), (mpv, reply_userdata, name, format), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_unobserve_property, (mpv_handle *mpv, uint64_t registered_reply_userdata), (mpv, registered_reply_userdata), MPV_ERROR_UNINITIALIZED) \
    F(const char *, mpv_event_name, (mpv_event_id event), (event), nullptr) \
    F(int, mpv_event_to_node, (mpv_node *dst, mpv_event *src), (dst, src), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_request_event, (mpv_handle *ctx, mpv_event_id event, int enable), (ctx, event, enable), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_request_log_messages, (mpv_handle *ctx, const char *min_level), (ctx, min_level), MPV_ERROR_UNINITIALIZED) \
    F(mpv_event *, mpv_wait_event, (mpv_handle *ctx, double timeout), (ctx, timeout), &g_noEvent) \
    V(mpv_wakeup, (mpv_handle *ctx), (ctx)) \
    V(mpv_set_wakeup_callback, (mpv_handle *ctx, void (*cb)(void *d), void *d), (ctx, cb, d)) \
    V(mpv_wait_async_requests, (mpv_handle *ctx), (ctx)) \
    F(int, mpv_hook_add, (mpv_handle *ctx, uint64_t reply_userdata, const char *name, int priority), (ctx, reply_userdata, name, priority), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_hook_continue, (mpv_handle *ctx, uint64_t id), (ctx, id), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_get_wakeup_pipe, (mpv_handle *ctx), (ctx), -1) \
    F(int, mpv_render_context_create, (mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params), (res, mpv, params), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_render_context_set_parameter, (mpv_render_context *ctx, mpv_render_param param), (ctx, param), MPV_ERROR_UNINITIALIZED) \
    F(int, mpv_render_context_get_info, (mpv_render_context *ctx, mpv_render_param param), (ctx, param), MPV_ERROR_UNINITIALIZED) \
    V(mpv_render_context_set_update_callback, (mpv_render_context *ctx, mpv_render_update_fn callback, void *callback_ctx), (ctx, callback, callback_ctx)) \
    F(uint64_t, mpv_render_context_update, (mpv_render_context *ctx), (ctx), 0) \
    F(int, mpv_render_context_render, (mpv_render_context *ctx, mpv_render_param *params), (ctx, params), MPV_ERROR_UNINITIALIZED) \
    V(mpv_render_context_report_swap, (mpv_render_context *ctx), (ctx)) \
    V(mpv_render_context_free, (mpv_render_context *ctx), (ctx)) \
    F(int, mpv_stream_cb_add_ro, (mpv_handle *ctx, const char *protocol, void *user_data, mpv_stream_cb_open_ro_fn open_fn), (ctx, protocol, user_data, open_fn), MPV_ERROR_UNINITIALIZED)
// clang-format on

mpv_event g_noEvent{}; // MPV_EVENT_NONE, what an empty queue returns

// One pointer per function in the table, plus the reason for a failure. Two states leave load():
// every pointer set and error empty, or every pointer null and error filled in.
struct Runtime
{
// The member has the same name as the function it points to, so the leading :: is needed to reach
// the header's declaration. decltype does not evaluate its operand, so this neither calls nor
// looks up anything. The mpv_initialize row becomes a member of type int (*)(mpv_handle *) called
// mpv_initialize, starting as null.
#define ORVANE_MPV_SLOT_F(ret, name, params, args, fallback) decltype(&::name) name{};
#define ORVANE_MPV_SLOT_V(name, params, args) decltype(&::name) name{};
    ORVANE_MPV_API(ORVANE_MPV_SLOT_F, ORVANE_MPV_SLOT_V)
#undef ORVANE_MPV_SLOT_F
#undef ORVANE_MPV_SLOT_V
    QString error;
};

// The executable defines these names itself, so the library is opened with
// RTLD_LOCAL and every function taken from its own handle (never RTLD_DEFAULT,
// which would find the forwarders below).
Runtime load()
{
    // Starts with null pointers and no error, so the early return below only has to add the text.
    Runtime runtime;
    // Lets a test name a library that is not there; normal starts never set it.
    QByteArray file = qgetenv("ORVANE_LIBMPV");
    // An unset variable and one set to nothing both come back empty, and both mean the built-in
    // name.
    if (file.isEmpty())
        file = ORVANE_LIBMPV_SONAME;
    // RTLD_NOW binds the library's function references here, so an unresolvable one makes dlopen()
    // fail and is reported below, instead of ending the process at some later call.
    void *library = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() forgets its message once read, so it is called once and the log line reuses
        // the stored text.
        runtime.error = QStringLiteral("libmpv could not be loaded: %1").arg(QString::fromLocal8Bit(dlerror()));
        qCWarning(lcPlayer).noquote() << runtime.error;
        return runtime;
    }
    QStringList missing;
    // Generic because each slot has its own function pointer type. decltype(slot) is a reference,
    // which has to be stripped before it can be the target of the cast. A missing symbol does not
    // stop the search, so the error can list them all.
    const auto resolve = [&](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
        if (!slot)
            missing << QString::fromLatin1(name);
    };
// The slot and the symbol string come from the same token, so a pointer cannot end up under
// another function's name.
#define ORVANE_MPV_RESOLVE_F(ret, name, params, args, fallback) resolve(runtime.name, #name);
#define ORVANE_MPV_RESOLVE_V(name, params, args) resolve(runtime.name, #name);
    ORVANE_MPV_API(ORVANE_MPV_RESOLVE_F, ORVANE_MPV_RESOLVE_V)
#undef ORVANE_MPV_RESOLVE_F
#undef ORVANE_MPV_RESOLVE_V
    if (!missing.isEmpty()) {
        // An older or foreign library: all or nothing, never half an API.
        Runtime none;
        // Both values go into one arg() call, which fills %1 and %2 in a single pass, so a percent
        // sign in the file name is not taken for a placeholder. With two symbols absent the text
        // ends in "lacks mpv_a, mpv_b".
        none.error = QStringLiteral("libmpv (%1) lacks %2")
                         .arg(QString::fromLocal8Bit(file), missing.join(QStringLiteral(", ")));
        qCWarning(lcPlayer).noquote() << none.error;
        // The pointers already found in the local table dangle from here on, which is why the
        // untouched one is returned.
        dlclose(library);
        return none;
    }
    // Stays loaded for the life of the process: its threads may outlive any handle.
    return runtime;
}

// The one way to the table. Threads arriving during the first call wait until load() is done, and
// a failed load is remembered and not tried again.
const Runtime &runtime()
{
    static const Runtime loaded = load(); // once, thread-safe
    return loaded;
}

} // namespace

namespace orvane::player {

// The error text doubles as the flag: load() leaves it empty only after every symbol was found.
bool mpvRuntimeAvailable()
{
    return runtime().error.isEmpty();
}

// Triggers the load as well, so it may be called without asking mpvRuntimeAvailable() first.
QString mpvRuntimeError()
{
    return runtime().error;
}

} // namespace orvane::player

extern "C" {
// The args column carries its own parentheses, so "fn args" expands to a complete call such as
// fn(ctx, name). The fallback is used when the pointer is null: mpv_create() then returns nullptr
// and mpv_get_wakeup_pipe() returns -1.
#define ORVANE_MPV_DEFINE_F(ret, name, params, args, fallback) \
    ret name params                                              \
    {                                                            \
        const auto fn = runtime().name;                          \
        return fn ? fn args : fallback;                          \
    }
// Without the library the call does nothing. For the functions that free or destroy, that loses
// nothing, since the creating ones returned null or an error.
#define ORVANE_MPV_DEFINE_V(name, params, args) \
    void name params                              \
    {                                             \
        if (const auto fn = runtime().name)       \
            fn args;                              \
    }
// Expanded inside extern "C" so the definitions get the plain C names the header declares. A row
// whose types disagree with the header is rejected by the compiler as a conflicting declaration.
// Adding a function takes one row in the table and nothing here.
ORVANE_MPV_API(ORVANE_MPV_DEFINE_F, ORVANE_MPV_DEFINE_V)
#undef ORVANE_MPV_DEFINE_F
#undef ORVANE_MPV_DEFINE_V
}
