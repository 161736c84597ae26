#include "audio/SoundServerSink.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <QElapsedTimer>

#include <memory>

namespace soundserver {
namespace {

// What the answers have brought so far, filled by the library's callbacks on this thread.
struct Asking {
    bool failed = false;
    bool answered = false;
    QByteArray defaultName;
    bool sinkFound = false;
};

struct LoopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextEnd {
    void operator()(pa_context* context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

// Turns the loop until `done` holds, the asking failed, or `deadline` has passed.
template <typename Done>
bool turnUntil(pa_mainloop* loop, const Asking& asking, const QElapsedTimer& clock, qint64 deadlineMs, Done done)
{
    while (!done()) {
        if (asking.failed)
            return false;
        const qint64 left = deadlineMs - clock.elapsed();
        if (left <= 0)
            return false;
        // Waits for the server at most until the deadline, then handles what came.
        if (pa_mainloop_prepare(loop, int(left * 1000)) < 0 || pa_mainloop_poll(loop) < 0
            || pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}

} // namespace

std::optional<QByteArray> defaultSink(std::chrono::milliseconds patience)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 deadline = patience.count();
    const std::unique_ptr<pa_mainloop, LoopFree> loop(pa_mainloop_new());
    if (!loop)
        return std::nullopt;
    Asking asking;
    const std::unique_ptr<pa_context, ContextEnd> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Larkspire output check"));
    if (!context)
        return std::nullopt;
    // Only a server that runs: asking must never start one.
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return std::nullopt;

    pa_context_set_state_callback(
        context.get(),
        [](pa_context* c, void* data) {
            const pa_context_state_t state = pa_context_get_state(c);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
                static_cast<Asking*>(data)->failed = true;
        },
        &asking);
    const auto ready = [&context] { return pa_context_get_state(context.get()) == PA_CONTEXT_READY; };
    if (!turnUntil(loop.get(), asking, clock, deadline, ready))
        return std::nullopt;

    pa_operation* info = pa_context_get_server_info(
        context.get(),
        [](pa_context*, const pa_server_info* server, void* data) {
            auto* into = static_cast<Asking*>(data);
            if (server && server->default_sink_name)
                into->defaultName = QByteArray(server->default_sink_name);
            into->answered = true;
        },
        &asking);
    if (!info)
        return std::nullopt;
    pa_operation_unref(info);
    if (!turnUntil(loop.get(), asking, clock, deadline, [&asking] { return asking.answered; })
        || asking.defaultName.isEmpty())
        return std::nullopt;

    // The server may still name a default it no longer has for a moment after the sink went.
    asking.answered = false;
    pa_operation* sink = pa_context_get_sink_info_by_name(
        context.get(), asking.defaultName.constData(),
        [](pa_context*, const pa_sink_info* found, int last, void* data) {
            auto* into = static_cast<Asking*>(data);
            if (last != 0) {
                into->answered = true;
                return;
            }
            if (found)
                into->sinkFound = true;
        },
        &asking);
    if (!sink)
        return std::nullopt;
    pa_operation_unref(sink);
    if (!turnUntil(loop.get(), asking, clock, deadline, [&asking] { return asking.answered; }) || !asking.sinkFound)
        return std::nullopt;
    return asking.defaultName;
}

} // namespace soundserver
