/*
 * Converts the "$tilemap" and "$container" payloads between JSON objects and their structs. Each
 * fromJson makes every read through one JsonReader, nested objects and lists included through its
 * record and list reads, and returns nothing when the reader reports any failure. Each toJson
 * writes the same keys back and serialises nested records through their own toJson.
 */
#include "connection/ContainerRecords.h"

#include "core/JsonReader.h"

std::optional<TilemapPoint> TilemapPoint::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    TilemapPoint p;
    p.x = r.integer(QStringLiteral("x"));
    p.y = r.integer(QStringLiteral("y"));
    // Both coordinates are read before ok() is checked, so one bad key discards the point.
    return r.ok() ? std::optional(p) : std::nullopt;
}

QJsonObject TilemapPoint::toJson() const
{
    return JsonWriter().set(QStringLiteral("x"), x).set(QStringLiteral("y"), y).object();
}

std::optional<TilemapPeer> TilemapPeer::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    TilemapPeer p;
    p.id = r.string(QStringLiteral("id"));
    p.name = r.string(QStringLiteral("name"));
    p.x = r.integer(QStringLiteral("x"));
    p.y = r.integer(QStringLiteral("y"));
    return r.ok() ? std::optional(p) : std::nullopt;
}

QJsonObject TilemapPeer::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("x"), x)
        .set(QStringLiteral("y"), y)
        .object();
}

std::optional<TilemapState> TilemapState::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    TilemapState t;
    // The width and height are not checked against the tiles of you or others.
    t.w = r.integer(QStringLiteral("w"));
    t.h = r.integer(QStringLiteral("h"));
    t.you = r.record<TilemapPoint>(QStringLiteral("you"));
    // Other players decode into a list in the order they were received.
    t.others = r.list<TilemapPeer>(QStringLiteral("others"));
    return r.ok() ? std::optional(t) : std::nullopt;
}

QJsonObject TilemapState::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("w"), w)
        .set(QStringLiteral("h"), h)
        .set(QStringLiteral("you"), you.toJson())
        .setList(QStringLiteral("others"), others)
        .object();
}

std::optional<ContainerInfo> ContainerInfo::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    ContainerInfo c;
    c.keyword = r.string(QStringLiteral("keyword"));
    c.title = r.string(QStringLiteral("title"));
    // open is read as a boolean, not as an integer flag the way is_pc is.
    c.open = r.boolean(QStringLiteral("open"));
    return r.ok() ? std::optional(c) : std::nullopt;
}

QJsonObject ContainerInfo::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("keyword"), keyword)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("open"), open)
        .object();
}

std::optional<ContainerItem> ContainerItem::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    ContainerItem i;
    i.keyword = r.string(QStringLiteral("keyword"));
    i.title = r.string(QStringLiteral("title"));
    i.gettable = r.boolean(QStringLiteral("gettable"));
    // A missing or null count becomes kDefaultCount. toJson always writes count, so a round trip
    // turns an absent key into an explicit 1.
    i.count = r.optInteger(QStringLiteral("count")).value_or(kDefaultCount);
    return r.ok() ? std::optional(i) : std::nullopt;
}

QJsonObject ContainerItem::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("keyword"), keyword)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("gettable"), gettable)
        .set(QStringLiteral("count"), count)
        .object();
}

// gettableItems and fixedItems split items by gettable, so every entry lands in exactly one of the
// two. Each call returns a new copy of the matching entries.
QList<ContainerItem> ContainerFrame::gettableItems() const
{
    QList<ContainerItem> out;
    for (const ContainerItem& item : items) {
        if (item.gettable)
            out.append(item);
    }
    return out;
}

QList<ContainerItem> ContainerFrame::fixedItems() const
{
    QList<ContainerItem> out;
    for (const ContainerItem& item : items) {
        if (!item.gettable)
            out.append(item);
    }
    return out;
}

std::optional<ContainerFrame> ContainerFrame::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    ContainerFrame f;
    // A container that fails to decode makes ok() false, so the whole frame is dropped rather than
    // shown without a header.
    f.container = r.record<ContainerInfo>(QStringLiteral("container"));
    f.items = r.list<ContainerItem>(QStringLiteral("items"));
    return r.ok() ? std::optional(f) : std::nullopt;
}

QJsonObject ContainerFrame::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("container"), container.toJson())
        .setList(QStringLiteral("items"), items)
        .object();
}
