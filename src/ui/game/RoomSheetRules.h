#pragma once

#include "connection/Direction.h"
#include "generated/GeneratedRecords.h"
#include "world/SceneFigures.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The plain rules of the room view's sheets: what a conversation hint does, when the
// give sheet loses its player, and the lines the shop and the player sheets send.
namespace roomsheets {

// A "quest" hint opens the quest log this long after the conversation closes.
inline constexpr std::chrono::milliseconds kQuestHintDelay {400};

// What tapping a conversation hint does.
struct HintAction {
    enum class Kind { nothing, move, send, openQuestLog };
    Kind kind = Kind::nothing;
    std::optional<Direction> direction;
    QString line;
    friend bool operator==(const HintAction&, const HintAction&) = default;
};

// "go" walks a direction word (full or short, any case); "look" sends "look <target>"
// when the target is one of the conversation's look targets (text from the service is
// only followed where the client offered it); "quest" opens the quest log later;
// anything else, an unknown direction or an empty look target does nothing.
HintAction hintAction(const NPCHint& hint, const QList<ActionableTarget>& offered);

// The give sheet's player is still in the room: the same player id among them.
bool isStillHere(const ScenePC& player, const QList<ScenePC>& players);

} // namespace roomsheets
