/*
 * Turns the world model's combat state, scene figures, progress, skills, other players, profession
 * and level into what the combat bar shows and the line each control sends. The constructor
 * subscribes to those world values and emits changed() for each of them. When a stored combat
 * state carries a new event sequence id, the pending guard is ended before changed() goes out.
 * Every action goes through send(), which hands the line to onCommand, sets the pending flag and
 * schedules its end after kPendingGuard. A counter token lets only the latest schedule clear the
 * flag, and a combat event invalidates every outstanding one.
 */
#include "ui/game/CombatBarModel.h"

#include "data/SpellDatabase.h"
#include "world/CombatTargets.h"
#include "world/WorldState.h"

CombatBarModel::CombatBarModel(WorldState* world, std::function<void(const QString&)> onCommand,
                               Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_world(world)
    , m_onCommand(std::move(onCommand))
    , m_scheduler(scheduler)
{
    // Without a world the model observes nothing, and every query below returns empty, nullopt or
    // false.
    if (!world)
        return;
    // Seeded from the current event, so the first stored state does not count as a new combat
    // event; only a later change of sequence id ends the guard.
    m_lastEventSeq = world->combatState.get().lastEvent.sequenceId;
    world->combatState.observeStored(this, [this](const CombatState& state) {
        if (m_lastEventSeq != state.lastEvent.sequenceId) {
            m_lastEventSeq = state.lastEvent.sequenceId;
            // The guard is dropped before changed() goes out, so a refresh on that signal already
            // sees isPending() false.
            onCombatEvent();
        }
        Q_EMIT changed();
    });
    // Figure changes go through onFiguresChanged, so a selection whose figure has left is dropped
    // before the bar refreshes.
    world->sceneNPCs.observeStored(this, [this](const QList<SceneNPC>&) { onFiguresChanged(); });
    // A generic lambda that ignores the stored value, so one handler serves published values of
    // different types.
    const auto emitChanged = [this](const auto&) { Q_EMIT changed(); };
    world->characterProgress.observeStored(this, emitChanged);
    world->characterSkills.observeStored(this, emitChanged);
    world->otherPlayers.observeStored(this, emitChanged);
    world->playerProfession.observeStored(this, emitChanged);
    world->playerLevel.observeStored(this, emitChanged);
}

QList<SceneNPC> CombatBarModel::attackable() const
{
    return m_world ? targetableNPCs(m_world->sceneNPCs.get()) : QList<SceneNPC> {};
}

std::optional<SceneNPC> CombatBarModel::currentTarget() const
{
    if (!m_world)
        return std::nullopt;
    const QList<SceneNPC> npcs = attackable();
    // The player's own pick wins while its figure is still attackable; otherwise the target is
    // whatever figure the combat state's keyword resolves to.
    if (m_selectedTargetId) {
        for (const SceneNPC& npc : npcs) {
            if (npc.id == *m_selectedTargetId)
                return npc;
        }
    }
    return resolveCombatTarget(npcs, m_world->combatState.get().targetKeyword);
}

bool CombatBarModel::isEngaged() const
{
    // Engaged means the current target matches the combat keyword, lower-cased. An absent or empty
    // keyword never counts, and neither does a selected figure the keyword does not match.
    const std::optional<SceneNPC> target = currentTarget();
    if (!target || !m_world)
        return false;
    const std::optional<QString>& keyword = m_world->combatState.get().targetKeyword;
    if (!keyword)
        return false;
    const QString query = keyword->toLower();
    return !query.isEmpty() && target->matches(query);
}

bool CombatBarModel::isLevelUpReady() const
{
    if (!m_world || !m_world->characterProgress.get())
        return false;
    const CharacterProgress& progress = *m_world->characterProgress.get();
    // A need of zero or less never counts; with 1200 needed, 1200 into the level is ready and 1199
    // is not.
    return progress.xpForLevel > 0 && progress.xpIntoLevel >= progress.xpForLevel;
}

QList<CombatMove> CombatBarModel::moves() const
{
    if (!m_world)
        return {};
    const std::optional<CharacterProgress>& progress = m_world->characterProgress.get();
    // Absent progress counts as not fighting.
    const bool fighting = progress && progress->position == CharacterProgress::kFightingPosition;
    // Left empty when the skills are unknown, which differs from a known but empty list.
    std::optional<QList<SkillEntry>> skills;
    if (m_world->characterSkills.get())
        skills = m_world->characterSkills.get()->skills;
    return CombatMove::availableMoves(skills, fighting);
}

QList<SpellInfo> CombatBarModel::targetedSpells() const
{
    return spells(true);
}

QList<SpellInfo> CombatBarModel::selfSpells() const
{
    return spells(false);
}

QList<SpellInfo> CombatBarModel::spells(bool targeted) const
{
    if (!m_world)
        return {};
    const auto& skills = m_world->characterSkills.get();
    // nullopt when the skills are not loaded, as opposed to an empty set of known names.
    const std::optional<QSet<QString>> known = skills ? skills->knownSpellNames() : std::nullopt;
    const SpellDatabase& database = SpellDatabase::shared();
    const qint64 profession = m_world->playerProfession;
    const qint64 level = m_world->playerLevel;
    return targeted ? database.targetedSpells(profession, level, known, m_world->currentPosition())
                    : database.selfSpells(profession, level, known, m_world->currentPosition());
}

bool CombatBarModel::hasAllies() const
{
    return !allies().isEmpty();
}

QList<ScenePC> CombatBarModel::allies() const
{
    return m_world ? m_world->otherPlayers.get() : QList<ScenePC> {};
}

void CombatBarModel::selectTarget(const QString& id)
{
    const QList<SceneNPC> npcs = attackable();
    // Only an id among the attackable figures can be selected; re-selecting the current id emits
    // nothing.
    const bool known = std::any_of(npcs.cbegin(), npcs.cend(), [&id](const SceneNPC& npc) { return npc.id == id; });
    if (!known || m_selectedTargetId == id)
        return;
    m_selectedTargetId = id;
    Q_EMIT changed();
}

std::optional<QString> CombatBarModel::attackCommand() const
{
    const std::optional<SceneNPC> target = currentTarget();
    if (!target)
        return std::nullopt;
    // A target with keyword "orc" gives "kill orc"; with no target there is no Attack line.
    return QStringLiteral("kill ") + target->keyword;
}

QString CombatBarModel::skillCommand(const CombatMove& move) const
{
    // Only enemy-aimed moves take the target's keyword: "kick" with target "orc" becomes "kick
    // orc". With no target, or with any other aim, the bare command is sent.
    if (move.target == CombatMove::TargetMode::enemy) {
        if (const std::optional<SceneNPC> target = currentTarget())
            return move.command + QLatin1Char(' ') + target->keyword;
    }
    return move.command;
}

QString CombatBarModel::allyCommand(const CombatMove& move, const QString& playerName)
{
    return move.command + QLatin1Char(' ') + playerName;
}

QString CombatBarModel::castCommand(const SpellInfo& spell, const std::optional<SceneNPC>& target)
{
    // The name is quoted so a name of several words stays together: "magic missile" at "orc" gives
    // cast 'magic missile' orc.
    QString command = QStringLiteral("cast '") + spell.name + QLatin1Char('\'');
    if (target)
        command += QLatin1Char(' ') + target->keyword;
    return command;
}

QString CombatBarModel::spellTitle(const QString& name)
{
    // Empty words from doubled spaces are kept, so the spacing survives the join: "fire  ball"
    // becomes "Fire  Ball".
    QStringList words = name.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

void CombatBarModel::attack()
{
    // Attack sends nothing while already engaged, and nothing without a target; in both cases the
    // guard does not start.
    if (isEngaged())
        return;
    if (const std::optional<QString> command = attackCommand())
        send(*command);
}

void CombatBarModel::useSkill(const CombatMove& move)
{
    send(skillCommand(move));
}

void CombatBarModel::useAllySkill(const CombatMove& move, const QString& playerName)
{
    send(allyCommand(move, playerName));
}

void CombatBarModel::cast(const SpellInfo& spell, const std::optional<SceneNPC>& target)
{
    send(castCommand(spell, target));
}

void CombatBarModel::levelUp()
{
    send(QStringLiteral("level now"));
}

void CombatBarModel::flee()
{
    send(QStringLiteral("flee"));
}

void CombatBarModel::send(const QString& command)
{
    if (m_onCommand)
        m_onCommand(command);
    // The flag is set after the line is handed on and stays until the timeout or the next combat
    // event.
    m_pending = true;
    // Each send takes a fresh token, so a timeout scheduled by an earlier send finds the counter
    // moved on and does nothing.
    const quint64 token = ++m_pendingSeq;
    m_scheduler.schedule(kPendingGuard, this, [this, token] {
        if (m_pendingSeq != token)
            return;
        m_pending = false;
        Q_EMIT changed();
    });
    // Emitted at once, so the bar holds its controls back for the length of the guard.
    Q_EMIT changed();
}

void CombatBarModel::onCombatEvent()
{
    // Advancing the counter makes every scheduled end stale; the guard is already over.
    ++m_pendingSeq;
    m_pending = false;
}

void CombatBarModel::onFiguresChanged()
{
    // A selection whose figure is no longer attackable is dropped, so currentTarget falls back to
    // the combat keyword.
    if (m_selectedTargetId) {
        const QList<SceneNPC> npcs = attackable();
        const bool stays = std::any_of(npcs.cbegin(), npcs.cend(),
                                       [this](const SceneNPC& npc) { return npc.id == *m_selectedTargetId; });
        if (!stays)
            m_selectedTargetId.reset();
    }
    Q_EMIT changed();
}
