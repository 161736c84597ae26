#pragma once

#include "connection/Direction.h"
#include "ui/scene/SceneState.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The peers step: who of the other players arrived or left since the last look, where an
// arriving player starts and a leaving one heads (the side it came by or left through),
// and what the scene shows afterwards. Writes the scene state; the director schedules the
// walks it returns.
class PeerStep final {
public:
    static constexpr SceneSlot kSpareSlot {0.62, 0.7};
    static constexpr std::chrono::milliseconds kWalkOut {250};

    // The direction the world's travel log noted for a player's name, taken out of it.
    using TakeDirection = std::function<std::optional<Direction>(const QString& name)>;

    struct Walk {
        QString playerId;
        SceneSlot slot; // an arrival's slot, a departure's target
        friend bool operator==(const Walk&, const Walk&) = default;
    };
    struct Result {
        QList<Walk> arrivals;
        QList<Walk> departures;
    };

    struct Inputs {
        const QList<ScenePC>& otherPlayers;
        QString roomKey;
        double now = 0; // scene seconds
        qint64 nowMs = 0;
        int maxVisible = 6;
        bool reduceMotion = false;
        TakeDirection takeArrival;
        TakeDirection takeDeparture;
    };

    PeerStep() = delete;

    static Result run(SceneState& state, const Inputs& in);
    // Off the edge of the scene on the side of the direction (the right side without one).
    static SceneSlot edge(std::optional<Direction> direction, const SceneSlot& slot);

private:
    static void walkIn(SceneState& state, const Inputs& in, const QList<ScenePC>& visible, const QList<SceneSlot>& places,
                       const QStringList& arrived, Result& result);
    static void walkOut(SceneState& state, const Inputs& in, const QStringList& departed, Result& result);
};
