/*
 * Converts spell catalogue records between JSON and the SpellInfo and SpellDataFile structs, and
 * maps a spell's sphere to a symbol name. Decoding reads every field through one JsonReader and
 * keeps the record only if the reader reports no failure afterwards, so one bad field rejects the
 * whole spell. Encoding writes the same keys back, turning the string-keyed maps into JSON objects
 * with objectOf.
 */
#include "data/SpellInfo.h"

#include "core/JsonReader.h"

#include <QHash>

namespace {

// A JSON object whose every value converts; nullopt when any value does not.
template <typename T, typename Convert>
std::optional<QMap<QString, T>> mapOf(JsonReader& reader, const QString& key, Convert convert)
{
    // The reader's state is checked right after the lookup, so a missing section, or a failure
    // from an earlier field, yields nullopt before the object is walked.
    const QJsonObject object = reader.object(key);
    if (!reader.ok())
        return std::nullopt;
    QMap<QString, T> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<T> value = convert(it.value());
        // The first value the converter rejects fails the reader, so the caller's final r.ok()
        // check drops the whole record, not just this map.
        if (!value) {
            reader.fail(QStringLiteral("bad value at \"%1\" in \"%2\"").arg(it.key(), key));
            return std::nullopt;
        }
        out.insert(it.key(), *value);
    }
    return out;
}

template <typename T>
QJsonObject objectOf(const QMap<QString, T>& map)
{
    // QMap keys are unique, so every entry lands as its own JSON key and fromJson reads the same
    // map back.
    QJsonObject out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

} // namespace

QString SpellInfo::iconName() const
{
    // Lookup is exact and case-sensitive: a sphere of "Heat" gets the fallback, which is the same
    // symbol summoning uses.
    static const QHash<QString, QString> kIcons {
        { QStringLiteral("heat"), QStringLiteral("flame.fill") },
        { QStringLiteral("cold"), QStringLiteral("snowflake") },
        { QStringLiteral("cell"), QStringLiteral("bolt.fill") },
        { QStringLiteral("external"), QStringLiteral("drop.fill") },
        { QStringLiteral("internal"), QStringLiteral("allergens") },
        { QStringLiteral("mind"), QStringLiteral("brain.head.profile") },
        { QStringLiteral("divine"), QStringLiteral("sparkles") },
        { QStringLiteral("protection"), QStringLiteral("shield.fill") },
        { QStringLiteral("detection"), QStringLiteral("eye.fill") },
        { QStringLiteral("summoning"), QStringLiteral("wand.and.stars") },
        { QStringLiteral("creation"), QStringLiteral("hammer.fill") },
    };
    return kIcons.value(sphere, QStringLiteral("wand.and.stars"));
}

std::optional<SpellInfo> SpellInfo::fromJson(const QJsonValue& value)
{
    JsonReader r(value);
    SpellInfo s;
    s.index = r.string(QStringLiteral("index"));
    s.name = r.string(QStringLiteral("name"));
    s.realm = r.string(QStringLiteral("realm"));
    s.sphere = r.string(QStringLiteral("sphere"));
    s.offensive = r.boolean(QStringLiteral("offensive"));
    s.mana = r.integer(QStringLiteral("mana"));
    s.castable = r.boolean(QStringLiteral("castable"));
    s.targets = r.stringList(QStringLiteral("targets"));
    // The empty-map fallback only fills the field; when mapOf fails it has already failed the
    // reader, so the spell is dropped at the end anyway.
    s.professionModifiers = mapOf<qint64>(r, QStringLiteral("professionModifiers"), json::toInteger).value_or(QMap<QString, qint64> {});
    s.restrictLevel = r.integer(QStringLiteral("restrictLevel"));
    s.restrictMagic = r.integer(QStringLiteral("restrictMagic"));
    s.restrictDivine = r.integer(QStringLiteral("restrictDivine"));
    // minpos is the one field read as optional, so a spell without it still decodes.
    s.minpos = r.optInteger(QStringLiteral("minpos"));
    return r.ok() ? std::optional(s) : std::nullopt;
}

QJsonObject SpellInfo::toJson() const
{
    // Writes the same keys fromJson reads; minpos goes through setOptional to match its optional
    // read.
    return JsonWriter()
        .set(QStringLiteral("index"), index)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("realm"), realm)
        .set(QStringLiteral("sphere"), sphere)
        .set(QStringLiteral("offensive"), offensive)
        .set(QStringLiteral("mana"), mana)
        .set(QStringLiteral("castable"), castable)
        .set(QStringLiteral("targets"), JsonWriter::toValue(targets))
        .set(QStringLiteral("professionModifiers"), objectOf(professionModifiers))
        .set(QStringLiteral("restrictLevel"), restrictLevel)
        .set(QStringLiteral("restrictMagic"), restrictMagic)
        .set(QStringLiteral("restrictDivine"), restrictDivine)
        .setOptional(QStringLiteral("minpos"), minpos)
        .object();
}

std::optional<SpellDataFile> SpellDataFile::fromJson(const QJsonValue& value)
{
    JsonReader r(value);
    SpellDataFile file;
    file.spells = r.list<SpellInfo>(QStringLiteral("spells"));
    // Profession and race keys stay as text, so profession numbers are decimal strings here; any
    // value json::toString rejects fails the whole file.
    file.professions = mapOf<QString>(r, QStringLiteral("professions"), json::toString).value_or(QMap<QString, QString> {});
    file.races = mapOf<QString>(r, QStringLiteral("races"), json::toString).value_or(QMap<QString, QString> {});
    return r.ok() ? std::optional(file) : std::nullopt;
}

QJsonObject SpellDataFile::toJson() const
{
    return JsonWriter()
        .setList(QStringLiteral("spells"), spells)
        .set(QStringLiteral("professions"), objectOf(professions))
        .set(QStringLiteral("races"), objectOf(races))
        .object();
}
