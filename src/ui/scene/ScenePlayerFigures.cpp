/*
 * Appends the scene's player figures to a display list: each displayed peer at its animated or
 * laid-out slot, each departing peer walking out, and the player's own figure. For each figure it
 * picks a sprite animation, a frame and a facing, and an idle bob when motion is allowed. It then
 * adds health headers, speech bubbles and hotspots. Everything is read from the director's
 * SceneState and WorldState at the context's time. The hotspot callbacks capture copies of the
 * director's callbacks and the values they need, so they are not tied to the context after
 * composing.
 */
#include "ui/scene/ScenePlayerFigures.h"

#include "ui/kit/Theme.h"
#include "ui/scene/SceneDirector.h"
#include "ui/scene/SceneFigureMenus.h"
#include "ui/scene/SceneFigureRules.h"
#include "world/SceneLayout.h"
#include "world/WorldState.h"

#include <QCoreApplication>

#include <cmath>
#include <numbers>

namespace {

// Loop timing passed to loopFrame for walking peers, both displayed and departing.
constexpr double kWalkSeconds = 0.15;
// Departing peers' name labels are drawn in the positive colour at this opacity.
constexpr double kLeavingOpacity = 0.7;
// Shared by the player's hit flash (danger colour) and block flash (warning colour).
constexpr double kFlashOpacity = 0.5;
// Set as facingEase only on idle peers with motion allowed, so their facing changes ease over 100
// ms; walking or still peers get no ease.
constexpr std::chrono::milliseconds kPeerTurn {100};
// Used when pcSlots returns fewer places than there are displayed peers.
constexpr SceneSlot kLonePeerSlot {0.62, 0.7};

// Translation context for this file's spoken strings.
QString tr(const char* text)
{
    return QCoreApplication::translate("ScenePlayerFigures", text);
}

// The group member standing for a player, when the player is in a group with it.
std::optional<GroupMember> memberFor(const WorldState& world, const QString& playerId)
{
    // Only a group whose ingroup is exactly 1 counts; any other value, or no group at all, yields
    // no member.
    const std::optional<GroupState>& group = world.groupState.get();
    if (!group || group->ingroup != 1)
        return std::nullopt;
    for (const GroupMember& member : group->members) {
        // Members with an empty id are skipped, so an empty player id never matches one.
        if (!member.memberId.isEmpty() && member.memberId == playerId)
            return member;
    }
    return std::nullopt;
}

} // namespace

// Adds the displayed peers first, then the departing ones after them. Departing peers get a figure
// and a dimmed label but no hotspot, bubble or health header.
void ScenePlayerFigures::addPeers(SceneDisplayList& list, const SceneFigureContext& context)
{
    const SceneState& state = context.director.state();
    const QList<SceneSlot> places = SceneSlot::pcSlots(static_cast<int>(state.displayedPeers.size()));
    for (qsizetype i = 0; i < state.displayedPeers.size(); ++i) {
        const ScenePC& peer = state.displayedPeers.at(i);
        const auto walking = state.peerAnimatedPositions.constFind(peer.playerId);
        // An animated position wins over the laid-out place. For example, with three peers and two
        // places from pcSlots, an unanimated third peer stands at kLonePeerSlot.
        const SceneSlot slot = walking != state.peerAnimatedPositions.constEnd()
            ? walking->at(context.nowMs)
            : (i < places.size() ? places.at(i) : kLonePeerSlot);
        addPeer(list, context, peer, slot);
    }
    for (const DepartingPeer& peer : state.departingPeers) {
        // Departing peers always play the walk animation and carry no icon.
        const auto sprite = SceneFigureParts::loaded(peer.pc.spriteInfo, context.sprites);
        FigureItem figure {FigureItem::Kind::player, peer.pc.playerId, context.at(peer.slot.at(context.nowMs)),
                           kPeerSide, sprite ? std::optional(sprite->forAnimation(QStringLiteral("walk"))) : sprite,
                           0, SceneFigureParts::facingSign(peer.facing, sprite), {}, peer.pc.name, 1.0};
        // The peer's id is passed to loopFrame together with the scene time, so that the frame
        // also depends on which peer it is.
        figure.frame = SceneFigureParts::loopFrame(figure.sprite, context.sceneTime, peer.pc.playerId, kWalkSeconds,
                                                   context.director.reduceMotion());
        figure.labelColor = Theme::withOpacity(Theme::positive(), kLeavingOpacity);
        list.figures.append(figure);
    }
}

