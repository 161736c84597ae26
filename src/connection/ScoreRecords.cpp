/*
 * Decodes and encodes the score and progress payloads and derives values for display.
 * CharacterAttributes pairs each of its seven numbers with a translated label and defaults every
 * missing attribute to 0. CharacterScore keeps playingTime as received and strips tags only when
 * plainPlayingTime is asked for. CharacterProgress turns its raw money text into the purse row and
 * decides danger from posture and the ratio of health to maximum health. As in the other payload
 * records, each fromJson returns its record only if the reader's ok() holds after every read.
 */
#include "connection/ScoreRecords.h"

#include "core/JsonReader.h"
#include "core/Text.h"

#include <QCoreApplication>
#include <QRegularExpression>

QList<LabeledValue> CharacterAttributes::labeledValues() const
{
    // Every label is looked up in the "CharacterAttributes" translation context, with the English
    // literal as source text; a missing translation yields the literal itself.
    const auto label = [](const char* source) { return QCoreApplication::translate("CharacterAttributes", source); };
    // The brain field is shown under the label "Brains"; the list order is the display order.
    return {
        {label("Strength"), strength},
        {label("Dexterity"), dexterity},
        {label("Constitution"), constitution},
        {label("Charisma"), charisma},
        {label("Brains"), brain},
        {label("Magic"), magic},
        {label("Divine"), divine},
    };
}

std::optional<CharacterAttributes> CharacterAttributes::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CharacterAttributes a;
    // value_or(0) turns a missing attribute into 0. Since toJson always writes all seven keys, a
    // round trip turns absent attributes into explicit zeros.
    a.strength = r.optInteger(QStringLiteral("strength")).value_or(0);
    a.dexterity = r.optInteger(QStringLiteral("dexterity")).value_or(0);
    a.constitution = r.optInteger(QStringLiteral("constitution")).value_or(0);
    a.charisma = r.optInteger(QStringLiteral("charisma")).value_or(0);
    a.brain = r.optInteger(QStringLiteral("brain")).value_or(0);
    a.magic = r.optInteger(QStringLiteral("magic")).value_or(0);
    a.divine = r.optInteger(QStringLiteral("divine")).value_or(0);
    return r.ok() ? std::optional(a) : std::nullopt;
}

QJsonObject CharacterAttributes::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("strength"), strength)
        .set(QStringLiteral("dexterity"), dexterity)
        .set(QStringLiteral("constitution"), constitution)
        .set(QStringLiteral("charisma"), charisma)
        .set(QStringLiteral("brain"), brain)
        .set(QStringLiteral("magic"), magic)
        .set(QStringLiteral("divine"), divine)
        .object();
}

QString CharacterScore::plainPlayingTime() const
{
    // Built once and reused; same tag pattern as the room decoder. Example: "<c>3 days</c> " gives
    // "3 days" after removal and trimming.
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString plain = playingTime;
    plain.remove(tag);
    return text::trimmed(plain);
}

std::optional<CharacterScore> CharacterScore::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CharacterScore s;
    s.name = r.string(QStringLiteral("name"));
    s.title = r.string(QStringLiteral("title"));
    s.alignment = r.integer(QStringLiteral("alignment"));
    s.alignmentLabel = r.string(QStringLiteral("alignmentLabel"));
    s.race = r.string(QStringLiteral("race"));
    s.gender = r.string(QStringLiteral("gender"));
    s.level = r.integer(QStringLiteral("level"));
    s.age = r.integer(QStringLiteral("age"));
    s.exp = r.integer(QStringLiteral("exp"));
    s.expToLevel = r.integer(QStringLiteral("expToLevel"));
    s.hp = r.integer(QStringLiteral("hp"));
    s.maxHp = r.integer(QStringLiteral("maxHp"));
    s.mana = r.integer(QStringLiteral("mana"));
    s.maxMana = r.integer(QStringLiteral("maxMana"));
    s.endurance = r.integer(QStringLiteral("endurance"));
    s.maxEndurance = r.integer(QStringLiteral("maxEndurance"));
    s.flags = r.stringList(QStringLiteral("flags"));
    s.position = r.string(QStringLiteral("position"));
    s.playingTime = r.string(QStringLiteral("playingTime"));
    // These three and attributes may be missing from the payload and stay nullopt; the fields
    // before them are required keys.
    s.deaths = r.optInteger(QStringLiteral("deaths"));
    s.skillPoints = r.optInteger(QStringLiteral("skillPoints"));
    s.abilityPoints = r.optInteger(QStringLiteral("abilityPoints"));
    s.attributes = r.optRecord<CharacterAttributes>(QStringLiteral("attributes"));
    return r.ok() ? std::optional(s) : std::nullopt;
}

