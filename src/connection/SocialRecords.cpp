/*
 * Converts the social frame records between JSON and structs: room presence, the friend list,
 * friend-online notices, blocks and mail. Each fromJson records every field through one JsonReader
 * and checks ok() only at the end, so any failure in a field rejects the whole record. toJson
 * writes the same keys back and leaves out optional fields that hold no value.
 */
#include "connection/SocialRecords.h"

#include "core/JsonReader.h"

std::optional<PresencePlayer> PresencePlayer::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    PresencePlayer p;
    p.id = r.string(QStringLiteral("id"));
    p.name = r.string(QStringLiteral("name"));
    // race is the only optional key here: id and name use the non-optional accessors. toJson
    // writes race only when it is present.
    p.race = r.optInteger(QStringLiteral("race"));
    return r.ok() ? std::optional(p) : std::nullopt;
}

QJsonObject PresencePlayer::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .setOptional(QStringLiteral("race"), race)
        .object();
}

std::optional<CharacterPresence> CharacterPresence::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CharacterPresence p;
    p.room = r.string(QStringLiteral("room"));
    // The players list is read with the non-optional list accessor, so its failure makes the whole
    // presence record fail.
    p.players = r.list<PresencePlayer>(QStringLiteral("players"));
    return r.ok() ? std::optional(p) : std::nullopt;
}

QJsonObject CharacterPresence::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("room"), room)
        .setList(QStringLiteral("players"), players)
        .object();
}

std::optional<Friend> Friend::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    Friend f;
    f.name = r.string(QStringLiteral("name"));
    // race and level may be absent and stay empty. online and state use the non-optional
    // accessors, and state is kept as text without checking its value.
    f.race = r.optInteger(QStringLiteral("race"));
    f.level = r.optInteger(QStringLiteral("level"));
    f.online = r.boolean(QStringLiteral("online"));
    f.state = r.string(QStringLiteral("state"));
    return r.ok() ? std::optional(f) : std::nullopt;
}

QJsonObject Friend::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("name"), name)
        .setOptional(QStringLiteral("race"), race)
        .setOptional(QStringLiteral("level"), level)
        .set(QStringLiteral("online"), online)
        .set(QStringLiteral("state"), state)
        .object();
}

std::optional<FriendRoster> FriendRoster::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    FriendRoster roster;
    // The roster holds only the list, and toJson writes the same single key back.
    roster.friends = r.list<Friend>(QStringLiteral("friends"));
    return r.ok() ? std::optional(roster) : std::nullopt;
}

QJsonObject FriendRoster::toJson() const
{
    return JsonWriter().setList(QStringLiteral("friends"), friends).object();
}

std::optional<FriendOnline> FriendOnline::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    FriendOnline f;
    f.id = r.string(QStringLiteral("id"));
    f.name = r.string(QStringLiteral("name"));
    // The notice is read as it stands; the world model wraps it in a FriendOnlineEvent with a
    // sequence number.
    f.online = r.boolean(QStringLiteral("online"));
    return r.ok() ? std::optional(f) : std::nullopt;
}

QJsonObject FriendOnline::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("online"), online)
        .object();
}

std::optional<BlockList> BlockList::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    BlockList b;
    // Block names are kept as strings in the server's order, with duplicates kept.
    b.blocks = r.stringList(QStringLiteral("blocks"));
    return r.ok() ? std::optional(b) : std::nullopt;
}

QJsonObject BlockList::toJson() const
{
    return JsonWriter().setList(QStringLiteral("blocks"), blocks).object();
}

std::optional<MailMessage> MailMessage::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    MailMessage m;
    m.from = r.string(QStringLiteral("from"));
    // ts is read as a general number, so fractional seconds survive and are written back as a
    // double.
    m.ts = r.number(QStringLiteral("ts"));
    m.body = r.string(QStringLiteral("body"));
    return r.ok() ? std::optional(m) : std::nullopt;
}

QJsonObject MailMessage::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("from"), from)
        .set(QStringLiteral("ts"), ts)
        .set(QStringLiteral("body"), body)
        .object();
}

std::optional<MailBox> MailBox::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    MailBox box;
    // count and the mail list are read independently; both use non-optional accessors.
    box.count = r.integer(QStringLiteral("count"));
    box.mail = r.list<MailMessage>(QStringLiteral("mail"));
    return r.ok() ? std::optional(box) : std::nullopt;
}

QJsonObject MailBox::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("count"), count)
        .setList(QStringLiteral("mail"), mail)
        .object();
}
