/*
 * Decodes and encodes the room-actions payload and its nested records: characters with their quest
 * offers and shop lists, objects, doors, the player's codes and extra actions. Each fromJson reads
 * its fields through JsonReader, nested records through their own fromJson via list, optList and
 * optRecord, and returns the record only if the reader's ok() holds at the end. Each toJson
 * mirrors the keys with JsonWriter, writing optional fields only when present. Optional lists go
 * through setOptionalList, which keeps an absent list absent while still writing an empty one.
 * RoomNPC strips mark-up from its title while decoding, so encoding writes the stripped text.
 */
#include "connection/RoomActions.h"

#include "core/JsonReader.h"

#include <QRegularExpression>

namespace {
// Writes the key only when the optional holds a list, so an absent list leaves no key and a held
// empty list is still written, keeping "none" and "empty" apart. It takes the writer by reference
// rather than returning it, so callers break their set chains around it.
template <typename T>
void setOptionalList(JsonWriter& writer, const QString& key, const std::optional<QList<T>>& values)
{
    if (values)
        writer.setList(key, *values);
}
} // namespace

std::optional<ShopItem> ShopItem::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    ShopItem s;
    s.keyword = r.string(QStringLiteral("keyword"));
    s.name = r.string(QStringLiteral("name"));
    s.price = r.string(QStringLiteral("price"));
    // Absent stays nullopt, which is not the same as 0, the value meaning the player cannot afford
    // the item.
    s.affordable = r.optInteger(QStringLiteral("affordable"));
    return r.ok() ? std::optional(s) : std::nullopt;
}

QJsonObject ShopItem::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("keyword"), keyword)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("price"), price)
        .setOptional(QStringLiteral("affordable"), affordable)
        .object();
}

std::optional<DeliverTarget> DeliverTarget::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    DeliverTarget d;
    d.keyword = r.string(QStringLiteral("keyword"));
    d.name = r.string(QStringLiteral("name"));
    return r.ok() ? std::optional(d) : std::nullopt;
}

QJsonObject DeliverTarget::toJson() const
{
    return JsonWriter().set(QStringLiteral("keyword"), keyword).set(QStringLiteral("name"), name).object();
}

std::optional<QuestOffer> QuestOffer::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    QuestOffer q;
    q.available = r.boolean(QStringLiteral("available"));
    q.verb = r.string(QStringLiteral("verb"));
    q.name = r.string(QStringLiteral("name"));
    // A missing deliver key leaves nullopt; a present one is decoded by DeliverTarget::fromJson.
    q.deliver = r.optRecord<DeliverTarget>(QStringLiteral("deliver"));
    return r.ok() ? std::optional(q) : std::nullopt;
}

QJsonObject QuestOffer::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("available"), available)
        .set(QStringLiteral("verb"), verb)
        .set(QStringLiteral("name"), name)
        .setOptional(QStringLiteral("deliver"), deliver)
        .object();
}

std::optional<RoomNPC> RoomNPC::fromJson(const JsonInput& value)
{
    // Built once and reused across calls. It matches any run from "<" to the next ">" with at
    // least one character between them; a lone "<" with no closing ">" stays in the text.
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    JsonReader r(value);
    RoomNPC n;
    n.keyword = r.string(QStringLiteral("keyword"));
    n.title = r.string(QStringLiteral("title"));
    // Example: "<b>Guard</b> Bob" becomes "Guard Bob". Stripping happens after the read, so toJson
    // later writes the stripped title, not what was received.
    n.title.remove(tag);
    n.roles = r.optStringList(QStringLiteral("roles"));
    n.hpPct = r.optInteger(QStringLiteral("hp_pct"));
    n.talks = r.optBoolean(QStringLiteral("talks"));
    n.quest = r.optRecord<QuestOffer>(QStringLiteral("quest"));
    n.wares = r.optList<ShopItem>(QStringLiteral("wares"));
    n.sellables = r.optList<ShopItem>(QStringLiteral("sellables"));
    n.closed = r.optInteger(QStringLiteral("closed"));
    n.waresMore = r.optInteger(QStringLiteral("wares_more"));
    n.sellablesMore = r.optInteger(QStringLiteral("sellables_more"));
    return r.ok() ? std::optional(n) : std::nullopt;
}