// Builds one peer's figure, then a party health header and bar hotspot if the peer is a group
// member, then its bubble, and finally its examine hotspot.
void ScenePlayerFigures::addPeer(SceneDisplayList& list, const SceneFigureContext& context, const ScenePC& peer,
                                 const SceneSlot& slot)
{
    const SceneState& state = context.director.state();
    const bool still = context.director.reduceMotion();
    // Membership in peerWalking alone decides walk versus idle, for both the animation and the
    // loop timing.
    const bool walking = state.peerWalking.contains(peer.playerId);
    const auto sprite = SceneFigureParts::loaded(peer.spriteInfo, context.sprites);
    const QString animation = walking ? QStringLiteral("walk") : QStringLiteral("idle");
    const bool hasBubble = SceneFigureRules::bubbleFor(state.chatBubbles, peer.playerId).has_value();
    // A travel facing is used only while walking. Otherwise peerDefaultFacing decides from the
    // peer's x, the player's current x and whether the peer has a bubble.
    const Facing facing = walking && state.peerTravelFacing.contains(peer.playerId)
        ? state.peerTravelFacing.value(peer.playerId)
        : SceneFigureRules::peerDefaultFacing(slot.x, state.playerSlot.at(context.nowMs).x, hasBubble);

    FigureItem figure {FigureItem::Kind::player, peer.playerId, context.at(slot), kPeerSide,
                       sprite ? std::optional(sprite->forAnimation(animation)) : sprite, 0,
                       SceneFigureParts::facingSign(facing, sprite), QStringLiteral("person.fill"), peer.name, 1.0};
    figure.frame = SceneFigureParts::loopFrame(figure.sprite, context.sceneTime, peer.playerId,
                                               walking ? kWalkSeconds : kIdleSeconds, still);
    // The idle bob's phase is offset by a fraction derived from the peer's id, so peers do not all
    // bob in step.
    if (!walking && !still) {
        // Example: sceneTime 1.6 s with the 3.2 s period gives 0.5; adding a fraction of 0.25
        // gives 0.75, times 2π is 1.5π, so wave is −1.
        const double wave = std::sin(
            (context.sceneTime / kBobPeriod + SceneLayout::stableFraction(peer.playerId)) * 2 * std::numbers::pi);
        std::tie(figure.bobOffset, figure.bobScale) = SceneFigureParts::bob(wave);
    }
    const std::optional<GroupMember> member = memberFor(context.director.world(), peer.playerId);
    figure.partyRing = member.has_value();
    if (!walking && !still)
        figure.facingEase = kPeerTurn;
    list.figures.append(figure);

    // Top edge of the unscaled 88-point peer sprite: centre y minus 44.
    const double spriteTop = figure.centre.y() - kPeerSide / 2;
    if (member) {
        // A member without hpPct is shown at 100, so percent always holds a value here.
        const std::optional<qint64> percent = member->hpPct.value_or(100);
        // Party headers are always passed as visible, with no numeric HP.
        list.healthHeaders.append(SceneFigureParts::healthHeader(figure.centre, spriteTop, percent, true, false));
        list.healthHeaders.last().id = QStringLiteral("pc|") + peer.playerId;
        // The bar hotspot is centred on the figure, kBarWidth wide, with its bottom 2 points above
        // the sprite's top.
        const QRectF bar(figure.centre.x() - SceneFigureParts::kBarWidth / 2, spriteTop - 2 - SceneFigureParts::kBarHeight,
                         SceneFigureParts::kBarWidth, SceneFigureParts::kBarHeight);
        // This identifier uses the peer's name, while the figure hotspot uses its id.
        list.hotspots.append({QStringLiteral("party_sprite_hp_") + peer.name, bar,
                              SceneFigureRules::healthAccessibleName(percent), {}, true, false, {}, {}, {}, {}});
    }
    // The bubble sits above the header when there is one, and directly on the sprite's top
    // otherwise.
    SceneFigureParts::addBubble(list, context, peer.playerId, figure.centre.x(),
                                spriteTop - (member ? SceneFigureParts::kHeaderHeight : 0));

    SceneHotspot hotspot;
    hotspot.identifier = QStringLiteral("scene_pc_") + peer.playerId;
    hotspot.rect = SceneFigureParts::square(figure.centre, kPeerSide);
    hotspot.accessibleName = peer.name;
    hotspot.accessibleDescription = tr("Examine player");
    hotspot.accessibleValue = SceneFigureRules::automationValue(context.automation, facing, animation);
    // The callback and the name are copied into the lambda, so activation reads nothing from the
    // context.
    const auto onExamine = context.director.inputs().onExamine;
    const QString name = peer.name;
    hotspot.activate = [onExamine, name] {
        if (onExamine)
            onExamine(name);
    };
    // Only names that pass hasPeerMenu get a menu provider and the whisper action.
    if (SceneFigureRules::hasPeerMenu(name)) {
        if (const auto provider = context.director.inputs().peerMenu)
            hotspot.menuProvider = [provider, peer] { return provider(peer); };
        const SceneInputs& inputs = context.director.inputs();
        const auto onWhisper = inputs.onWhisper;
        const auto token = inputs.peerTargetToken;
        // A raw pointer: otherPlayers is read when the action fires, not when it is composed.
        const WorldState* model = &context.director.world();
        // The whisper target is the token built from the peer and the current other players when a
        // token function is set, and the bare name otherwise.
        hotspot.namedActions = {{tr("Player actions"), [onWhisper, token, model, peer] {
                                     if (onWhisper)
                                         onWhisper(token ? token(peer, model->otherPlayers) : peer.name);
                                 }}};
    }
    list.hotspots.append(hotspot);
}

