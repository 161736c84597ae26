/*
 * Turns changes in the world model into updates of the scene's animated state and signals
 * changed() so the view recomposes. Published world values are observed; each change updates
 * SceneState (facing, player slot, damage numbers, XP float, peers, bubbles) directly or through
 * the current choreography, which is given this director to call back into. Delayed work runs on
 * the injected Scheduler, and its callbacks check a sequence id, stored value or player id before
 * acting on state that may have moved on. Two clocks are used: scene seconds from the scene clock
 * and monotonic milliseconds for animated values. appear() sets the scene up once, tick() advances
 * per-tick logic, and a room title change resets the room's state.
 */
#include "ui/scene/SceneDirector.h"

#include "ui/scene/BubbleQueue.h"
#include "ui/scene/FacingRule.h"
#include "ui/scene/PeerStep.h"
#include "ui/scene/SceneCelebrations.h"
#include "ui/scene/SceneHud.h"
#include "ui/scene/SceneModifiers.h"
#include "core/Text.h"
#include "world/SceneClock.h"
#include "world/WorldState.h"

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto kFacingTurn = 100ms;
constexpr auto kBumpOut = 100ms;
constexpr auto kBumpBack = 120ms;
constexpr auto kCoachPulse = 700ms;
constexpr auto kCoachRest = 150ms;
constexpr auto kHomeGlide = 300ms;
constexpr auto kDamageNumberLife = 900ms;
constexpr auto kXPFloatLife = 1200ms;
constexpr auto kPeerWalkDelay = 20ms;
constexpr auto kScenePulse = 100ms;
constexpr double kPulseOpacity = 0.75;
constexpr auto kDepartureRemoval = 280ms;
constexpr int kLevelUpSparks = 44;
constexpr double kLevelUpRadius = 84;
constexpr int kQuestSparks = 16;
constexpr double kQuestRadius = 52;

// Runs the reaction after each stored assignment whose value differs from the last one
// seen, never for the value the observation starts with.
template <typename T, typename Reaction>
void onChange(Published<T>& value, QObject* context, Reaction reaction)
{
    // The last-seen value lives in a shared_ptr captured by the lambda, so it persists across
    // calls. It is seeded when the observation starts, so a value already set then never fires a
    // reaction. Comparison uses T's operator==.
    auto seen = std::make_shared<T>(value.get());
    value.observeStored(context, [seen, reaction = std::move(reaction)](const T& now) {
        if (now == *seen)
            return;
        *seen = now;
        reaction(now);
    });
}

double facingSign(Facing facing)
{
    // Anything other than east counts as west: -1.
    return facing == Facing::east ? 1.0 : -1.0;
}

} // namespace

SceneDirector::SceneDirector(WorldState& world, SceneInputs inputs, Scheduler& scheduler, SceneClock& sceneClock,
                             QObject* parent)
    : QObject(parent)
    , m_world(world)
    , m_inputs(std::move(inputs))
    , m_sharedInputs(std::make_shared<const SceneInputs>(m_inputs))
    , m_scheduler(scheduler)
    , m_sceneClock(sceneClock)
{
    // These default peer travel logs read from the world until setPeerTravelLogs replaces them.
    // m_npcsEmpty is seeded from the current list so the first list change compares against the
    // real start.
    m_takeArrival = [this](const QString& name) { return m_world.takePeerArrival(name); };
    m_takeDeparture = [this](const QString& name) { return m_world.takePeerDeparture(name); };
    m_npcsEmpty = m_world.sceneNPCs->isEmpty();
    m_hud.start(m_state, m_world);
    observeWorld();
    watchComposedValues();
}

SceneDirector::~SceneDirector() = default;

// --- Settings ---

void SceneDirector::setReduceMotion(bool reduce)
{
    if (m_reduceMotion == reduce)
        return;
    m_reduceMotion = reduce;
    updateCoachPulse();
    notifyChanged();
}

void SceneDirector::setCoachHighlight(OnboardingHighlight highlight)
{
    if (m_inputs.coachHighlight == highlight)
        return;
    m_inputs.coachHighlight = highlight;
    // A new shared snapshot is made rather than the old one changed, so anyone still holding the
    // previous snapshot keeps its old highlight.
    m_sharedInputs = std::make_shared<const SceneInputs>(m_inputs);
    updateCoachPulse();
}

void SceneDirector::setChoreography(SceneChoreography* choreography)
{
    // Null falls back to the built-in still choreography, so m_choreography is never null and the
    // reactions call it unchecked.
    m_choreography = choreography ? choreography : &m_stillChoreography;
}