QJsonObject CharacterScore::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("alignment"), alignment)
        .set(QStringLiteral("alignmentLabel"), alignmentLabel)
        .set(QStringLiteral("race"), race)
        .set(QStringLiteral("gender"), gender)
        .set(QStringLiteral("level"), level)
        .set(QStringLiteral("age"), age)
        .set(QStringLiteral("exp"), exp)
        .set(QStringLiteral("expToLevel"), expToLevel)
        .set(QStringLiteral("hp"), hp)
        .set(QStringLiteral("maxHp"), maxHp)
        .set(QStringLiteral("mana"), mana)
        .set(QStringLiteral("maxMana"), maxMana)
        .set(QStringLiteral("endurance"), endurance)
        .set(QStringLiteral("maxEndurance"), maxEndurance)
        .setList(QStringLiteral("flags"), flags)
        .set(QStringLiteral("position"), position)
        .set(QStringLiteral("playingTime"), playingTime)
        .setOptional(QStringLiteral("deaths"), deaths)
        .setOptional(QStringLiteral("skillPoints"), skillPoints)
        .setOptional(QStringLiteral("abilityPoints"), abilityPoints)
        .setOptional(QStringLiteral("attributes"), attributes)
        .object();
}

// Checked in order: no money or empty money gives nullopt, the exact lower-case "nothing" gives
// the translated "No coins", and any other text is returned unchanged.
std::optional<QString> CharacterProgress::moneyText() const
{
    if (!money || money->isEmpty())
        return std::nullopt;
    if (*money == QLatin1String("nothing"))
        return QCoreApplication::translate("CharacterProgress", "No coins");
    return money;
}

// Example: position 7, hp 20, maxHp 100 gives a ratio of 0.2, which is below 0.3, so true; hp 30
// gives exactly 0.3, which is not below, so false.
bool CharacterProgress::isInDanger() const
{
    // A strict limit: exactly 30 % of health is not danger.
    constexpr double kDangerRatio = 0.3;
    // An absent position compares unequal to 7, so a missing posture never counts as fighting.
    if (position != kFightingPosition)
        return false;
    // Guards the division below; a zero or negative maximum never counts as danger.
    if (maxHp <= 0)
        return false;
    const double ratio = double(hp) / double(maxHp);
    // Full health, or more than the maximum, returns false here.
    if (!(ratio < 1.0))
        return false;
    // Negative health counts as none left.
    const double clamped = ratio >= 0 ? ratio : 0;
    return clamped < kDangerRatio;
}

std::optional<CharacterProgress> CharacterProgress::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CharacterProgress p;
    // The six values up to maxHp are required keys; the rest may be missing and stay nullopt.
    p.xp = r.integer(QStringLiteral("xp"));
    p.level = r.integer(QStringLiteral("level"));
    p.xpIntoLevel = r.integer(QStringLiteral("xpIntoLevel"));
    p.xpForLevel = r.integer(QStringLiteral("xpForLevel"));
    p.hp = r.integer(QStringLiteral("hp"));
    p.maxHp = r.integer(QStringLiteral("maxHp"));
    p.streak = r.optInteger(QStringLiteral("streak"));
    p.position = r.optInteger(QStringLiteral("position"));
    p.money = r.optString(QStringLiteral("money"));
    p.foodband = r.optInteger(QStringLiteral("foodband"));
    p.drinkband = r.optInteger(QStringLiteral("drinkband"));
    return r.ok() ? std::optional(p) : std::nullopt;
}

QJsonObject CharacterProgress::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("xp"), xp)
        .set(QStringLiteral("level"), level)
        .set(QStringLiteral("xpIntoLevel"), xpIntoLevel)
        .set(QStringLiteral("xpForLevel"), xpForLevel)
        .set(QStringLiteral("hp"), hp)
        .set(QStringLiteral("maxHp"), maxHp)
        .setOptional(QStringLiteral("streak"), streak)
        .setOptional(QStringLiteral("position"), position)
        .setOptional(QStringLiteral("money"), money)
        .setOptional(QStringLiteral("foodband"), foodband)
        .setOptional(QStringLiteral("drinkband"), drinkband)
        .object();
}
