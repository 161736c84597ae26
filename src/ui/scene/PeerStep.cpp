/*
 * Works out how the other players in view change between looks. run caps the list at maxVisible,
 * hands the ids to the roster and gets back a room change, the arrivals and the departures. After
 * a room change it only replaces the shown list, with no walks. Otherwise, unless motion is
 * reduced, it places each arrival at a scene edge heading for its slot and moves each departure
 * into departingPeers, animated toward an edge. It then records every visible player with its slot
 * in lastKnownPeers, which is where a later departure learns where that player stood. The walks it
 * reports are for the caller to play.
 */
#include "ui/scene/PeerStep.h"

#include <QSet>

namespace {

constexpr double kLeftEdge = -0.08;
constexpr double kRightEdge = 1.08;
constexpr double kTopEdge = -0.15;
constexpr double kBottomEdge = 1.15;

// Indices past the end of the slot list fall back to kSpareSlot (0.62, 0.7).
SceneSlot slotAt(const QList<SceneSlot>& places, qsizetype index)
{
    return index < places.size() ? places.at(index) : PeerStep::kSpareSlot;
}

} // namespace

SceneSlot PeerStep::edge(std::optional<Direction> direction, const SceneSlot& slot)
{
    // With no direction the case is east, so the player goes to the right edge. Directions not
    // listed, such as northeast, also land there. For example, west from (0.4, 0.7) gives (-0.08,
    // 0.7).
    switch (direction ? direction->value() : Direction::east) {
    case Direction::west:
    case Direction::northwest:
    case Direction::southwest:
        return {kLeftEdge, slot.y};
    case Direction::north:
    case Direction::up:
        return {slot.x, kTopEdge};
    case Direction::south:
    case Direction::down:
        return {slot.x, kBottomEdge};
    default:
        return {kRightEdge, slot.y};
    }
}

PeerStep::Result PeerStep::run(SceneState& state, const Inputs& in)
{
    // Clamping at 0 keeps a negative maxVisible from reaching mid, which reads a negative length
    // as "to the end".
    const QList<ScenePC> visible = in.otherPlayers.mid(0, std::max(0, in.maxVisible));
    QSet<QString> ids;
    for (const ScenePC& player : visible)
        ids.insert(player.playerId);
    const PeerRoster::Changes changes = state.peerRoster.update(ids, in.roomKey, in.now);

    Result result;
    // A room change returns before slots are laid out, so no one walks in or out across rooms.
    if (changes.roomChanged) {
        state.displayedPeers = visible;
        return result;
    }
    const QList<SceneSlot> places = SceneSlot::pcSlots(static_cast<int>(visible.size()));
    // With reduced motion nothing is animated, but the shown list and the last known slots below
    // are still updated.
    if (!in.reduceMotion) {
        walkIn(state, in, visible, places, changes.arrivals, result);
        walkOut(state, in, changes.departures, result);
    }
    state.displayedPeers = visible;
    state.lastKnownPeers.clear();
    // With a repeated id the later entry wins.
    for (qsizetype j = 0; j < visible.size(); ++j)
        state.lastKnownPeers.insert(visible.at(j).playerId, KnownPeer {visible.at(j), slotAt(places, j)});
    return result;
}

void PeerStep::walkIn(SceneState& state, const Inputs& in, const QList<ScenePC>& visible,
                      const QList<SceneSlot>& places, const QStringList& arrived, Result& result)
{
    for (const QString& id : arrived) {
        const auto found = std::find_if(visible.cbegin(), visible.cend(),
                                        [&id](const ScenePC& player) { return player.playerId == id; });
        if (found == visible.cend())
            continue;
        // The player's index in visible matches its index in places, because pcSlots was asked for
        // visible.size() slots.
        const SceneSlot slot = slotAt(places, found - visible.cbegin());
        // An empty callback counts as no direction, which starts the player at the right edge.
        const std::optional<Direction> direction = in.takeArrival ? in.takeArrival(found->name) : std::nullopt;
        const SceneSlot start = edge(direction, slot);
        state.peerAnimatedPositions.insert(id, Animated<SceneSlot>(start));
        state.peerWalking.insert(id);
        // Entering from the top or bottom edge keeps x equal, so no travel facing is set.
        if (start.x > slot.x)
            state.peerTravelFacing.insert(id, Facing::west);
        else if (start.x < slot.x)
            state.peerTravelFacing.insert(id, Facing::east);
        result.arrivals.append({id, slot});
    }
}

void PeerStep::walkOut(SceneState& state, const Inputs& in, const QStringList& departed, Result& result)
{
    for (const QString& id : departed) {
        const auto known = state.lastKnownPeers.constFind(id);
        if (known == state.lastKnownPeers.constEnd())
            continue; // never seen standing here: it simply vanishes
        const SceneSlot slot = known->slot;
        const std::optional<Direction> direction =
            in.takeDeparture ? in.takeDeparture(known->player.name) : std::nullopt;
        const SceneSlot target = edge(direction, slot);
        Facing facing = target.x < slot.x ? Facing::west : Facing::east;
        // A straight up or down exit has no horizontal heading. The player faces west in the right
        // half and east otherwise; from (0.3, 0.6) going north, it faces east.
        if (target.x == slot.x)
            facing = slot.x >= 0.5 ? Facing::west : Facing::east;
        DepartingPeer peer {known->player, Animated<SceneSlot>(slot), facing};
        peer.slot.animate(target, in.nowMs, Transition::linear(kWalkOut));
        state.departingPeers.append(peer);
        result.departures.append({id, target});
    }
}
