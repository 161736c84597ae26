#pragma once

#include "core/Clock.h"

#include <QByteArray>

#include <chrono>
#include <optional>

// Tells when Qt 6.4's sound server engine will never reach its server again. Once it has
// lost the server, the engine tries to connect again kEngineRetry later; when the server
// refuses the connection at once (it is not running), that was its last try, and when the
// try fails later (the server took the connection but did not answer), another follows
// kEngineRetry after it. So an engine that has stayed without a connection while the server
// answered throughout more than kEngineRetry (and a margin for a busy machine) has no try
// left: any it had would have found the server. Used on the output's thread only.
class EngineWatch final {
public:
    static constexpr std::chrono::milliseconds kEngineRetry {3000};
    static constexpr std::chrono::milliseconds kMargin {1000};

    explicit EngineWatch(const Clock& clock)
        : m_clock(clock)
    {
    }

    // The server answered, and the engine had no connection to it: whether that has now
    // held for longer than the engine's try and the margin.
    bool engineLeftOut()
    {
        const qint64 now = m_clock.monotonicMs();
        if (m_sinceMs < 0)
            m_sinceMs = now;
        return now - m_sinceMs > (kEngineRetry + kMargin).count();
    }
    // The server did not answer, or the engine was connected: nothing is known against it.
    void clear() { m_sinceMs = -1; }

private:
    const Clock& m_clock;
    qint64 m_sinceMs = -1; // when the server was first seen answering without the engine, or -1
};

// One look for the output, as the sound system answers it on the output's thread.
class SoundSystemLook {
public:
    // How a stream on a sink Qt's engine lists fared: open, refused at once for want of a
    // connection to the server, stopped at once, or not tried (no format the sink takes).
    enum class Opening { open, noConnection, stopped, unusable };

    virtual ~SoundSystemLook() = default;
    // The sink the server plays to by default, when it answers and has one.
    virtual std::optional<QByteArray> serverSink() = 0;
    // Whether Qt's engine lists that sink among its outputs.
    virtual bool engineLists(const QByteArray& sink) = 0;
    virtual Opening open(const QByteArray& sink) = 0;
    // Whether Qt's engine refuses every stream for want of a connection, asked so that
    // nothing reaches any sink.
    virtual bool engineRefusesForWantOfAConnection() = 0;
};

// What one look found: no output now, one open, or none ever again (Qt's engine has lost
// the server for good).
enum class OutputLook { none, open, lost };

// Opens only the sink the server names, and only when Qt's engine lists it: a stream on a
// sink the server no longer has never opens. An engine that lost its server keeps the list
// the server left it, so the server back with another sink is missing from it just as
// surely as the engine refuses a stream on the same one; both count against the engine.
// A sink missing while the engine has its connection is news on its way.
inline OutputLook lookForOutput(SoundSystemLook& look, EngineWatch& watch)
{
    const std::optional<QByteArray> sink = look.serverSink();
    if (!sink) {
        watch.clear();
        return OutputLook::none;
    }
    if (look.engineLists(*sink)) {
        switch (look.open(*sink)) {
        case SoundSystemLook::Opening::open:
            watch.clear();
            return OutputLook::open;
        case SoundSystemLook::Opening::stopped:
            watch.clear();
            return OutputLook::none;
        case SoundSystemLook::Opening::unusable:
            return OutputLook::none;
        case SoundSystemLook::Opening::noConnection:
            break;
        }
    } else if (!look.engineRefusesForWantOfAConnection()) {
        watch.clear();
        return OutputLook::none;
    }
    return watch.engineLeftOut() ? OutputLook::lost : OutputLook::none;
}
