/*
 * Builds the scene's FigureItems in one list, in this order: room objects and corpses, characters,
 * other players, departing players, and the player's own figure last. Positions are SceneSlot
 * fractions scaled by the scene size; a figure in motion reads its animated slot at nowMs. Frames
 * come from the idle strip unless motion is reduced, and facing becomes a ±1 horizontal sign. The
 * slot and cell helpers follow SceneFigurePlaces' rules with the same constants.
 */
#include "ui/scene/SceneFigureStandIns.h"

#include "ui/scene/NpcLayout.h"
#include "ui/scene/SceneDirector.h"
#include "ui/scene/SceneStyle.h"
#include "data/SpriteManager.h"
#include "world/SceneLayout.h"
#include "world/WorldState.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinimumCell = 44;
constexpr double kCellGap = 4;
// The opacity given to a character that is leaving and to departing players.
constexpr double kLeavingOpacity = 0.7;
// The widest name label in points; nameLabel elides anything past it.
constexpr double kMaxLabelWidth = 160;

// Fractions times the scene size: x 0.5 in an 800-wide scene gives 400.
QPointF at(const SceneSlot& slot, const QSizeF& size)
{
    return {slot.x * size.width(), slot.y * size.height()};
}

// The idle strip's frame at a scene time; figures of one kind start at their own phase.
qint64 idleFrame(const std::optional<SpriteManager::SpriteInfo>& sprite, double sceneTime, const QString& phaseId,
                 bool reduceMotion)
{
    // No sprite, or reduced motion, gives frame 0.
    if (!sprite || reduceMotion)
        return 0;
    return SpriteView::loopIndex(sceneTime, phaseId, sprite->frames, SceneFigureStandIns::kIdleFrameSeconds);
}

// +1 draws the art as it is, −1 mirrored.
double facingSign(Facing facing, const std::optional<SpriteManager::SpriteInfo>& sprite)
{
    // A missing sprite passes no art facing to SpriteView.
    return SpriteView::isMirrored(sprite ? sprite->artFacing : std::nullopt, facing) ? -1.0 : 1.0;
}

// A name as a label under a figure, cut to the widest label a figure has.
QString nameLabel(const QString& name)
{
    // The name is measured in the scene's name font and cut at the right with an ellipsis.
    return QFontMetricsF(SceneStyle::nameFont()).elidedText(name, Qt::ElideRight, kMaxLabelWidth);
}

// A peer without a bubble looks toward the middle of the scene.
Facing peerFacing(const SceneState& state, const QString& id, double x)
{
    // A walking peer whose travel facing is recorded keeps that facing; otherwise the peer faces
    // the centre.
    if (state.peerWalking.contains(id) && state.peerTravelFacing.contains(id))
        return state.peerTravelFacing.value(id);
    return x < 0.5 ? Facing::east : Facing::west;
}

} // namespace

QList<SceneSlot> SceneFigureStandIns::objectSlots(qsizetype objects)
{
    return SceneSlot::centeredRow(static_cast<int>(objects));
}

// Corpses continue the object row, as in SceneFigurePlaces.
QList<SceneSlot> SceneFigureStandIns::corpseSlots(qsizetype objects, qsizetype corpses)
{
    return SceneSlot::centeredRow(static_cast<int>(objects + corpses)).mid(objects);
}

double SceneFigureStandIns::objectCellWidth(qsizetype objects, double sceneWidth)
{
    // Fewer than two objects give half the scene as the cell.
    if (objects < 2)
        return sceneWidth / 2;
    const QList<SceneSlot> places = objectSlots(objects);
    return std::max(kMinimumCell, (places.at(1).x - places.at(0).x) * sceneWidth - kCellGap);
}

double SceneFigureStandIns::characterSide(const QString& keyword, const QString& title)
{
    switch (SceneLayout::sizeClass(keyword, title)) {
    case SceneLayout::small:
        return 54;
    case SceneLayout::medium:
        return 68;
    case SceneLayout::large:
        return 100;
    // Any other size class gets 80.
    default:
        return 80;
    }
}