void SceneDirector::setPeerTravelLogs(TakePeerDirection arrivals, TakePeerDirection departures)
{
    m_takeArrival = std::move(arrivals);
    m_takeDeparture = std::move(departures);
}

// --- Time ---

double SceneDirector::sceneNow() const
{
    // Scene seconds are the scene clock's reading of the scheduler clock's current time; the scene
    // clock is the one hitched on hits. nowMs() reads the scheduler's monotonic clock directly.
    return m_sceneClock.now(m_scheduler.clock().now());
}

qint64 SceneDirector::nowMs() const
{
    return m_scheduler.clock().monotonicMs();
}

Transition SceneDirector::motion(const Transition& transition) const
{
    // Under reduced motion every transition passed through here becomes instant. Callers that
    // build transitions without it, such as handleSwipe and startParallaxSlide, check
    // m_reduceMotion themselves.
    return m_reduceMotion ? Transition::instant() : transition;
}

void SceneDirector::notifyChanged()
{
    Q_EMIT changed();
}

// --- Observation ---

void SceneDirector::observeWorld()
{
    // Watched directly rather than through onChange because two fields drive separate reactions.
    // The previous state is swapped out with std::exchange so each call compares against the last
    // stored value. Every store redraws, even an equal one.
    auto combat = std::make_shared<CombatState>(m_world.combatState.get());
    m_world.combatState.observeStored(this, [this, combat](const CombatState& now) {
        const CombatState before = std::exchange(*combat, now);
        if (now.lastEvent != before.lastEvent)
            reactToCombatEvent(now.lastEvent);
        if (now.isInCombat != before.isInCombat)
            reactToEngagement(now.isInCombat);
        notifyChanged();
    });
    onChange(m_world.lastTravelIntent, this, [this](const auto& intent) { reactToTravelIntent(intent); });
    onChange(m_world.lastNPCMovement, this, [this](const std::optional<NPCMovementEvent>& event) {
        if (event)
            m_choreography->handleNPCMovement(*this, *event);
    });
    onChange(m_world.lastDamageNumber, this, [this](const std::optional<DamageNumberEvent>& event) {
        if (event)
            reactToDamage(*event);
    });
    onChange(m_world.lastXPGain, this, [this](const std::optional<XPGainEvent>& event) {
        if (event)
            reactToXPGain(*event);
    });
    onChange(m_world.pendingLevelUp, this, [this](const std::optional<LevelUpData>& levelUp) {
        if (levelUp)
            reactToLevelUp();
    });
    onChange(m_world.pendingQuestUpdate, this, [this](const std::optional<QuestUpdate>& update) {
        // Only completions celebrate; other update kinds still become the seen value, so an
        // identical later update won't fire either.
        if (update && update->kind == QuestUpdate::Kind::completed)
            reactToQuestUpdate(*update);
    });
    onChange(m_world.lastChatBubble, this, [this](const std::optional<ChatBubbleEvent>& bubble) {
        if (!bubble)
            return;
        enqueueChatBubble(*bubble);
        updateFacing();
        notifyChanged();
    });
    onChange(m_world.lastNPCKill, this, [this](const std::optional<NPCKillEvent>& event) {
        if (event)
            reactToKill(*event);
    });
    onChange(m_world.sceneNPCs, this, [this](const QList<SceneNPC>&) { reactToSceneNPCs(); });
    // The room title change is what marks a new room. State is reset before the HUD follows, so
    // follow() reads the cleared state.
    onChange(m_world.currentRoomTitle, this, [this](const QString&) {
        resetForNewRoom();
        updateHudTransitions();
    });
}

// Values the scene draws without reacting to them: a change only redraws.
void SceneDirector::watchComposedValues()
{
    // These use observeStored directly, so they redraw on every store, equal or not.
    const auto redraw = [this](const auto&) { notifyChanged(); };
    m_world.currentExits.observeStored(this, redraw);
    m_world.isPitchBlack.observeStored(this, redraw);
    m_world.roomActions.observeStored(this, redraw);
    m_world.otherPlayers.observeStored(this, redraw);
    m_world.lastTravelDirection.observeStored(this, redraw);
    m_world.currentLocalRoom.observeStored(this, [this](const auto&) { updateHudTransitions(); });
    m_world.characterProgress.observeStored(this, [this](const auto&) { updateHudTransitions(); });
    m_world.worldTime.observeStored(this, [this](const auto&) { updateHudTransitions(); });
}

