/*
 * Reads and writes the skill and level-up frame records, and derives two views of a skill list:
 * groups by category and the set of known spell names. Each fromJson fills absent keys with
 * defaults and returns nothing only when the JsonReader reports a failure. Each toJson writes
 * every field back, and writes optional fields only when they are present.
 */
#include "connection/SkillRecords.h"

#include "core/JsonReader.h"
#include "core/Text.h"

#include <algorithm>

QString SkillEntry::id() const
{
    // For example, category "spell" and name "fireball" give "spell|fireball". A "|" inside either
    // part can make two different entries share one id.
    return category + u'|' + name;
}

std::optional<SkillEntry> SkillEntry::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    SkillEntry e;
    e.name = r.optString(QStringLiteral("name")).value_or(QString());
    e.percent = r.optInteger(QStringLiteral("percent")).value_or(0);
    e.rating = r.optString(QStringLiteral("rating")).value_or(QString());
    // An absent category becomes "skill", matching the struct default, so a round trip through
    // toJson keeps the same value.
    e.category = r.optString(QStringLiteral("category")).value_or(QStringLiteral("skill"));
    e.canPractice = r.optBoolean(QStringLiteral("canPractice")).value_or(false);
    e.command = r.optString(QStringLiteral("command"));
    e.target = r.optString(QStringLiteral("target"));
    e.when = r.optString(QStringLiteral("when"));
    return r.ok() ? std::optional(e) : std::nullopt;
}

QJsonObject SkillEntry::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("percent"), percent)
        .set(QStringLiteral("rating"), rating)
        .set(QStringLiteral("category"), category)
        .set(QStringLiteral("canPractice"), canPractice)
        .setOptional(QStringLiteral("command"), command)
        .setOptional(QStringLiteral("target"), target)
        .setOptional(QStringLiteral("when"), when)
        .object();
}

QList<SkillGroup> CharacterSkills::groupedByCategory() const
{
    // Groups in order of first appearance; categories compare exactly.
    QList<SkillGroup> groups;
    for (const SkillEntry& entry : skills) {
        // A linear search per entry keeps groups in order of first appearance. The comparison is
        // exact, so one accented category encoded in two ways makes two groups, which the sort
        // below then places next to each other.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const SkillGroup& g) { return g.category == entry.category; });
        if (it == groups.end())
            groups.append(SkillGroup {entry.category, {entry}});
        else
            it->entries.append(entry);
    }
    // Ordered by code points after canonical composition, as a text comparison
    // that ignores how an accent happens to be encoded.
    std::stable_sort(groups.begin(), groups.end(), [](const SkillGroup& a, const SkillGroup& b) {
        // Because the sort is stable, categories whose NFC forms are equal keep their order of
        // first appearance.
        return text::codePointLess(a.category.normalized(QString::NormalizationForm_C),
                                   b.category.normalized(QString::NormalizationForm_C));
    });
    for (SkillGroup& group : groups) {
        // Ties keep received order. For example, percents 50, 80, 50 become 80, 50, 50, with the
        // two 50s in their original order.
        std::stable_sort(group.entries.begin(), group.entries.end(),
                         [](const SkillEntry& a, const SkillEntry& b) { return a.percent > b.percent; });
    }
    return groups;
}

std::optional<QSet<QString>> CharacterSkills::knownSpellNames() const
{
    // A spell at 0 or 1 percent is not counted as known; 2 percent and above is.
    constexpr qint64 kMinKnownPercent = 2;
    // Nothing here means the server sent no spell data. That differs from an empty set, which
    // means no spell reached 2 percent.
    if (!hasSpellData)
        return std::nullopt;
    QSet<QString> names;
    for (const SkillEntry& entry : skills) {
        if (entry.category == QLatin1String("spell") && entry.percent >= kMinKnownPercent)
            names.insert(text::lowercased(entry.name));
    }
    return names;
}

std::optional<CharacterSkills> CharacterSkills::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CharacterSkills s;
    s.skillPoints = r.optInteger(QStringLiteral("skillPoints")).value_or(0);
    s.abilityPoints = r.optInteger(QStringLiteral("abilityPoints")).value_or(0);
    s.hasSpellData = r.optBoolean(QStringLiteral("hasSpellData")).value_or(false);
    // An absent or null skills key gives an empty list, not a failure.
    s.skills = r.optList<SkillEntry>(QStringLiteral("skills")).value_or(QList<SkillEntry> {});
    return r.ok() ? std::optional(s) : std::nullopt;
}

QJsonObject CharacterSkills::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("skillPoints"), skillPoints)
        .set(QStringLiteral("abilityPoints"), abilityPoints)
        .set(QStringLiteral("hasSpellData"), hasSpellData)
        .setList(QStringLiteral("skills"), skills)
        .object();
}

std::optional<LevelUpData> LevelUpData::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    LevelUpData d;
    // level uses the reader's non-optional accessor, unlike the two point counts, which fall back
    // to 0.
    d.level = r.integer(QStringLiteral("level"));
    d.skillPoints = r.optInteger(QStringLiteral("skillPoints")).value_or(0);
    d.abilityPoints = r.optInteger(QStringLiteral("abilityPoints")).value_or(0);
    return r.ok() ? std::optional(d) : std::nullopt;
}

QJsonObject LevelUpData::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("level"), level)
        .set(QStringLiteral("skillPoints"), skillPoints)
        .set(QStringLiteral("abilityPoints"), abilityPoints)
        .object();
}
