#pragma once

#include "connection/Direction.h"
#include "connection/RoomActions.h"
#include "connection/ScoreRecords.h"
#include "world/ActionSuggestion.h"

struct Room;

#include <QList>
#include <QString>

#include <optional>

// The deterministic action chips of the current room, built from the last room-actions
// frame, the container being looked into, the last progress frame and the exits that
// need swimming. Pure: reads its arguments, touches nothing, sends nothing. The game
// screen adds generated chips and its own recall chip.
class RoomSuggestions final {
public:
    RoomSuggestions() = delete;

    // The list normally stops at this many chips (see the builder for the exceptions).
    static constexpr qsizetype kChipLimit = 12;

    static QList<ActionSuggestion> build(const std::optional<RoomActions>& roomActions,
                                         const std::optional<QString>& inspectedContainer,
                                         const std::optional<CharacterProgress>& progress,
                                         const QList<Direction>& swimExits);

    // The most generated chips a row shows.
    static constexpr qsizetype kGeneratedLimit = 3;

    // The row's list: `base`, then the first kGeneratedLimit generated chips whose
    // command no base chip has (generated chips are not compared with each other), then
    // the Recall chip when asked for.
    static QList<ActionSuggestion> assemble(const QList<ActionSuggestion>& base,
                                            const QList<ActionSuggestion>& generated, bool withRecall);
    // The chip that walks the character back to a temple: "$recall", intent recall.
    static ActionSuggestion recallChip();
    // A zone-file room flagged sacred whose title holds "temple" in any case.
    static bool isAtTemple(const std::optional<Room>& room);

    // The symbol for a room-action verb; exact, case-sensitive; "hand.tap" otherwise.
    static QString actionIcon(const QString& verb);
    // A door's direction word lower-cased, short forms ("ne") spelled out.
    static QString expandDirectionAbbreviation(const QString& word);
};

// The names the rest of the client calls them by.
inline QList<ActionSuggestion> buildRoomSuggestions(const std::optional<RoomActions>& roomActions,
                                                    const std::optional<QString>& inspectedContainer,
                                                    const std::optional<CharacterProgress>& progress,
                                                    const QList<Direction>& swimExits)
{
    return RoomSuggestions::build(roomActions, inspectedContainer, progress, swimExits);
}

inline QString actionIcon(const QString& verb)
{
    return RoomSuggestions::actionIcon(verb);
}

inline QString expandDirectionAbbreviation(const QString& word)
{
    return RoomSuggestions::expandDirectionAbbreviation(word);
}