// --- Reactions ---

void SceneDirector::reactToCombatEvent(const CombatState::CombatEvent& event)
{
    using Type = CombatState::CombatEventType;
    // none and npcMiss start no choreography, but updateFacing still runs for every event.
    switch (event.type) {
    case Type::playerHit:
        m_choreography->playPlayerHit(*this);
        break;
    case Type::playerMiss:
        m_choreography->playPlayerMiss(*this);
        break;
    case Type::playerBlock:
        m_choreography->playPlayerBlock(*this);
        break;
    case Type::npcHit:
        m_choreography->playNPCHit(*this);
        break;
    case Type::spell:
        m_choreography->playSpell(*this);
        break;
    case Type::none:
    case Type::npcMiss:
        break;
    }
    updateFacing();
}

void SceneDirector::reactToEngagement(bool inCombat)
{
    m_choreography->combatEngagementChanged(*this, inCombat);
    updateFacing();
}

void SceneDirector::reactToTravelIntent(const std::optional<TravelIntent>& intent)
{
    // enter and exit are not walked across the scene; every other direction is.
    if (!intent || intent->direction == Direction::enter || intent->direction == Direction::exit)
        return;
    m_choreography->travelWalk(*this, intent->direction);
    notifyChanged();
}

void SceneDirector::reactToDamage(const DamageNumberEvent& event)
{
    // Each number carries its arrival time and is removed after kDamageNumberLife by sequence id.
    // A number's timer therefore removes only entries with its own id, and later numbers survive
    // it.
    m_state.damageNumbers.append({event, nowMs()});
    const qint64 sequence = event.sequenceId;
    m_scheduler.schedule(kDamageNumberLife, this, [this, sequence] {
        m_state.damageNumbers.removeIf([sequence](const auto& shown) { return shown.event.sequenceId == sequence; });
        notifyChanged();
    });
    // Hits on anything but the player figure flash the target. They hitch the scene clock only
    // when hitStop yields a value for the current time.
    if (event.targetId != kPlayerFigureId) {
        const QDateTime now = m_scheduler.clock().now();
        if (const std::optional<double> hitch = m_state.hitStop.next(now))
            m_sceneClock.hitch(now, *hitch);
        m_choreography->flashNPC(*this, event.targetId);
    }
    notifyChanged();
}

void SceneDirector::reactToXPGain(const XPGainEvent& event)
{
    // A new gain replaces the shown float. The removal checks the sequence id, so an older gain's
    // timer cannot clear a newer float.
    m_state.xpFloat = Shown<XPGainEvent> {event, nowMs()};
    const qint64 sequence = event.sequenceId;
    m_scheduler.schedule(kXPFloatLife, this, [this, sequence] {
        if (m_state.xpFloat && m_state.xpFloat->event.sequenceId == sequence) {
            m_state.xpFloat.reset();
            notifyChanged();
        }
    });
    if (m_celebrations) {
        // Orbs start from the last kill's slot, else the current target's slot, else the player's
        // target slot. value_or evaluates both fallbacks even when the first value is present.
        const SceneSlot from = m_state.lastKillSlot.value_or(targetSlot().value_or(m_state.playerSlot.target()));
        m_celebrations->launchOrbs(event.amount, m_reduceMotion, celebrationPoint(from));
    }
    notifyChanged();
}

void SceneDirector::reactToLevelUp()
{
    if (m_celebrations)
        m_celebrations->spawn(kLevelUpSparks, m_reduceMotion, celebrationPoint(m_state.playerSlot.target()),
                              kLevelUpRadius);
}

void SceneDirector::reactToQuestUpdate(const QuestUpdate& update)
{
    if (!m_celebrations)
        return;
    if (const std::optional<SceneSlot> slot = questGiverSlot(update.name))
        m_celebrations->spawn(kQuestSparks, m_reduceMotion, celebrationPoint(*slot), kQuestRadius);
}

void SceneDirector::reactToKill(const NPCKillEvent& event)
{
    m_choreography->handleNPCKill(*this, event);
    notifyChanged();
}

