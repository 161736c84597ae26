#pragma once

#include "connection/Direction.h"
#include "connection/QuestRecords.h"
#include "connection/RoomActions.h"
#include "generated/NPCChatConversation.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class WorldState;

// What the room view decides for the scene's figures, as plain rules: how a new room's
// scene comes in, whether examining a character opens its shop, whether talking to it
// opens the bank, and the conversation target handed to the generated-content service.
namespace scenearea {

// How the new scene enters (the old one leaves the opposite way, or fades out).
enum class SceneTransition { fromTop, fromBottom, fromTrailing, fromLeading, scaleUp, scaleDown, fade };

inline constexpr int kMaxRoomEntities = 12;
inline constexpr int kMaxActionableTargets = 12;
inline constexpr int kMaxLookTargets = 6;

// By the last travel direction; reduced motion always fades.
SceneTransition sceneTransition(std::optional<Direction> lastTravel, bool reduceMotion);

// The merchant behind a keyword (letter case ignored): the first character with that
// keyword whose roles hold "shopkeeper" or that has a wares list, even an empty one.
// Gives the keyword as the frame spells it; none when the first match is no merchant.
std::optional<QString> shopKeyword(const std::optional<RoomActions>& room, const QString& keyword);
// Whether any character with the keyword (letter case ignored) is a banker.
bool isBanker(const std::optional<RoomActions>& room, const QString& keyword);

// Everything the conversation target is built from, read from the world model by
// fromWorld() so the rule itself stays pure.
struct ChatTargetInputs {
    QString keyword;
    QString name;
    std::optional<QString> description;
    std::optional<RoomActions> room;
    QString roomTitle;
    QList<Direction> exits;
    std::optional<CharacterQuests> quests;
    qint64 level = 0;
    QString race;
    std::optional<QString> professionName;

    static ChatTargetInputs fromWorld(const WorldState& world, const QString& keyword, const QString& name,
                                      const QMap<qint64, QString>& professionNames);
};

// "a level 7 elf", the profession when known, then ", working on a task: " and the first
// open quest when there is one.
QString playerContext(const ChatTargetInputs& inputs);
NPCChatTarget makeChatTarget(const ChatTargetInputs& inputs);

} // namespace scenearea
