#pragma once

#include "core/Clock.h"
#include "data/SpriteManager.h"
#include "ui/kit/SpriteView.h"
#include "ui/scene/Animated.h"
#include "world/CombatJuice.h"
#include "world/PeerRoster.h"
#include "world/SceneEvents.h"
#include "world/SceneFigures.h"
#include "world/SceneSlot.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <limits>
#include <optional>

// Facing (east, west) is the sprite view's.

// The player's facing and the scene time of its last change.
struct FacingState {
    Facing current = Facing::east;
    double lastFlipAt = -std::numeric_limits<double>::infinity();
    friend bool operator==(const FacingState&, const FacingState&) = default;
};

// What the player figure is doing of its own accord.
struct PlayerIntent {
    enum class Kind { idle, attendingCorpse };
    Kind kind = Kind::idle;
    QString key; // the corpse keyword
    bool seen = false;
    qint64 waited = 0;

    static PlayerIntent idle() { return {}; }
    static PlayerIntent attendingCorpse(const QString& key, bool seen, qint64 waited)
    {
        return {Kind::attendingCorpse, key, seen, waited};
    }
    bool isIdle() const { return kind == Kind::idle; }
    // After one housekeeping tick: seen once its corpse is listed; idle once a corpse seen
    // is gone or one never seen has been waited for `maxWait` ticks; else one tick longer.
    PlayerIntent afterTick(bool listed, qint64 maxWait) const;
    friend bool operator==(const PlayerIntent&, const PlayerIntent&) = default;
};

// The player faces a conversation partner until a scene time.
struct TalkFacing {
    QString keyword;
    double until = 0;
    friend bool operator==(const TalkFacing&, const TalkFacing&) = default;
};

// One hit spark on screen.
struct HitSparkEvent {
    enum class SparkColor { light, danger };
    qint64 id = 0;
    SceneSlot slot;
    SparkColor color = SparkColor::light;
    qint64 shownAtMs = 0; // when it was added, for its growth
    friend bool operator==(const HitSparkEvent&, const HitSparkEvent&) = default;
};

// A one-shot event on screen with the time it appeared, for its pop and rise.
template <typename Event>
struct Shown {
    Event event;
    qint64 shownAtMs = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Another player walking out, drawn until removed.
struct DepartingPeer {
    ScenePC pc;
    Animated<SceneSlot> slot;
    Facing facing = Facing::west;
};

// A player of the last peers step and where it stood.
struct KnownPeer {
    ScenePC player;
    SceneSlot slot;
};

// The unit direction the backdrop slides from after travel.
struct SlideVector {
    double dx = 0;
    double dy = 0;
    bool isZero() const { return dx == 0 && dy == 0; }
    friend bool operator==(const SlideVector&, const SlideVector&) = default;
};

// Everything the scene keeps about its room, from the moment the room is entered until a
// new room key replaces the scene. The director's reactions and the choreography write
// it; the composer reads it each frame. Animated members hold their whole move, so a
// frame reads them at its own time. Work items are scheduler tasks bound to the director.
struct SceneState {
    static constexpr SceneSlot kHomeWithCharacters {0.24, 0.64};
    static constexpr SceneSlot kHomeAlone {0.46, 0.64};
    static constexpr qint64 kFloatingRiseMs = 900;
    static constexpr qint64 kSparkLifeMs = 350;

    // Player figure
    Animated<SceneSlot> playerSlot {kHomeAlone};
    QString playerAnimationType = QStringLiteral("idle");
    qint64 playerOneShotTrigger = 0;
    Animated<double> playerScale {1.0};
    Animated<double> shakeOffset {0.0}; // points
    bool hitFlashPlayer = false;
    FacingState playerFacingState;
    // +1 looking east, −1 west; passes through 0 while a flip is animated.
    Animated<double> playerFacingTurn {1.0};
    std::optional<Facing> playerTravelFacing;
    std::optional<TalkFacing> talkFacing;
    PlayerIntent playerIntent;
    qint64 intentGeneration = 0;
    TaskHandle playerAttackResetWork;

    // Characters
    std::optional<QString> hitFlashNPCId;
    // How far each character's hit flash is in, 0…1: the flag's changes ease over 0.08 s.
    QHash<QString, Animated<double>> npcFlashLevels;
    std::optional<qint64> npcAttackingIndex;
    TaskHandle npcAttackResetWork;
    std::optional<QString> engagedMobID;
    QHash<QString, Animated<SceneSlot>> npcAnimatedPositions;
    QHash<QString, TaskHandle> npcRemovalWork;
    QSet<QString> dyingNPCs;
    qint64 npcDeathTrigger = 0;
    QSet<QString> npcWalking;
    QHash<QString, Facing> npcTravelFacing;

    // Other players
    PeerRoster peerRoster;
    QHash<QString, Animated<SceneSlot>> peerAnimatedPositions;
    QSet<QString> peerWalking;
    QHash<QString, Facing> peerTravelFacing;
    QList<DepartingPeer> departingPeers;
    QHash<QString, KnownPeer> lastKnownPeers;
    QList<ScenePC> displayedPeers;

    // Corpses, by the kill event's keyword as it came
    QHash<QString, SceneSlot> corpsePositions;
    QHash<QString, SpriteManager::SpriteInfo> corpseSprites;
    QHash<QString, Facing> corpseFacing;
    std::optional<SceneSlot> lastKillSlot;

    // Combat effects
    bool blockFlash = false;
    bool projectileVisible = false;
    Animated<SceneSlot> projectilePosition {kHomeAlone};
    Animated<double> sceneShake {0.0}; // points
    bool scenePulse = false;
    Animated<double> sceneOpacity {1.0}; // 0.75 while scenePulse
    CombatJuice::HitStopGovernor hitStop;
    QList<HitSparkEvent> sparkBursts;
    qint64 sparkSeq = 0;
    TaskHandle scaleResetWork;
    TaskHandle npcFlashWork;
    TaskHandle playerFlashWork;
    TaskHandle blockFlashWork;
    TaskHandle projectileWork;
    TaskHandle scenePulseWork;
    QList<TaskHandle> shakeWork;
    QList<TaskHandle> sceneShakeWork;

    // Numbers, bubbles and the room
    QList<Shown<DamageNumberEvent>> damageNumbers;
    std::optional<Shown<XPGainEvent>> xpFloat;
    QList<ChatBubbleEvent> chatBubbles;
    QList<ChatBubbleEvent> pendingBubbles;
    double roomEnteredAt = -1000.0;
    bool showRoster = false;
    bool roomTitleExpanded = false;
    bool coachPulse = false;
    Animated<double> coachPulseLevel {0.0}; // 0 off … 1 at the pulse's height
    Animated<double> parallaxProgress {0.0};
    SlideVector parallaxVec;
    bool parallaxFired = false;

    // Heads-up transitions: 0…1 presence of the low-health banner and of the rain, and
    // the sky tint on its way to the colour of the phase.
    Animated<double> dangerLevel {0.0};
    Animated<double> rainLevel {0.0};
    Animated<QColor> skyTint {QColor(Qt::white)};

    // The latest end of every one-way move, so the view knows how long frames matter.
    qint64 settlesAtMs() const;
};
