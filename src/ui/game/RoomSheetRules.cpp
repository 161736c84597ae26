/*
 * Maps a conversation hint to the action tapping it takes, and checks whether the give sheet's
 * player is still in the room; both are pure functions of their arguments.
 */
#include "ui/game/RoomSheetRules.h"

#include "generated/NPCChatConversation.h"

namespace roomsheets {

HintAction hintAction(const NPCHint& hint, const QList<ActionableTarget>& offered)
{
    // Starts as Kind::nothing, so an unknown kind or a rejected target returns an action that does
    // nothing.
    HintAction action;
    if (hint.kind == QLatin1String("go")) {
        action.direction = Direction::fromWord(hint.target);
        // An unrecognised direction word leaves the kind as nothing.
        if (action.direction)
            action.kind = HintAction::Kind::move;
    } else if (hint.kind == QLatin1String("look")) {
        if (!hint.target.isEmpty() && NPCChatConversation::isFollowableHint(hint, offered)) {
            action.kind = HintAction::Kind::send;
            action.line = QStringLiteral("look ") + hint.target;
        }
    } else if (hint.kind == QLatin1String("quest")) {
        action.kind = HintAction::Kind::openQuestLog;
    }
    return action;
}

bool isStillHere(const ScenePC& player, const QList<ScenePC>& players)
{
    // Matches by player id alone, so other fields of the player may differ.
    return std::any_of(players.cbegin(), players.cend(),
                       [&player](const ScenePC& other) { return other.playerId == player.playerId; });
}

} // namespace roomsheets
