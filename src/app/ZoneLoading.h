#pragma once

#include <QString>

#include <functional>

class WorldState;

// Loads every zone file among the application's resources into the world model, once,
// on the main thread, before the first server message can be applied. Each file gets
// one line: "Loaded <name> zone: <n> rooms" (n counts the rooms stored under the
// file's name, so a zone declaring another id reports 0) or "Failed to load <name>
// zone: <reason>", after which the next file is read.
class ZoneLoading final {
public:
    using LineSink = std::function<void(const QString& line)>;

    ZoneLoading() = delete;

    static void loadAll(WorldState& world, const LineSink& print);
    // Writes each line to standard output, flushed at once.
    static LineSink standardOutput();
};
