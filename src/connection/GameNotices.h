#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// One-shot notices that the world model creates while it applies server events and the
// game screen shows once. They are never decoded from the server's JSON.

// A quest that started or was completed.
struct QuestUpdate {
    enum class Kind { started, completed };

    QString name;
    Kind kind = Kind::started;

    // "started" or "completed".
    static QString kindName(Kind kind);
    // Identity: name, "|" and the kind's name.
    QString id() const;

    friend bool operator==(const QuestUpdate&, const QuestUpdate&) = default;
};

inline size_t qHash(const QuestUpdate& update, size_t seed = 0)
{
    return qHashMulti(seed, update.name, static_cast<int>(update.kind));
}

// Something the character did with an item. Notices that can repeat are told apart
// by their sequence number, which the creator counts up.
struct ItemActionEvent {
    enum class Kind { get, drop, give, wield, wear, remove };

    Kind kind = Kind::get;
    QString item;
    qint64 sequenceId = 0;

    qint64 id() const { return sequenceId; }

    friend bool operator==(const ItemActionEvent&, const ItemActionEvent&) = default;
};

// The character needs food (isFood) or drink; band grows with the need, from 1.
struct HungerWarning {
    qint64 band = 0;
    bool isFood = false;
    qint64 sequenceId = 0;

    qint64 id() const { return sequenceId; }
    // The warning shown to the player.
    QString message() const;

    friend bool operator==(const HungerWarning&, const HungerWarning&) = default;
};

// The character's death; the respawn room is filled in once it is known.
struct PlayerDeathEvent {
    std::optional<QString> respawnRoom;

    friend bool operator==(const PlayerDeathEvent&, const PlayerDeathEvent&) = default;
};
