/*
 * Turns world-model facts into scene decisions without touching widgets or services: the entry
 * animation for a new room, whether a keyword names a merchant or banker in the current room, and
 * the conversation target for an NPC. fromWorld reads everything needed out of WorldState first,
 * so playerContext, makeChatTarget and the keyword checks work on plain values only. Keyword
 * matching lowercases both sides through text::lowercased. The first room NPC with a matching
 * keyword is the one whose roles and quest are used.
 */
#include "ui/game/SceneAreaRules.h"

#include "core/Text.h"
#include "world/WorldState.h"

namespace scenearea {

namespace {

// Returns a pointer into room.npcs, valid only while that RoomActions lives. The caller must pass
// an already lowercased keyword, since only the NPC side is lowered here. Gives null when no NPC
// matches.
const RoomNPC* firstWithKeyword(const RoomActions& room, const QString& lowered)
{
    for (const RoomNPC& npc : room.npcs) {
        if (text::lowercased(npc.keyword) == lowered)
            return &npc;
    }
    return nullptr;
}

// An NPC with no roles list simply has no role.
bool hasRole(const RoomNPC& npc, const QString& role)
{
    return npc.roles && npc.roles->contains(role);
}

// Only the first ongoing quest is ever used, both for the player context and the actionable
// targets. A missing quests record or an empty ongoing list gives none.
std::optional<QString> firstOngoingQuest(const std::optional<CharacterQuests>& quests)
{
    if (!quests)
        return std::nullopt;
    const QList<QuestEntry> ongoing = quests->ongoingQuests();
    if (ongoing.isEmpty())
        return std::nullopt;
    return ongoing.first().name;
}

// Uppercases only the first character, e.g. "northeast" becomes "Northeast". An empty word is
// returned unchanged.
QString capitalised(const QString& word)
{
    if (word.isEmpty())
        return word;
    return word.left(1).toUpper() + word.mid(1);
}

// Appends go, look and quest entries in that fixed order, then trims the whole list to
// kMaxActionableTargets, so many exits push out the looks and the quest first. Example: 10 exits,
// 6 other NPCs and a quest make 17 entries; the first 12 are kept, which is all 10 exits and 2
// looks.
QList<ActionableTarget> actionableTargets(const ChatTargetInputs& inputs, const QList<const RoomNPC*>& others)
{
    QList<ActionableTarget> targets;
    for (Direction direction : inputs.exits) {
        const QString word = direction.fullName();
        targets.append({QStringLiteral("go"), word, QStringLiteral("Go ") + capitalised(word)});
    }
    for (qsizetype i = 0; i < others.size() && i < kMaxLookTargets; ++i)
        targets.append({QStringLiteral("look"), others[i]->keyword, QStringLiteral("Look at ") + others[i]->title});
    if (const std::optional<QString> quest = firstOngoingQuest(inputs.quests))
        targets.append({QStringLiteral("quest"), QString(), QStringLiteral("Your task: ") + *quest});
    return targets.mid(0, kMaxActionableTargets);
}

} // namespace

// Enter, exit and any value not listed break out of the switch and fade, the same as reduced
// motion or no previous travel.
SceneTransition sceneTransition(std::optional<Direction> lastTravel, bool reduceMotion)
{
    if (reduceMotion || !lastTravel)
        return SceneTransition::fade;
    switch (lastTravel->value()) {
    case Direction::north:
    case Direction::northeast:
    case Direction::northwest:
        return SceneTransition::fromTop;
    case Direction::south:
    case Direction::southeast:
    case Direction::southwest:
        return SceneTransition::fromBottom;
    case Direction::east:
        return SceneTransition::fromTrailing;
    case Direction::west:
        return SceneTransition::fromLeading;
    case Direction::up:
        return SceneTransition::scaleUp;
    case Direction::down:
        return SceneTransition::scaleDown;
    case Direction::enter:
    case Direction::exit:
        break;
    }
    return SceneTransition::fade;
}

std::optional<QString> shopKeyword(const std::optional<RoomActions>& room, const QString& keyword)
{
    if (!room)
        return std::nullopt;
    const RoomNPC* npc = firstWithKeyword(*room, text::lowercased(keyword));
    if (!npc || !(hasRole(*npc, QStringLiteral("shopkeeper")) || npc->wares))
        return std::nullopt;
    return npc->keyword;
}

// Unlike shopKeyword, which judges only the first keyword match, this scans every NPC, so a banker
// behind an earlier non-banker with the same keyword still counts. No room gives false.
bool isBanker(const std::optional<RoomActions>& room, const QString& keyword)
{
    if (!room)
        return false;
    const QString lowered = text::lowercased(keyword);
    return std::any_of(room->npcs.cbegin(), room->npcs.cend(), [&lowered](const RoomNPC& npc) {
        return text::lowercased(npc.keyword) == lowered && hasRole(npc, QStringLiteral("banker"));
    });
}

// The NPC description is tried first, then the local description of the keyword. professionName
// stays unset when the player's profession id has no entry in professionNames.
ChatTargetInputs ChatTargetInputs::fromWorld(const WorldState& world, const QString& keyword, const QString& name,
                                             const QMap<qint64, QString>& professionNames)
{
    ChatTargetInputs inputs;
    inputs.keyword = keyword;
    inputs.name = name;
    inputs.description = world.npcDescription(keyword);
    if (!inputs.description)
        inputs.description = world.localDescription(keyword);
    inputs.room = world.roomActions;
    inputs.roomTitle = world.currentRoomTitle;
    inputs.exits = world.currentExits;
    inputs.quests = world.characterQuests;
    inputs.level = world.playerLevel;
    inputs.race = world.playerRace;
    const auto profession = professionNames.constFind(world.playerProfession);
    if (profession != professionNames.cend())
        inputs.professionName = *profession;
    return inputs;
}

// Example: level 7, race "elf", profession "ranger" and ongoing quest "Lost ring" give "a level 7
// elf ranger, working on a task: Lost ring".
QString playerContext(const ChatTargetInputs& inputs)
{
    QString context = QStringLiteral("a level ") + QString::number(inputs.level) + QLatin1Char(' ') + inputs.race;
    if (inputs.professionName)
        context += QLatin1Char(' ') + *inputs.professionName;
    if (const std::optional<QString> quest = firstOngoingQuest(inputs.quests))
        context += QStringLiteral(", working on a task: ") + *quest;
    return context;
}

// Splits the room's NPCs into the talked-to one (the first keyword match) and the others (every
// NPC whose keyword differs), so further NPCs sharing the talked-to keyword are in neither group.
// Roles and the quest come only from the talked-to NPC. An empty room title is left unset.
NPCChatTarget makeChatTarget(const ChatTargetInputs& inputs)
{
    const QString lowered = text::lowercased(inputs.keyword);
    const RoomNPC* talkedTo = nullptr;
    QList<const RoomNPC*> others;
    if (inputs.room) {
        talkedTo = firstWithKeyword(*inputs.room, lowered);
        for (const RoomNPC& npc : inputs.room->npcs) {
            if (text::lowercased(npc.keyword) != lowered)
                others.append(&npc);
        }
    }
    NPCChatTarget target;
    target.keyword = inputs.keyword;
    target.name = inputs.name;
    target.description = inputs.description;
    if (talkedTo && talkedTo->roles)
        target.roles = *talkedTo->roles;
    if (!inputs.roomTitle.isEmpty())
        target.roomTitle = inputs.roomTitle;
    target.playerContext = playerContext(inputs);
    for (const RoomNPC* npc : others)
        target.roomEntities.append(npc->title);
    if (inputs.room) {
        for (const RoomObject& object : inputs.room->objects)
            target.roomEntities.append(object.keyword);
    }
    // NPC titles are appended before object keywords, so objects are cut first. Example: 10 other
    // NPCs and 5 objects keep only the first 2 objects.
    target.roomEntities = target.roomEntities.mid(0, kMaxRoomEntities);
    target.actionableTargets = actionableTargets(inputs, others);
    if (talkedTo)
        target.npcQuest = talkedTo->quest;
    return target;
}

} // namespace scenearea