QList<FigureItem> SceneFigureStandIns::figures(const SceneDirector& director, const QSizeF& size, double sceneTime,
                                               qint64 nowMs, SpriteManager& sprites)
{
    // The order of the calls sets the order of the list.
    QList<FigureItem> figures;
    addObjects(figures, director, size, sceneTime, sprites);
    addCharacters(figures, director, size, sceneTime, nowMs);
    addPlayers(figures, director, size, sceneTime, nowMs, sprites);
    return figures;
}

void SceneFigureStandIns::addObjects(QList<FigureItem>& figures, const SceneDirector& director, const QSizeF& size,
                                     double sceneTime, SpriteManager& /*sprites*/)
{
    const WorldState& world = director.world();
    const bool still = director.reduceMotion();
    qsizetype shown = 0;
    // The object row is built only when there is a local room. Otherwise shown stays 0, and the
    // corpses take the row from its start.
    if (world.currentLocalRoom.get()) {
        // At most maxVisibleObjects objects are shown; a negative setting counts as 0.
        const QList<SceneObject> objects = world.sceneObjects().mid(0, std::max(0, director.inputs().maxVisibleObjects));
        shown = objects.size();
        const QList<SceneSlot> places = objectSlots(shown);
        // Crowded rows shrink objects to their cell width; otherwise they are kObjectSide.
        const double side = std::min(kObjectSide, objectCellWidth(shown, size.width()));
        for (qsizetype i = 0; i < shown; ++i) {
            const SceneObject& object = objects.at(i);
            // Ids follow the row index, while the idle phase follows the object's own id.
            figures.append({FigureItem::Kind::object, QStringLiteral("object_%1").arg(i), at(places.at(i), size), side,
                            object.sprite, idleFrame(object.sprite, sceneTime, object.object.id, still), 1.0,
                            QStringLiteral("shippingbox"), {}, 1.0});
        }
    }
    // Corpses come from the room actions' objects of type "corpse", whether or not there is a
    // local room.
    const std::optional<RoomActions>& actions = world.roomActions.get();
    if (!actions)
        return;
    QStringList corpses;
    for (const RoomObject& object : actions->objects) {
        if (object.type == QLatin1String("corpse"))
            corpses << object.keyword;
    }
    const QList<SceneSlot> places = corpseSlots(shown, corpses.size());
    // Stops at whichever runs out first, the corpses or the slots.
    for (qsizetype i = 0; i < corpses.size() && i < places.size(); ++i) {
        figures.append({FigureItem::Kind::corpse, QStringLiteral("corpse_%1").arg(i), at(places.at(i), size),
                        kCorpseSide, std::nullopt, 0, 1.0, QStringLiteral("skull"), {}, 0.6});
    }
}

void SceneFigureStandIns::addCharacters(QList<FigureItem>& figures, const SceneDirector& director, const QSizeF& size,
                                        double sceneTime, qint64 nowMs)
{
    const SceneState& state = director.state();
    const NpcLayout layout = director.npcLayout();
    for (qsizetype i = 0; i < layout.stacks.size(); ++i) {
        const NPCStack& stack = layout.stacks.at(i);
        const SceneNPC& npc = stack.representative;
        const auto moving = state.npcAnimatedPositions.constFind(npc.id);
        // An animated position wins; otherwise the layout's slot, or kSpareSlot when the layout
        // has none for this stack.
        const SceneSlot slot = moving != state.npcAnimatedPositions.constEnd()
            ? moving->at(nowMs)
            : layout.slot(i).value_or(NpcLayout::kSpareSlot);
        QString label = npc.title;
        if (stack.count >= 2)
            label += QStringLiteral(" ×%1").arg(stack.count);
        label = nameLabel(label);
        // A recorded travel facing wins. Otherwise a character at or right of the player's target
        // x faces west, and one to its left faces east.
        const Facing facing = state.npcTravelFacing.value(npc.id, slot.x >= state.playerSlot.target().x
                                                                       ? Facing::west
                                                                       : Facing::east);
        figures.append({FigureItem::Kind::character, npc.id, at(slot, size), characterSide(npc.keyword, npc.title),
                        npc.spriteInfo, idleFrame(npc.spriteInfo, sceneTime, npc.id, director.reduceMotion()),
                        facingSign(facing, npc.spriteInfo), QStringLiteral("person.fill"), label,
                        npc.transitionState.isLeaving() ? kLeavingOpacity : 1.0});
    }
}