void SceneDirector::reactToSceneNPCs()
{
    const QList<SceneNPC>& npcs = m_world.sceneNPCs.get();
    const auto present = [&npcs](const QString& id) {
        return std::any_of(npcs.cbegin(), npcs.cend(), [&id](const SceneNPC& npc) { return npc.id == id; });
    };
    // NPCs gone from the list drop out of the dying set and the animated positions; the isEmpty
    // checks only skip the scan.
    if (!m_state.dyingNPCs.isEmpty())
        m_state.dyingNPCs.removeIf([&present](const QString& id) { return !present(id); });
    if (!m_state.npcAnimatedPositions.isEmpty())
        m_state.npcAnimatedPositions.removeIf([&present](const auto& entry) { return !present(entry.key()); });
    updateFacing();

    // The home glide: the resting place moves when the room fills or empties.
    const bool empty = npcs.isEmpty();
    // homeSlot() depends on whether any NPC is present, so a flip between empty and populated
    // moves home. The player glides there only when not fighting, not walking and with an idle
    // intent. Example: the last NPC leaves, and the player eases to kHomeAlone over kHomeGlide.
    if (empty != m_npcsEmpty) {
        m_npcsEmpty = empty;
        if (!m_world.combatState->isInCombat && m_state.playerAnimationType != QLatin1String("walk")
            && m_state.playerIntent.isIdle())
            placePlayerHome(motion(Transition::easeInOut(kHomeGlide)));
    }
    notifyChanged();
}

void SceneDirector::updateHudTransitions()
{
    m_hud.follow(m_state, m_world, nowMs());
    notifyChanged();
}

// --- Lifecycle ---

void SceneDirector::appear()
{
    // Repeat calls do nothing. The player jumps to home without animation, and the room entry time
    // is stamped.
    if (m_appeared)
        return;
    m_appeared = true;
    updateCoachPulse();
    m_state.playerSlot.jump(homeSlot());
    startParallaxSlide();
    m_state.roomEnteredAt = sceneNow();
    updatePeers();
    notifyChanged();
}

void SceneDirector::tick()
{
    // Stale combat expires first, so updateFacing below reads the current combat state.
    m_world.expireStaleCombat();
    advanceCorpseIntent();
    updateFacing();
    updatePeers();
    notifyChanged();
}

void SceneDirector::resetForNewRoom()
{
    // Everything tied to the previous room is dropped. Pending attack resets and NPC removals are
    // cancelled so they cannot act in the new room, and intentGeneration is bumped. Peer lists are
    // cleared before updatePeers so the new room's peers are taken afresh. parallaxFired is left
    // set.
    SceneState& s = m_state;
    s.playerSlot.jump(homeSlot());
    s.playerAnimationType = QStringLiteral("idle");
    s.playerFacingState = {};
    s.playerFacingTurn.jump(facingSign(Facing::east));
    s.playerTravelFacing.reset();
    s.talkFacing.reset();
    s.playerIntent = PlayerIntent::idle();
    s.npcAttackingIndex.reset();
    cancelTask(m_scheduler, s.playerAttackResetWork);
    cancelTask(m_scheduler, s.npcAttackResetWork);
    ++s.intentGeneration;
    s.npcAnimatedPositions.clear();
    s.corpsePositions.clear();
    s.corpseSprites.clear();
    s.lastKillSlot.reset();
    s.npcWalking.clear();
    s.npcTravelFacing.clear();
    s.corpseFacing.clear();
    s.engagedMobID.reset();
    s.roomEnteredAt = sceneNow();
    s.peerAnimatedPositions.clear();
    s.peerWalking.clear();
    s.peerTravelFacing.clear();
    s.departingPeers.clear();
    s.lastKnownPeers.clear();
    s.displayedPeers.clear();
    updatePeers();
    s.dyingNPCs.clear();
    s.chatBubbles.clear();
    s.pendingBubbles.clear();
    for (TaskHandle& work : s.npcRemovalWork)
        cancelTask(m_scheduler, work);
    s.npcRemovalWork.clear();
    notifyChanged();
}

// --- Operations ---

void SceneDirector::updateFacing()
{
    const double now = sceneNow();
    const NpcLayout layout = npcLayout();
    const FacingRule::Inputs in {m_state,        layout, m_world.combatState.get(), m_world.otherPlayers.get(),
                                 m_inputs.maxVisibleNPCs, now};
    // An expired talk facing is cleared on a zero-delay task, and only if it still equals the same
    // value then. The candidate below is chosen from state that still holds it.
    if (m_state.talkFacing && m_state.talkFacing->until <= now)
        scheduleTalkFacingClear(*m_state.talkFacing);
    const FacingRule::Opinion opinion = FacingRule::candidate(in);
    FacingState& facing = m_state.playerFacingState;
    if (opinion.facing == facing.current)
        return;
    // Walk opinions snap at once. Other flips are dropped until kFacingDebounceSeconds have passed
    // since the last flip, and then turn with an eased animation.
    if (opinion.fromWalk) {
        facing = {opinion.facing, now};
        m_state.playerFacingTurn.jump(facingSign(opinion.facing));
    } else {
        if (now - facing.lastFlipAt < kFacingDebounceSeconds)
            return;
        facing = {opinion.facing, now};
        m_state.playerFacingTurn.animate(facingSign(opinion.facing), nowMs(),
                                         motion(Transition::easeInOut(kFacingTurn)));
    }
    notifyChanged();
}

