#pragma once

#include "connection/Direction.h"
#include "connection/Records.h"
#include "data/SpriteManager.h"

#include <QMap>
#include <QString>

#include <optional>

// One character figure of the room scene.
struct SceneNPC {
    // Walking in from an exit, walking out through one, or standing in the room.
    struct TransitionState {
        enum class Kind { entering, leaving, present };
        Kind kind = Kind::present;
        Direction direction = Direction::north; // only for entering and leaving

        static TransitionState entering(Direction from) { return {Kind::entering, from}; }
        static TransitionState leaving(Direction toward) { return {Kind::leaving, toward}; }
        static TransitionState present() { return {}; }
        bool isPresent() const { return kind == Kind::present; }
        bool isLeaving() const { return kind == Kind::leaving; }

        friend bool operator==(const TransitionState& a, const TransitionState& b)
        {
            return a.kind == b.kind && (a.kind == Kind::present || a.direction == b.direction);
        }
    };

    QString id;
    QString keyword;
    QString title;
    std::optional<QString> spriteKey;
    std::optional<SpriteManager::SpriteInfo> spriteInfo;
    TransitionState transitionState;
    std::optional<qint64> hpPercent;
    std::optional<QuestOffer> questOffer;
    bool canTalk = false;

    // Whether the keyword, else the title, lower-cased contains the query; callers pass
    // the query lower-cased.
    bool matches(const QString& query) const;

    // The sprite takes no part.
    friend bool operator==(const SceneNPC& a, const SceneNPC& b)
    {
        return a.id == b.id && a.keyword == b.keyword && a.title == b.title && a.spriteKey == b.spriteKey
            && a.transitionState == b.transitionState && a.hpPercent == b.hpPercent && a.questOffer == b.questOffer
            && a.canTalk == b.canTalk;
    }
};

// Another player's figure, identified by its presence entry's id.
struct ScenePC {
    QString playerId;
    QString name;
    std::optional<SpriteManager::SpriteInfo> spriteInfo;

    // The figure of one presence entry, with the sprite of its race (SceneOccupants.cpp).
    static ScenePC fromPresence(const PresencePlayer& player);

    friend bool operator==(const ScenePC& a, const ScenePC& b)
    {
        return a.playerId == b.playerId && a.name == b.name;
    }
};

struct NPCMovementEvent {
    enum class EventType { arrived, departed };
    EventType type = EventType::arrived;
    QString npcTitle;
    Direction direction = Direction::north;
    qint64 sequenceId = 0;
    friend bool operator==(const NPCMovementEvent&, const NPCMovementEvent&) = default;
};

// The exits other players came in by or left through, by trimmed lower-cased name.
struct PeerTravelLog {
    struct Note {
        Direction direction = Direction::north;
        double at = 0; // seconds
        friend bool operator==(const Note&, const Note&) = default;
    };
    QMap<QString, Note> notes;

    // Notes live 5 seconds; times are seconds of one clock (SceneOccupants.cpp).
    void note(const QString& name, Direction direction, double at);
    // Removes and returns the note for the name.
    std::optional<Direction> take(const QString& name, double now);

    friend bool operator==(const PeerTravelLog&, const PeerTravelLog&) = default;
};
