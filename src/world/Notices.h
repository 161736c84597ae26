#pragma once

#include <QString>

#include <optional>

// Notices the game screen shows once.

// A quest that began or ended.
struct QuestUpdate {
    enum class Kind { started, completed };
    QString name;
    Kind kind = Kind::started;
    friend bool operator==(const QuestUpdate&, const QuestUpdate&) = default;
};

// `isFood` false means the warning is about drink.
struct HungerWarning {
    qint64 band = 0;
    bool isFood = false;
    qint64 sequenceId = 0;
    friend bool operator==(const HungerWarning&, const HungerWarning&) = default;
};

// The respawn room's title is filled in once the player sees it.
struct PlayerDeathEvent {
    std::optional<QString> respawnRoom;
    friend bool operator==(const PlayerDeathEvent&, const PlayerDeathEvent&) = default;
};

// An item the player took, gave, dropped, wielded, wore or removed.
struct ItemActionEvent {
    enum class Kind { get, drop, give, wield, wear, remove };
    Kind kind = Kind::get;
    QString item;
    qint64 sequenceId = 0;
    friend bool operator==(const ItemActionEvent&, const ItemActionEvent&) = default;
};
