/*
 * Converts the request and answer records of the generated-content service to and from JSON
 * objects, one toJson and one fromJson per record, using the same keys in both directions. Each
 * fromJson reads every field through one JsonReader and returns none when r.ok() reports a missing
 * or mistyped required field; fields written with setOptional are read back with optString or
 * optRecord.
 */
#include "generated/GeneratedRecords.h"

#include "core/JsonReader.h"

#include <QJsonArray>

QJsonObject AmbientRequest::toJson() const
{
    // The role list is written as a JSON array of strings, which stringList reads back in
    // fromJson. count carries the batch size asked for.
    return JsonWriter()
        .set(QStringLiteral("npcKeyword"), npcKeyword)
        .set(QStringLiteral("npcName"), npcName)
        .setOptional(QStringLiteral("npcDescription"), npcDescription)
        .set(QStringLiteral("npcRoles"), QJsonArray::fromStringList(npcRoles))
        .setOptional(QStringLiteral("roomTitle"), roomTitle)
        .setOptional(QStringLiteral("roomDescription"), roomDescription)
        .set(QStringLiteral("count"), count)
        .object();
}

// Every field is read before r.ok() is checked, so one bad field anywhere yields none rather than
// a partly filled request.
std::optional<AmbientRequest> AmbientRequest::fromJson(const QJsonValue& value)
{
    JsonReader r(value);
    AmbientRequest request;
    request.npcKeyword = r.string(QStringLiteral("npcKeyword"));
    request.npcName = r.string(QStringLiteral("npcName"));
    request.npcDescription = r.optString(QStringLiteral("npcDescription"));
    request.npcRoles = r.stringList(QStringLiteral("npcRoles"));
    request.roomTitle = r.optString(QStringLiteral("roomTitle"));
    request.roomDescription = r.optString(QStringLiteral("roomDescription"));
    request.count = r.integer(QStringLiteral("count"));
    return r.ok() ? std::optional(request) : std::nullopt;
}

QJsonObject ChatTurn::toJson() const
{
    return JsonWriter().set(QStringLiteral("role"), role).set(QStringLiteral("text"), text).object();
}

std::optional<ChatTurn> ChatTurn::fromJson(const QJsonValue& value)
{
    JsonReader r(value);
    // The two reads run in the order of the braced list, role first, and the turn is only returned
    // when both succeeded.
    ChatTurn turn {r.string(QStringLiteral("role")), r.string(QStringLiteral("text"))};
    return r.ok() ? std::optional(turn) : std::nullopt;
}

QJsonObject ActionableTarget::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("target"), target)
        .set(QStringLiteral("label"), label)
        .object();
}

// ActionableTarget and NPCHint use the same three keys, kind, target and label, so their JSON has
// the same shape.
std::optional<ActionableTarget> ActionableTarget::fromJson(const QJsonValue& value)
{
    JsonReader r(value);
    ActionableTarget t {r.string(QStringLiteral("kind")), r.string(QStringLiteral("target")),
        r.string(QStringLiteral("label"))};
    return r.ok() ? std::optional(t) : std::nullopt;
}

QJsonObject NPCHint::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("target"), target)
        .set(QStringLiteral("label"), label)
        .object();
}

std::optional<NPCHint> NPCHint::fromJson(const QJsonValue& value)
{
    JsonReader r(value);
    NPCHint hint {r.string(QStringLiteral("kind")), r.string(QStringLiteral("target")),
        r.string(QStringLiteral("label"))};
    return r.ok() ? std::optional(hint) : std::nullopt;
}

QJsonObject NPCTalkRequest::toJson() const
{
    // history and actionableTargets are written with setList, matching the list<ChatTurn> and
    // list<ActionableTarget> reads in fromJson. npcQuest is optional and is read back with
    // optRecord<QuestOffer>.
    return JsonWriter()
        .set(QStringLiteral("npcKeyword"), npcKeyword)
        .set(QStringLiteral("npcName"), npcName)
        .setOptional(QStringLiteral("npcDescription"), npcDescription)
        .set(QStringLiteral("npcRoles"), QJsonArray::fromStringList(npcRoles))
        .set(QStringLiteral("playerMessage"), playerMessage)
        .setOptional(QStringLiteral("roomTitle"), roomTitle)
        .setOptional(QStringLiteral("roomDescription"), roomDescription)
        .setList(QStringLiteral("history"), history)
        .setOptional(QStringLiteral("playerContext"), playerContext)
        .set(QStringLiteral("roomEntities"), QJsonArray::fromStringList(roomEntities))
        .setList(QStringLiteral("actionableTargets"), actionableTargets)
        .setOptional(QStringLiteral("npcQuest"), npcQuest)
        .object();
}

// A bad entry in a nested list or an invalid quest record makes r.ok() false, which rejects the
// whole request.
std::optional<NPCTalkRequest> NPCTalkRequest::fromJson(const QJsonValue& value)
{
    JsonReader r(value);
    NPCTalkRequest request;
    request.npcKeyword = r.string(QStringLiteral("npcKeyword"));
    request.npcName = r.string(QStringLiteral("npcName"));
    request.npcDescription = r.optString(QStringLiteral("npcDescription"));
    request.npcRoles = r.stringList(QStringLiteral("npcRoles"));
    request.playerMessage = r.string(QStringLiteral("playerMessage"));
    request.roomTitle = r.optString(QStringLiteral("roomTitle"));
    request.roomDescription = r.optString(QStringLiteral("roomDescription"));
    request.history = r.list<ChatTurn>(QStringLiteral("history"));
    request.playerContext = r.optString(QStringLiteral("playerContext"));
    request.roomEntities = r.stringList(QStringLiteral("roomEntities"));
    request.actionableTargets = r.list<ActionableTarget>(QStringLiteral("actionableTargets"));
    request.npcQuest = r.optRecord<QuestOffer>(QStringLiteral("npcQuest"));
    return r.ok() ? std::optional(request) : std::nullopt;
}
