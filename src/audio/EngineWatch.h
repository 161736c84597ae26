#pragma once

#include "core/Clock.h"

#include <chrono>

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
