#pragma once

#include "ui/game/CapsuleButton.h"
#include "world/ActionSuggestion.h"
#include "world/RoomSuggestions.h"

#include <QList>
#include <functional>
#include <optional>

struct Room;
class WorldState;

// What the chip row holds and what a tap on a chip does: the room's own chips, then up
// to three generated ones that add a new command, then Recall when a temple is not
// already here. Plain functions; the row draws, the room view supplies the handlers.
namespace ActionChips {

inline constexpr qsizetype kGeneratedLimit = RoomSuggestions::kGeneratedLimit;
inline const QString kRecallCommand = QStringLiteral("$recall");
inline const QString kOpenBankCommand = QStringLiteral("$openbank");

// The chip that walks the character back to a temple.
ActionSuggestion recallChip();

// Whether the zone-file room is a temple: flagged sacred and titled with "temple".
bool isAtTemple(const std::optional<Room>& room);

// The row's list: base, then the first three generated chips whose command no base chip
// has (generated chips are not compared with each other), then Recall when the room is
// known and no temple.
QList<ActionSuggestion> assemble(const QList<ActionSuggestion>& base, const QList<ActionSuggestion>& generated,
                                 const std::optional<Room>& currentLocalRoom);

// The row's list for the world model as it stands: its room chips (room actions, the
// container looked into, progress, swim exits), the generated chips given, and Recall.
QList<ActionSuggestion> forWorld(const WorldState& world, const QList<ActionSuggestion>& generated);

// What the host does for a tap; each handler may be left empty.
struct TapHandlers {
    std::function<void()> recall;                          // autowalk recall, no swimming
    std::function<void(const QString& keyword)> openStore; // the room view's shop lookup
    std::function<void()> openBank;                        // the bank request; nothing sent
    std::function<void(const QString& command)> send;      // as the player
};
void handleTap(const ActionSuggestion& chip, const TapHandlers& handlers);

// The colours and opacity of a chip.
CapsuleButton::Look look(const ActionSuggestion& chip);

// "suggestion_" and the command.
QString identifier(const ActionSuggestion& chip);

} // namespace ActionChips