void SceneDirector::scheduleTalkFacingClear(const TalkFacing& talk)
{
    m_scheduler.schedule(0ms, this, [this, talk] {
        if (m_state.talkFacing == talk) {
            m_state.talkFacing.reset();
            notifyChanged();
        }
    });
}

void SceneDirector::handleSwipe(const QPointF& translation)
{
    const QList<Direction>& exits = m_world.currentExits.get();
    const QSet<Direction> allowed(exits.cbegin(), exits.cend());
    // nearest may return a direction outside the exits; that case falls to the bump below, and no
    // direction ends the swipe.
    const std::optional<Direction> direction =
        Direction::nearest(allowed, translation.x(), translation.y(), kSwipeDeadZone);
    if (!direction)
        return;
    if (allowed.contains(*direction)) {
        if (m_inputs.onDirection)
            m_inputs.onDirection(*direction);
        return;
    }
    // No exit that way: the figure bumps and comes back (a shake, left out under reduced
    // motion).
    if (m_reduceMotion)
        return;
    // Only east and west bump sideways. A blocked north or south swipe animates to 0, so nothing
    // moves, but the return is still scheduled.
    double bump = 0;
    if (*direction == Direction::east)
        bump = kSwipeBump;
    else if (*direction == Direction::west)
        bump = -kSwipeBump;
    m_state.shakeOffset.animate(bump, nowMs(), Transition::easeInOut(kBumpOut));
    m_scheduler.schedule(kBumpOut, this, [this] {
        m_state.shakeOffset.animate(0.0, nowMs(), Transition::easeInOut(kBumpBack));
        notifyChanged();
    });
    notifyChanged();
}

void SceneDirector::updateCoachPulse()
{
    Animated<double>& level = m_state.coachPulseLevel;
    // With a highlight, the level restarts at 0 and pulses toward 1; under reduced motion it sits
    // at 1 without pulsing. Without a highlight, it eases back to 0.
    if (m_inputs.coachHighlight != OnboardingHighlight::none) {
        m_state.coachPulse = true;
        level.jump(m_reduceMotion ? 1.0 : 0.0);
        if (!m_reduceMotion)
            level.animate(1.0, nowMs(), Transition::pulse(kCoachPulse));
    } else {
        m_state.coachPulse = false;
        level.animate(0.0, nowMs(), motion(Transition::easeOut(kCoachRest)));
    }
    notifyChanged();
}

void SceneDirector::startParallaxSlide()
{
    // Fires at most once per director, because the flag is set before the reduced-motion and
    // zero-vector checks and resetForNewRoom never clears it.
    if (m_state.parallaxFired)
        return;
    m_state.parallaxFired = true;
    if (m_reduceMotion)
        return;
    const SlideVector vector = SceneHud::sceneSlideVector(m_world.lastTravelDirection.get());
    if (vector.isZero())
        return;
    m_state.parallaxVec = vector;
    m_state.parallaxProgress.animate(1.0, nowMs(), Transition::easeInOut(SceneModifiers::kSlide));
    notifyChanged();
}

void SceneDirector::updatePeers()
{
    // PeerStep updates peer state in place. Arrivals start their walk after kPeerWalkDelay, and
    // departing peers are removed by player id after kDepartureRemoval.
    const PeerStep::Inputs in {m_world.otherPlayers.get(), m_world.currentRoomKey(), sceneNow(), nowMs(),
                               m_inputs.maxVisibleNPCs,     m_reduceMotion,          m_takeArrival, m_takeDeparture};
    const PeerStep::Result result = PeerStep::run(m_state, in);
    for (const PeerStep::Walk& walk : result.arrivals) {
        m_scheduler.schedule(kPeerWalkDelay, this, [this, walk] {
            m_choreography->walkPeer(*this, walk.playerId, walk.slot);
            notifyChanged();
        });
    }
    for (const PeerStep::Walk& walk : result.departures) {
        const QString id = walk.playerId;
        m_scheduler.schedule(kDepartureRemoval, this, [this, id] { removeDepartingPeer(id); });
    }
}