QJsonObject RoomNPC::toJson() const
{
    // A named writer rather than one chain, because setOptionalList needs a reference to it
    // between the chained calls.
    JsonWriter w;
    w.set(QStringLiteral("keyword"), keyword)
        .set(QStringLiteral("title"), title)
        .setOptional(QStringLiteral("roles"), roles)
        .setOptional(QStringLiteral("hp_pct"), hpPct)
        .setOptional(QStringLiteral("talks"), talks)
        .setOptional(QStringLiteral("quest"), quest);
    setOptionalList(w, QStringLiteral("wares"), wares);
    setOptionalList(w, QStringLiteral("sellables"), sellables);
    w.setOptional(QStringLiteral("closed"), closed)
        .setOptional(QStringLiteral("wares_more"), waresMore)
        .setOptional(QStringLiteral("sellables_more"), sellablesMore);
    return w.object();
}

std::optional<RoomObject> RoomObject::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    RoomObject o;
    o.keyword = r.string(QStringLiteral("keyword"));
    o.type = r.string(QStringLiteral("type"));
    // Required, unlike the title and cmode strings after it.
    o.flags = r.stringList(QStringLiteral("flags"));
    // Taken as sent; unlike RoomNPC::title, no tags are removed here.
    o.title = r.optString(QStringLiteral("title"));
    o.cmode = r.optString(QStringLiteral("cmode"));
    return r.ok() ? std::optional(o) : std::nullopt;
}

QJsonObject RoomObject::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("keyword"), keyword)
        .set(QStringLiteral("type"), type)
        .setList(QStringLiteral("flags"), flags)
        .setOptional(QStringLiteral("title"), title)
        .setOptional(QStringLiteral("cmode"), cmode)
        .object();
}

std::optional<RoomDoor> RoomDoor::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    RoomDoor d;
    d.dir = r.string(QStringLiteral("dir"));
    d.state = r.string(QStringLiteral("state"));
    d.name = r.string(QStringLiteral("name"));
    return r.ok() ? std::optional(d) : std::nullopt;
}

QJsonObject RoomDoor::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("dir"), dir)
        .set(QStringLiteral("state"), state)
        .set(QStringLiteral("name"), name)
        .object();
}

std::optional<PlayerInfo> PlayerInfo::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    PlayerInfo p;
    // All three are numeric codes read as integers, not names.
    p.profession = r.integer(QStringLiteral("profession"));
    p.level = r.integer(QStringLiteral("level"));
    p.race = r.integer(QStringLiteral("race"));
    return r.ok() ? std::optional(p) : std::nullopt;
}

QJsonObject PlayerInfo::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("profession"), profession)
        .set(QStringLiteral("level"), level)
        .set(QStringLiteral("race"), race)
        .object();
}

std::optional<RoomAffordance> RoomAffordance::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    RoomAffordance a;
    a.verb = r.string(QStringLiteral("verb"));
    a.command = r.string(QStringLiteral("command"));
    a.label = r.string(QStringLiteral("label"));
    a.object = r.optString(QStringLiteral("object"));
    return r.ok() ? std::optional(a) : std::nullopt;
}

QJsonObject RoomAffordance::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("verb"), verb)
        .set(QStringLiteral("command"), command)
        .set(QStringLiteral("label"), label)
        .setOptional(QStringLiteral("object"), object)
        .object();
}

std::optional<RoomActions> RoomActions::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    RoomActions a;
    a.npcs = r.list<RoomNPC>(QStringLiteral("npcs"));
    a.objects = r.list<RoomObject>(QStringLiteral("objects"));
    a.doors = r.list<RoomDoor>(QStringLiteral("doors"));
    // player and affordances are optional, while the three lists before them are required keys.
    a.player = r.optRecord<PlayerInfo>(QStringLiteral("player"));
    a.affordances = r.optList<RoomAffordance>(QStringLiteral("affordances"));
    return r.ok() ? std::optional(a) : std::nullopt;
}

QJsonObject RoomActions::toJson() const
{
    JsonWriter w;
    w.setList(QStringLiteral("npcs"), npcs)
        .setList(QStringLiteral("objects"), objects)
        .setList(QStringLiteral("doors"), doors)
        .setOptional(QStringLiteral("player"), player);
    // Written only when present, so an empty affordance list survives a round trip as an empty
    // list.
    setOptionalList(w, QStringLiteral("affordances"), affordances);
    return w.object();
}
