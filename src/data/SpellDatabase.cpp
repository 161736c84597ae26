/*
 * Holds the spell table and the profession names read from a JSON resource, and filters the spells
 * a character can cast. castableSpells is the common filter; targetedSpells and selfSpells narrow
 * its result by the spell's targets. A parse or conversion failure leaves the database empty.
 */
#include "data/SpellDatabase.h"

#include "core/JsonReader.h"
#include "core/Resources.h"
#include "core/Text.h"

#include <QStringList>

#include <algorithm>

const SpellDatabase& SpellDatabase::shared()
{
    // Built on first use and shared afterwards; C++ initializes a local static once, even with
    // concurrent callers.
    static const SpellDatabase s_shared;
    return s_shared;
}

SpellDatabase::SpellDatabase()
{
    const std::optional<QByteArray> bytes = resources::read(QStringLiteral("spell_data"), QStringLiteral("json"));
    // A missing resource leaves an empty database.
    if (bytes)
        load(*bytes);
}

SpellDatabase::SpellDatabase(const QByteArray& json)
{
    load(json);
}

void SpellDatabase::load(const QByteArray& json)
{
    const std::optional<QJsonObject> root = json::parseObject(json);
    if (!root)
        return;
    const std::optional<SpellDataFile> file = SpellDataFile::fromJson(*root);
    if (!file)
        return;
    m_allSpells = file->spells;
    for (auto it = file->professions.begin(); it != file->professions.end(); ++it) {
        // Profession keys are numbers written as text; a key that does not parse is skipped.
        if (const std::optional<qint64> number = text::parseInteger(it.key()))
            m_professionNames.insert(*number, it.value());
    }
}

std::optional<QString> SpellDatabase::professionName(qint64 profession) const
{
    const auto it = m_professionNames.constFind(profession);
    if (it == m_professionNames.constEnd())
        return std::nullopt;
    return *it;
}

bool SpellDatabase::passesProfessionRules(const SpellInfo& spell, const QString& profession, qint64 level) const
{
    if (!spell.professionModifiers.contains(profession))
        return false;
    // A negative level counts as 0 here. Example: restrictLevel 0 passes level -5, while
    // restrictLevel 1 rejects it.
    if (spell.restrictLevel > std::max<qint64>(level, 0))
        return false;
    // The realm thresholds compare the level as given, not the clamped one.
    if (spell.realm == QStringLiteral("magic") && spell.restrictMagic > 0 && level < spell.restrictMagic / 3)
        return false;
    // Example: restrictDivine 30 rejects level 9 and accepts level 10; a threshold of 0 or less
    // sets no limit.
    if (spell.realm == QStringLiteral("divine") && spell.restrictDivine > 0 && level < spell.restrictDivine / 3)
        return false;
    return true;
}

QList<SpellInfo> SpellDatabase::castableSpells(bool offensive, qint64 profession, qint64 level,
                                               const std::optional<QSet<QString>>& known,
                                               std::optional<qint64> position) const
{
    QList<SpellInfo> kept;
    std::optional<QString> professionName;
    // With a known set, profession and level are never consulted. Only without one must the
    // profession have a name; otherwise nothing is castable.
    if (!known) {
        professionName = this->professionName(profession);
        if (!professionName)
            return {};
    }
    for (const SpellInfo& spell : m_allSpells) {
        // Spells without profession modifiers are skipped even when known.
        if (spell.offensive != offensive || spell.professionModifiers.isEmpty())
            continue;
        // Position filters only when both the caller's position and the spell's minimum are given.
        if (position && spell.minpos && *position < *spell.minpos)
            continue;
        if (known) {
            // The known set must hold lower-cased names to match.
            if (!known->contains(text::lowercased(spell.name)))
                continue;
        } else if (!passesProfessionRules(spell, *professionName, level)) {
            continue;
        }
        kept.append(spell);
    }
    // stable_sort keeps the table's order among spells of equal mana.
    std::stable_sort(kept.begin(), kept.end(), [](const SpellInfo& a, const SpellInfo& b) { return a.mana < b.mana; });
    return kept;
}

QList<SpellInfo> SpellDatabase::targetedSpells(qint64 profession, qint64 level, const std::optional<QSet<QString>>& known,
                                               std::optional<qint64> position) const
{
    QList<SpellInfo> out;
    for (const SpellInfo& spell : castableSpells(true, profession, level, known, position)) {
        // Spells aimed at a character are kept, except those that may only hit the caster.
        if (spell.targets.contains(QStringLiteral("char")) && !spell.targets.contains(QStringLiteral("self_only")))
            out.append(spell);
    }
    return out;
}

QList<SpellInfo> SpellDatabase::selfSpells(qint64 profession, qint64 level, const std::optional<QSet<QString>>& known,
                                           std::optional<qint64> position) const
{
    static const QStringList kSelfTargets { QStringLiteral("auto_self"), QStringLiteral("self_only"),
                                            QStringLiteral("fight_self") };
    QList<SpellInfo> out;
    for (const SpellInfo& spell : castableSpells(false, profession, level, known, position)) {
        // Any one of the three self targets is enough.
        const bool onSelf = std::any_of(kSelfTargets.begin(), kSelfTargets.end(),
                                        [&](const QString& t) { return spell.targets.contains(t); });
        if (onSelf)
            out.append(spell);
    }
    return out;
}
