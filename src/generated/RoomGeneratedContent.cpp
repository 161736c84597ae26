/*
 * Connects the world model to the suggestion and ambient chatter services through one shared
 * service client. ensureClient() makes that client once, from the test factory if one is set, or
 * else from the host read at that moment. ambientNPCs() limits chatter to characters whose figure
 * is drawn, and deliverAmbientLine() routes each line to the figure that stands for the speaker.
 * currentSuggestions() merges the base chips built from the world with the generated ones.
 */
#include "generated/RoomGeneratedContent.h"

#include "core/Text.h"
#include "world/RoomSuggestions.h"
#include "world/SceneLayout.h"
#include "world/WorldState.h"

#include <QHash>
#include <QSet>
#include <QSettings>

RoomGeneratedContent::RoomGeneratedContent(
    WorldState& world, std::function<QString()> host, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_world(world)
    , m_host(std::move(host))
    , m_scheduler(scheduler)
    , m_suggestions(new LLMSuggestionService(scheduler, this))
    , m_ambient(new AmbientChatterService(scheduler, this))
{
}

void RoomGeneratedContent::setClientFactory(std::function<GeneratedContentClient*(QObject* parent)> factory)
{
    m_clientFactory = std::move(factory);
}

GeneratedContentClient* RoomGeneratedContent::ensureClient()
{
    // The QPointer turns null if the client is destroyed, so the next need makes a fresh one; with
    // no host function, the client gets an empty host.
    if (!m_client) {
        m_client = m_clientFactory ? m_clientFactory(this)
                                   : new GeneratedContentClient(m_host ? m_host() : QString(), m_scheduler, this);
    }
    return m_client;
}

void RoomGeneratedContent::refreshGeneratedSuggestions()
{
    const std::optional<RoomContext> context = m_world.roomContext();
    if (!context)
        return;
    m_suggestions->refresh(*context, ensureClient());
}

void RoomGeneratedContent::ambientTick(bool ambientEnabled, bool coachActive)
{
    // Returning before ensureClient() means a disabled or coach-blocked tick never creates a
    // client; past this check, ambientEnabled is always true.
    if (!ambientEnabled || coachActive)
        return;
    GeneratedContentClient* client = ensureClient();
    m_ambient->setEnabled(ambientEnabled);
    m_ambient->tick(ambientNPCs(), m_world.currentRoomTitle, std::nullopt, m_world.combatState->isInCombat, client,
        [this](const QString& id, const QString& line) { deliverAmbientLine(id, line); });
}

QList<AmbientNPC> RoomGeneratedContent::ambientNPCs() const
{
    // Roles are keyed by lower-cased keyword, and the first character with a given keyword wins,
    // so lookups ignore case and duplicates keep the earliest roles.
    QHash<QString, QStringList> rolesByKeyword;
    if (const std::optional<RoomActions>& actions = m_world.roomActions.get()) {
        for (const RoomNPC& npc : actions->npcs) {
            const QString key = text::lowercased(npc.keyword);
            if (!rolesByKeyword.contains(key))
                rolesByKeyword.insert(key, npc.roles.value_or(QStringList {}));
        }
    }
    // Only characters with a figure on screen: a line for one past the drawn figures
    // would never show.
    const QList<SceneNPC>& scene = m_world.sceneNPCs.get();
    const std::optional<QString>& focus = m_world.combatState->targetKeyword;
    QSet<QString> drawn;
    // The scene layout's own stacking, with the combat target as focus and the figure cap, gives
    // the drawn ids; a figure counts only when its shown id, its own or its stack's, is among
    // them.
    for (const NPCStack& stack : SceneLayout::stackNPCs(scene, focus, SceneLayout::kMaxShownFigures))
        drawn.insert(stack.id());
    QList<AmbientNPC> npcs;
    for (const SceneNPC& figure : AmbientChatterService::eligibleNPCs(scene)) {
        if (!drawn.contains(SceneLayout::shownFigureId(scene, focus, figure.id)))
            continue;
        npcs.append({figure.id, figure.keyword, figure.title, rolesByKeyword.value(text::lowercased(figure.keyword)),
            m_world.npcDescription(figure.keyword)});
    }
    return npcs;
}

void RoomGeneratedContent::deliverAmbientLine(const QString& npcId, const QString& line)
{
    // A character inside a stack has no figure of its own: the stack's speaks for it.
    const std::optional<QString>& focus = m_world.combatState->targetKeyword;
    m_world.postChatBubble(SceneLayout::shownFigureId(m_world.sceneNPCs, focus, npcId), line, false);
}

QList<ActionSuggestion> RoomGeneratedContent::assembleSuggestions(
    const QList<ActionSuggestion>& base, const QList<ActionSuggestion>& generated, bool withRecall)
{
    return RoomSuggestions::assemble(base, generated, withRecall);
}

ActionSuggestion RoomGeneratedContent::recallChip()
{
    return RoomSuggestions::recallChip();
}

bool RoomGeneratedContent::isAtTemple(const std::optional<Room>& room)
{
    return RoomSuggestions::isAtTemple(room);
}

QList<ActionSuggestion> RoomGeneratedContent::currentSuggestions() const
{
    const QList<ActionSuggestion> base = buildRoomSuggestions(
        m_world.roomActions, m_world.inspectedContainer, m_world.characterProgress, m_world.swimExits());
    const std::optional<Room>& room = m_world.currentLocalRoom;
    // The Recall chip is added only when a local room is known and it is not a temple.
    return assembleSuggestions(base, m_suggestions->suggestions, room.has_value() && !isAtTemple(room));
}

bool RoomGeneratedContent::isAmbientEnabled(const QSettings& settings)
{
    // Reads with a default of true, so chatter stays on until the setting is stored as false.
    return settings.value(QStringLiteral("mud_ambient_chatter"), true).toBool();
}
