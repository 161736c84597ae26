// The world model's combat summary: combat lines and hit frames start and feed the
// fight, kills and deaths end it, and it goes stale 5 s after its last event.

#include "world/WorldState.h"

#include "core/Text.h"

#include <chrono>

namespace {

using EventType = CombatState::CombatEventType;

constexpr qint64 kCombatStaleAfterMs = 5000;
constexpr std::chrono::milliseconds kKillLookDelay {500};

struct LineClass {
    EventType type;
    // Whether the line says that spells are (true) or are not (false) in play.
    std::optional<bool> spell;
};

std::optional<LineClass> classify(const QString& type)
{
    if (type == QLatin1String("hit_me"))
        return LineClass {EventType::playerHit, false};
    if (type == QLatin1String("miss_me"))
        return LineClass {EventType::playerMiss, false};
    if (type == QLatin1String("nodam_me") || type == QLatin1String("shield_me"))
        return LineClass {EventType::playerBlock, false};
    if (type == QLatin1String("hit_opponent"))
        return LineClass {EventType::npcHit, std::nullopt};
    if (type == QLatin1String("miss_opponent") || type == QLatin1String("nodam_opponent")
        || type == QLatin1String("shield_opponent"))
        return LineClass {EventType::npcMiss, std::nullopt};
    if (type == QLatin1String("spells"))
        return LineClass {EventType::spell, true};
    return std::nullopt;
}

} // namespace

void WorldState::applyCombatLine(const QString& type, const QString& html)
{
    // Each step is its own change of the combat state, as the scene observes them.
    combatState.mutate([](CombatState& s) { s.isInCombat = true; });
    const QDateTime now = m_scheduler.clock().now();
    combatState.mutate([&now](CombatState& s) { s.lastEventTime = now; });

    if (const std::optional<LineClass> line = classify(type)) {
        const qint64 next = combatState->lastEvent.sequenceId + 1;
        combatState.mutate([&](CombatState& s) { s.lastEvent = {line->type, next}; });
        if (line->spell) {
            const bool spell = *line->spell;
            combatState.mutate([spell](CombatState& s) { s.isSpellCombat = spell; });
        }
    }

    // Without a target yet, the first room character the line names becomes it.
    if (combatState->targetKeyword || !roomActions->has_value())
        return;
    const QString lowered = text::lowercased(html);
    for (const RoomNPC& npc : roomActions.get()->npcs) {
        if (lowered.contains(text::lowercased(npc.title)) || lowered.contains(text::lowercased(npc.keyword))) {
            const QString keyword = npc.keyword;
            combatState.mutate([&keyword](CombatState& s) { s.targetKeyword = keyword; });
            return;
        }
    }
}

bool WorldState::applyCombatHit(const CombatHit& hit)
{
    const QDateTime now = m_scheduler.clock().now();
    if (hit.isPc != 0) {
        if (!hit.attacker)
            return true;
        const QString attacker = *hit.attacker;
        combatState.mutate([&attacker](CombatState& s) { s.attackerKeyword = attacker; });
        combatState.mutate([](CombatState& s) { s.isInCombat = true; });
        combatState.mutate([&now](CombatState& s) { s.lastEventTime = now; });
        return true;
    }

    // Figures walking in or out are not hit; the frame waits for them to stand.
    const QList<SceneNPC>& figures = sceneNPCs.get();
    qsizetype index = -1;
    for (qsizetype i = 0; i < figures.size(); ++i) {
        if (figures.at(i).keyword == hit.target && figures.at(i).transitionState.isPresent()) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return false;

    const QString figureId = figures.at(index).id;
    const qint64 hpPct = hit.hpPct;
    sceneNPCs.mutate([index, hpPct](QList<SceneNPC>& list) {
        if (index < list.size())
            list[index].hpPercent = hpPct;
    });
    combatState.mutate([](CombatState& s) { s.isInCombat = true; });
    combatState.mutate([&now](CombatState& s) { s.lastEventTime = now; });
    if (!combatState->targetKeyword) {
        const QString target = hit.target;
        combatState.mutate([&target](CombatState& s) { s.targetKeyword = target; });
    }
    ++m_damageSeqId;
    lastDamageNumber = DamageNumberEvent {figureId, hit.dmg, m_damageSeqId};
    return true;
}

void WorldState::recordKill()
{
    if (!combatState->isInCombat)
        return;
    if (const std::optional<QString> target = combatState->targetKeyword) {
        ++m_killSeqId;
        lastNPCKill = NPCKillEvent {*target, m_killSeqId};
    }
    endCombat();
    // The server describes the room again, corpse included. Bound to this model, so it
    // does nothing once the model is gone; sends nothing while no sender is installed.
    m_scheduler.schedule(kKillLookDelay, this, [this] {
        // Asked by the client, not the player: the room shows in the log, not read out.
        sendOwn(QStringLiteral("look"), m_sendCommand);
    });
}

void WorldState::endCombat()
{
    combatState = CombatState {};
    // A tell that arrived during the fight comes on screen now.
    if (!pendingTellToast->has_value())
        advanceTellToast();
}

void WorldState::expireStaleCombat()
{
    if (!combatState->isInCombat)
        return;
    if (combatState->lastEventTime.msecsTo(m_scheduler.clock().now()) > kCombatStaleAfterMs)
        endCombat();
}