void SceneDirector::finishPeerWalk(const QString& playerId)
{
    m_state.peerAnimatedPositions.remove(playerId);
    m_state.peerWalking.remove(playerId);
    m_state.peerTravelFacing.remove(playerId);
    notifyChanged();
}

void SceneDirector::removeDepartingPeer(const QString& playerId)
{
    m_state.departingPeers.removeIf([&playerId](const DepartingPeer& peer) { return peer.pc.playerId == playerId; });
    notifyChanged();
}

void SceneDirector::placePlayerHome(const Transition& transition)
{
    m_state.playerSlot.animate(homeSlot(), nowMs(), transition);
    notifyChanged();
}

void SceneDirector::setScenePulse(bool pulse)
{
    m_state.scenePulse = pulse;
    m_state.sceneOpacity.animate(pulse ? kPulseOpacity : 1.0, nowMs(), Transition::easeInOut(kScenePulse));
    notifyChanged();
}

void SceneDirector::toggleRoomTitle()
{
    m_state.roomTitleExpanded = !m_state.roomTitleExpanded;
    notifyChanged();
}

void SceneDirector::setShowRoster(bool show)
{
    if (m_state.showRoster == show)
        return;
    m_state.showRoster = show;
    notifyChanged();
}

void SceneDirector::examineFromRoster(const QString& keyword)
{
    setShowRoster(false);
    if (m_inputs.onExamine)
        m_inputs.onExamine(keyword);
}

void SceneDirector::enqueueChatBubble(const ChatBubbleEvent& bubble)
{
    // Only when BubbleQueue::enqueue reports true is the bubble handed to the choreography.
    if (BubbleQueue::enqueue(m_state, bubble))
        m_choreography->showBubble(*this, bubble);
}

void SceneDirector::advanceCorpseIntent()
{
    const PlayerIntent intent = m_state.playerIntent;
    // An idle intent skips the scan. Corpse keywords come from the room's actions; afterTick is
    // told whether the choreography matches the intent's key and how long arrival may take.
    if (intent.isIdle())
        return;
    QStringList corpses;
    if (const std::optional<RoomActions>& actions = m_world.roomActions.get()) {
        for (const RoomObject& object : actions->objects) {
            if (object.type == QLatin1String("corpse"))
                corpses << object.keyword;
        }
    }
    m_state.playerIntent = intent.afterTick(m_choreography->corpseMatches(corpses, intent.key),
                                            m_inputs.corpseArrivalMaxWait);
    // Given up: the player walks home unless fighting or already walking.
    if (m_state.playerIntent.isIdle() && !m_world.combatState->isInCombat
        && m_state.playerAnimationType != QLatin1String("walk"))
        m_choreography->walkPlayer(*this, homeSlot());
}

// --- Queries ---

SceneSlot SceneDirector::homeSlot() const
{
    // One of two fixed home slots: alone when the scene has no NPCs, otherwise the slot used with
    // characters.
    return m_world.sceneNPCs->isEmpty() ? SceneState::kHomeAlone : SceneState::kHomeWithCharacters;
}

NpcLayout SceneDirector::npcLayout() const
{
    return NpcLayout::make(m_world.sceneNPCs, m_world.combatState->targetKeyword, m_inputs.maxVisibleNPCs);
}

std::optional<qsizetype> SceneDirector::stackIndex(const QString& query) const
{
    return npcLayout().stackIndex(query);
}

std::optional<SceneSlot> SceneDirector::targetSlot() const
{
    const std::optional<QString>& target = m_world.combatState->targetKeyword;
    if (!target)
        return std::nullopt;
    const NpcLayout layout = npcLayout();
    // The keyword's stack index is passed to slot() as an optional, unchecked.
    return layout.slot(layout.stackIndex(*target));
}

std::optional<SceneSlot> SceneDirector::questGiverSlot(const QString& questName) const
{
    // Quest names are matched lowercased against the world's giver keywords; an unknown name gives
    // no slot.
    const auto giver = m_world.questGiverKeywords().constFind(text::lowercased(questName));
    if (giver == m_world.questGiverKeywords().constEnd())
        return std::nullopt;
    const NpcLayout layout = npcLayout();
    return layout.slot(layout.stackIndex(*giver));
}

QPointF SceneDirector::celebrationPoint(const SceneSlot& slot) const
{
    // Without a slot mapper, slot coordinates are used as points unchanged.
    return m_mapSlot ? m_mapSlot(slot) : QPointF(slot.x, slot.y);
}
