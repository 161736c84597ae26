#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

// Asks the sound server itself, over a short connection of its own, which output it plays
// to by default. Qt 6.4's list of devices can still name a sink the server no longer has
// once the server has come back (its sink removals go unseen), and a stream opened on such
// a sink waits for ever inside Qt, holding the thread that opened it. So an output is
// opened only on the sink the server names now.
namespace soundserver {

// The name of the server's default sink, when the server answers within `patience` and
// the sink is there; nothing when there is no server, it does not answer, or it has no
// sink.
std::optional<QByteArray> defaultSink(std::chrono::milliseconds patience);

} // namespace soundserver