// Builds the player's own figure with its scale, shake, turn, one-shot or looping frame, bob and
// flash overlay. It then always appends a health header (possibly hidden) and the bubble above it,
// and finally the menu hotspot.
void ScenePlayerFigures::addPlayer(SceneDisplayList& list, const SceneFigureContext& context)
{
    SceneDirector& director = context.director;
    const SceneState& state = director.state();
    const WorldState& world = director.world();
    QString race = world.playerRace;
    // Hyphens become underscores before the manifest lookup. A race with no manifest entry leaves
    // the sprite empty.
    race.replace(QLatin1Char('-'), QLatin1Char('_'));
    std::optional<SpriteManager::SpriteInfo> sprite;
    if (const auto entry = context.sprites.manifest().players.constFind(race);
        entry != context.sprites.manifest().players.constEnd())
        sprite = SceneFigureParts::loaded(*entry, context.sprites);

    const QString& animation = state.playerAnimationType;
    const bool idle = animation == QLatin1String("idle");
    QPointF centre = context.at(state.playerSlot.at(context.nowMs));
    // The shake moves the player only horizontally.
    centre.rx() += state.shakeOffset.at(context.nowMs);
    // The scale enlarges the drawn figure and its header position. The hotspot below still uses
    // the unscaled kPlayerSide.
    const double scale = state.playerScale.at(context.nowMs);
    // The turn runs from +1 (east) to −1 (west); art drawn looking west turns the other way.
    const double art = SceneFigureParts::facingSign(Facing::east, sprite);
    FigureItem figure {FigureItem::Kind::self, kPlayerFigureId, centre, kPlayerSide * scale,
                       sprite ? std::optional(sprite->forAnimation(animation)) : sprite, 0,
                       state.playerFacingTurn.at(context.nowMs) * art, QStringLiteral("person.fill"), {}, 1.0};
    // These three animations play once from playerOneShotStartMs. All others loop: 0.3 when idle,
    // 0.1 otherwise.
    static const QStringList oneShots {QStringLiteral("melee_attack"), QStringLiteral("hit_react"),
                                       QStringLiteral("death")};
    figure.frame = oneShots.contains(animation)
        ? SceneFigureParts::onceFrame(figure.sprite, context.nowMs, context.playerOneShotStartMs, 0.1)
        : SceneFigureParts::loopFrame(figure.sprite, context.sceneTime, {}, idle ? 0.3 : 0.1, director.reduceMotion());
    // Unlike the peers, the player's bob has no phase offset.
    if (idle && !director.reduceMotion())
        std::tie(figure.bobOffset, figure.bobScale) =
            SceneFigureParts::bob(std::sin(2 * std::numbers::pi * context.sceneTime / kBobPeriod));
    // A hit flash takes precedence over a block flash when both are set.
    if (state.hitFlashPlayer)
        figure.overlay = Theme::withOpacity(Theme::danger(), kFlashOpacity);
    else if (state.blockFlash)
        figure.overlay = Theme::withOpacity(Theme::warning(), kFlashOpacity);
    list.figures.append(figure);

    const std::optional<qint64> percent = SceneFigureRules::healthPercent(world.hp, world.maxHp);
    const bool visible =
        SceneFigureRules::playerHealthVisible(world.hp, world.maxHp, world.combatState.get().isInCombat);
    // Here spriteTop uses the scaled side, so the header follows the figure's size.
    const double spriteTop = centre.y() - figure.side / 2;
    list.healthHeaders.append(
        SceneFigureParts::healthHeader(centre, spriteTop, percent, visible, director.showNumericHP()));
    list.healthHeaders.last().id = kPlayerFigureId;
    // The bubble is always raised by the header's height, even when the header is not visible.
    SceneFigureParts::addBubble(list, context, kPlayerFigureId, centre.x(),
                                spriteTop - SceneFigureParts::kHeaderHeight);

    SceneHotspot hotspot;
    hotspot.identifier = QStringLiteral("player_sprite");
    hotspot.rect = SceneFigureParts::square(centre, kPlayerSide);
    // Health is spoken in the name only when the header is visible.
    hotspot.accessibleName = visible ? tr("You, %1").arg(SceneFigureRules::healthAccessibleName(percent)) : tr("You");
    hotspot.accessibleDescription = tr("Your character: open the menu for your score, inventory and spells");
    hotspot.accessibleValue = SceneFigureRules::automationValue(context.automation, state.playerFacingState.current,
                                                                animation);
    // The shared pointer keeps the inputs alive for as long as the menu provider exists.
    const std::shared_ptr<const SceneInputs> inputs = director.sharedInputs();
    WorldState* model = &director.world();
    // The menu is built only when asked for, from the world as it is at that time.
    hotspot.menuProvider = [inputs, model] { return SceneFigureMenus(*inputs, *model).playerMenu(); };
    list.hotspots.append(hotspot);
}
