/*
 * Decodes and encodes the quest, achievement, daily-objective and tutorial payload records with
 * JsonReader and JsonWriter. Each fromJson fills a default-constructed record field by field and
 * hands it back only if the reader's ok() holds after every read; each toJson writes the same keys
 * back. CharacterQuests keeps open and finished quests in one list and splits them on demand by
 * comparing state with the exact text "ongoing", while CharacterAchievements counts its unlocked
 * entries. TutorialStep has a decoder and no encoder.
 */
#include "connection/QuestRecords.h"

#include "core/JsonReader.h"

#include <algorithm>

namespace {
// Shared by both quest filters so that they partition the list: each entry lands in exactly one of
// them. The match is case-sensitive, so "Ongoing" counts as finished.
const QString kOngoing = QStringLiteral("ongoing");
} // namespace

QString QuestEntry::id() const
{
    // Example: name "Rats", state "ongoing" gives "Rats|ongoing". The same quest in another state
    // gets a different id.
    return name + u'|' + state;
}

std::optional<QuestEntry> QuestEntry::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    QuestEntry q;
    q.name = r.string(QStringLiteral("name"));
    q.state = r.string(QStringLiteral("state"));
    q.description = r.string(QStringLiteral("description"));
    // One check after all reads, so every field is read before the reader's state decides between
    // the record and nullopt.
    return r.ok() ? std::optional(q) : std::nullopt;
}

QJsonObject QuestEntry::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("state"), state)
        .set(QStringLiteral("description"), description)
        .object();
}

// Keeps the server's order; an empty list gives an empty result.
QList<QuestEntry> CharacterQuests::ongoingQuests() const
{
    QList<QuestEntry> out;
    for (const QuestEntry& q : active) {
        if (q.state == kOngoing)
            out.append(q);
    }
    return out;
}

// The exact complement of ongoingQuests, in the same order, so any state text other than
// "ongoing", the empty string included, lands here.
QList<QuestEntry> CharacterQuests::finishedQuests() const
{
    QList<QuestEntry> out;
    for (const QuestEntry& q : active) {
        if (q.state != kOngoing)
            out.append(q);
    }
    return out;
}

std::optional<CharacterQuests> CharacterQuests::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CharacterQuests quests;
    quests.active = r.list<QuestEntry>(QStringLiteral("active"));
    return r.ok() ? std::optional(quests) : std::nullopt;
}

QJsonObject CharacterQuests::toJson() const
{
    return JsonWriter().setList(QStringLiteral("active"), active).object();
}

std::optional<Achievement> Achievement::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    Achievement a;
    a.id = r.string(QStringLiteral("id"));
    a.name = r.string(QStringLiteral("name"));
    a.description = r.string(QStringLiteral("description"));
    a.unlocked = r.boolean(QStringLiteral("unlocked"));
    return r.ok() ? std::optional(a) : std::nullopt;
}

QJsonObject Achievement::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("description"), description)
        .set(QStringLiteral("unlocked"), unlocked)
        .object();
}

qint64 CharacterAchievements::unlockedCount() const
{
    // Returns the iterator difference type, which converts to qint64 without loss; an empty list
    // gives 0.
    return std::count_if(achievements.cbegin(), achievements.cend(), [](const Achievement& a) { return a.unlocked; });
}

std::optional<CharacterAchievements> CharacterAchievements::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CharacterAchievements a;
    a.achievements = r.list<Achievement>(QStringLiteral("achievements"));
    return r.ok() ? std::optional(a) : std::nullopt;
}

QJsonObject CharacterAchievements::toJson() const
{
    return JsonWriter().setList(QStringLiteral("achievements"), achievements).object();
}

std::optional<DailyObjective> DailyObjective::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    DailyObjective d;
    d.kind = r.integer(QStringLiteral("kind"));
    d.objective = r.string(QStringLiteral("objective"));
    d.done = r.boolean(QStringLiteral("done"));
    return r.ok() ? std::optional(d) : std::nullopt;
}

QJsonObject DailyObjective::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("objective"), objective)
        .set(QStringLiteral("done"), done)
        .object();
}

std::optional<TutorialStep> TutorialStep::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    TutorialStep t;
    t.step = r.string(QStringLiteral("step"));
    t.index = r.integer(QStringLiteral("index"));
    t.count = r.integer(QStringLiteral("count"));
    t.instruction = r.string(QStringLiteral("instruction"));
    t.target = r.optString(QStringLiteral("target"));
    t.done = r.boolean(QStringLiteral("done"));
    return r.ok() ? std::optional(t) : std::nullopt;
}
