#pragma once

#include "core/Clock.h"
#include "ui/scene/HudTransitions.h"
#include "ui/scene/NpcLayout.h"
#include "ui/scene/SceneChoreography.h"
#include "ui/scene/SceneInputs.h"
#include "ui/scene/SceneState.h"
#include "connection/GameNotices.h"
#include "world/CombatState.h"
#include "world/DayPhase.h"
#include "world/TravelIntent.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

class SceneCelebrations;
class SceneClock;
class WorldState;

// The scene's state and its reactions to the world model, apart from any drawing: the
// twelve reactions, the one-second housekeeping tick, the room reset and the first layout,
// the player's facing, swipes, the coach pulse, the backdrop slide, the other players'
// comings and goings, the corpse-attending intent, rewards and the bubble queue. What the
// reactions play (combat, walks, deaths, bubbles) goes to the choreography; rewards go to
// the celebrations. Every delayed step is bound to the director, so a replaced scene runs
// none of its old steps.
class SceneDirector final : public QObject {
    Q_OBJECT
public:
    static constexpr double kSwipeDeadZone = 16;
    static constexpr double kSwipeMinimumDrag = 24;
    static constexpr double kSwipeBump = 8;
    static constexpr double kAttendingDistance = 0.05;
    static constexpr double kFacingDebounceSeconds = 0.25;

    // The direction a peer travel log noted for a player's name, taken out of the log.
    using TakePeerDirection = std::function<std::optional<Direction>(const QString& name)>;

    SceneDirector(WorldState& world, SceneInputs inputs, Scheduler& scheduler, SceneClock& sceneClock,
                  QObject* parent = nullptr);
    ~SceneDirector() override;

    const SceneState& state() const { return m_state; }
    // For the choreography; call notifyChanged() after a change.
    SceneState& state() { return m_state; }
    WorldState& world() const { return m_world; }
    const SceneInputs& inputs() const { return m_inputs; }
    // The same inputs, shared: the menus of a frame's figures hold them without copying
    // every callback each frame.
    const std::shared_ptr<const SceneInputs>& sharedInputs() const { return m_sharedInputs; }
    Scheduler& scheduler() const { return m_scheduler; }
    SceneClock& sceneClock() const { return m_sceneClock; }

    // --- Settings and collaborators ---
    void setReduceMotion(bool reduce);
    bool reduceMotion() const { return m_reduceMotion; }
    // The "mud_numeric_hp" setting: health headers show their percentage.
    void setShowNumericHP(bool show)
    {
        m_showNumericHP = show;
        notifyChanged();
    }
    bool showNumericHP() const { return m_showNumericHP; }
    void setCoachHighlight(OnboardingHighlight highlight);
    // Not owned; null plays no choreography.
    void setChoreography(SceneChoreography* choreography);
    // Not owned; null shows no particles.
    void setCelebrations(SceneCelebrations* celebrations) { m_celebrations = celebrations; }
    // Maps a slot to the celebration overlay's coordinates (the view installs it).
    void setCelebrationMapper(std::function<QPointF(const SceneSlot&)> mapper) { m_mapSlot = std::move(mapper); }
    // The world's own travel logs unless replaced.
    void setPeerTravelLogs(TakePeerDirection arrivals, TakePeerDirection departures);

    // --- Time ---
    double sceneNow() const;
    qint64 nowMs() const;
    // The transition itself, or an instant one under reduced motion: moves land at once
    // (fades of light and the banner keep their time).
    Transition motion(const Transition& transition) const;

    // --- Lifecycle ---
    // The first layout when the scene is first shown.
    void appear();
    // The one-second housekeeping tick.
    void tick();
    // A new room title under the same room key.
    void resetForNewRoom();

    // --- Operations ---
    void updateFacing();
    // The translation of an ended drag, in points (y grows downward).
    void handleSwipe(const QPointF& translation);
    void updateCoachPulse();
    void startParallaxSlide();
    void updatePeers();
    void toggleRoomTitle();
    void setShowRoster(bool show);
    // A roster row: the sheet closes first, then the examine goes out.
    void examineFromRoster(const QString& keyword);
    void enqueueChatBubble(const ChatBubbleEvent& bubble);
    void placePlayerHome(const Transition& transition);
    // Dims the whole scene to 0.75 (a kill under reduced motion) or lifts the dimming,
    // over 0.1 s.
    void setScenePulse(bool pulse);
    void finishPeerWalk(const QString& playerId);
    void removeDepartingPeer(const QString& playerId);
    // Called after any change of the state, so views redraw.
    void notifyChanged();

    // --- Queries ---
    SceneSlot homeSlot() const;
    NpcLayout npcLayout() const;
    std::optional<qsizetype> stackIndex(const QString& query) const;
    std::optional<SceneSlot> targetSlot() const;
    std::optional<SceneSlot> questGiverSlot(const QString& questName) const;
    QPointF celebrationPoint(const SceneSlot& slot) const;

Q_SIGNALS:
    void changed();

private:
    void observeWorld();
    void watchComposedValues();
    void reactToCombatEvent(const CombatState::CombatEvent& event);
    void reactToEngagement(bool inCombat);
    void reactToTravelIntent(const std::optional<TravelIntent>& intent);
    void reactToDamage(const DamageNumberEvent& event);
    void reactToXPGain(const XPGainEvent& event);
    void reactToLevelUp();
    void reactToKill(const NPCKillEvent& event);
    void reactToQuestUpdate(const QuestUpdate& update);
    void reactToSceneNPCs();
    void updateHudTransitions();
    void advanceCorpseIntent();
    void scheduleTalkFacingClear(const TalkFacing& talk);

    WorldState& m_world;
    SceneInputs m_inputs;
    std::shared_ptr<const SceneInputs> m_sharedInputs;
    Scheduler& m_scheduler;
    SceneClock& m_sceneClock;
    SceneState m_state;
    SceneChoreography m_stillChoreography;
    SceneChoreography* m_choreography = &m_stillChoreography;
    SceneCelebrations* m_celebrations = nullptr;
    std::function<QPointF(const SceneSlot&)> m_mapSlot;
    TakePeerDirection m_takeArrival;
    TakePeerDirection m_takeDeparture;
    bool m_reduceMotion = false;
    bool m_showNumericHP = false;
    bool m_appeared = false;
    // Whether the room had no characters at the last look, for the home glide.
    bool m_npcsEmpty = true;
    HudTransitions m_hud;
};
