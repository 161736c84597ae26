/*
 * Builds the list of action chips, works out what a tap does, and gives each chip its colours and
 * object name. The list and Recall rules are passed on to RoomSuggestions. forWorld gathers the
 * base chips from the world model, and assemble adds Recall only when the local room is known and
 * is not a temple.
 */
#include "ui/game/ActionChips.h"

#include "data/Zone.h"
#include "ui/kit/Theme.h"
#include "world/RoomSuggestions.h"
#include "world/WorldState.h"


namespace ActionChips {

ActionSuggestion recallChip()
{
    return RoomSuggestions::recallChip();
}

bool isAtTemple(const std::optional<Room>& room)
{
    return RoomSuggestions::isAtTemple(room);
}

QList<ActionSuggestion> assemble(const QList<ActionSuggestion>& base, const QList<ActionSuggestion>& generated,
                                 const std::optional<Room>& currentLocalRoom)
{
    // Recall is allowed only when a local room is known and it is not a temple; an unknown room
    // gives no Recall.
    return RoomSuggestions::assemble(base, generated, currentLocalRoom && !isAtTemple(currentLocalRoom));
}

QList<ActionSuggestion> forWorld(const WorldState& world, const QList<ActionSuggestion>& generated)
{
    const QList<ActionSuggestion> base = buildRoomSuggestions(world.roomActions.get(), world.inspectedContainer.get(),
                                                              world.characterProgress.get(), world.swimExits());
    return assemble(base, generated, world.currentLocalRoom.get());
}

// Checked in order: Recall intent, store intent, bank command, then anything else is sent as
// typed. A special chip whose handler is empty does nothing and is never sent.
void handleTap(const ActionSuggestion& chip, const TapHandlers& handlers)
{
    if (chip.intent && chip.intent->kind == ActionIntent::Kind::recall) {
        if (handlers.recall)
            handlers.recall();
        return;
    }
    if (chip.intent && chip.intent->kind == ActionIntent::Kind::openStore) {
        if (handlers.openStore)
            handlers.openStore(chip.intent->npcKeyword);
        return;
    }
    if (chip.command == kOpenBankCommand) {
        if (handlers.openBank)
            handlers.openBank();
        return;
    }
    if (handlers.send)
        handlers.send(chip.command);
}

// Generated chips take a gold tint and gold content; hints get dimmer content and the whole chip
// drawn at 0.55 opacity.
CapsuleButton::Look look(const ActionSuggestion& chip)
{
    const bool generated = chip.source == ActionSuggestion::Source::llm;
    const bool hint = chip.kind == ActionSuggestion::Kind::hint;
    CapsuleButton::Look look;
    look.fill = generated ? Theme::withOpacity(Theme::gold(), 0.14) : Theme::surfaceRaised();
    look.border = Theme::withOpacity(Qt::white, 0.10);
    if (hint)
        look.content = Theme::withOpacity(Qt::white, 0.60);
    else
        look.content = generated ? Theme::gold() : Theme::withOpacity(Qt::white, 0.92);
    look.opacity = hint ? 0.55 : 1.0;
    return look;
}

QString identifier(const ActionSuggestion& chip)
{
    // A chip with command "north" is named "suggestion_north".
    return QStringLiteral("suggestion_") + chip.command;
}

} // namespace ActionChips