void SceneFigureStandIns::addPlayers(QList<FigureItem>& figures, const SceneDirector& director, const QSizeF& size,
                                     double sceneTime, qint64 nowMs, SpriteManager& sprites)
{
    const SceneState& state = director.state();
    const bool still = director.reduceMotion();
    // A peer beyond the slots pcSlots returns falls back to {0.62, 0.7}.
    const QList<SceneSlot> places = SceneSlot::pcSlots(static_cast<int>(state.displayedPeers.size()));
    for (qsizetype i = 0; i < state.displayedPeers.size(); ++i) {
        const ScenePC& peer = state.displayedPeers.at(i);
        const auto walking = state.peerAnimatedPositions.constFind(peer.playerId);
        const SceneSlot slot = walking != state.peerAnimatedPositions.constEnd()
            ? walking->at(nowMs)
            : (i < places.size() ? places.at(i) : SceneSlot {0.62, 0.7});
        // The sprite is kept only if its image loads, so frame and facing use no art otherwise.
        const bool loads = peer.spriteInfo && sprites.image(*peer.spriteInfo);
        const auto sprite = loads ? peer.spriteInfo : std::nullopt;
        figures.append({FigureItem::Kind::player, peer.playerId, at(slot, size), kPeerSide, sprite,
                        idleFrame(sprite, sceneTime, peer.playerId, still),
                        facingSign(peerFacing(state, peer.playerId, slot.x), sprite), QStringLiteral("person.fill"),
                        nameLabel(peer.name), 1.0});
    }
    // Departing peers are drawn at frame 0 with their stored facing, no symbol, and leaving
    // opacity.
    for (const DepartingPeer& peer : state.departingPeers) {
        const bool loads = peer.pc.spriteInfo && sprites.image(*peer.pc.spriteInfo);
        const auto sprite = loads ? peer.pc.spriteInfo : std::nullopt;
        figures.append({FigureItem::Kind::player, peer.pc.playerId, at(peer.slot.at(nowMs), size), kPeerSide, sprite,
                        0, facingSign(peer.facing, sprite), {}, nameLabel(peer.pc.name), kLeavingOpacity});
    }

    // The manifest key is the race with hyphens turned to underscores: "half-elf" becomes
    // "half_elf".
    QString race = director.world().playerRace;
    race.replace(QLatin1Char('-'), QLatin1Char('_'));
    std::optional<SpriteManager::SpriteInfo> sprite;
    const auto entry = sprites.manifest().players.constFind(race);
    if (entry != sprites.manifest().players.constEnd() && sprites.image(*entry))
        sprite = *entry;
    QPointF centre = at(state.playerSlot.at(nowMs), size);
    // The shake animation moves the player sideways only.
    centre.rx() += state.shakeOffset.at(nowMs);
    // The turn runs from +1 (east) to −1 (west); art drawn looking west turns the other way.
    const double art = facingSign(Facing::east, sprite);
    // The side scales with the playerScale animation; the idle phase id is empty.
    figures.append({FigureItem::Kind::self, kPlayerFigureId, centre, kPlayerSide * state.playerScale.at(nowMs), sprite,
                    idleFrame(sprite, sceneTime, {}, still), state.playerFacingTurn.at(nowMs) * art,
                    QStringLiteral("person.fill"), {}, 1.0});
}
