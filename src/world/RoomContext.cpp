/*
 * Serializes a room context into the JSON object sent as the suggestion request body, with each
 * list field as a string array.
 */
#include "world/RoomContext.h"

#include "core/JsonReader.h"

#include <QJsonArray>

QJsonObject RoomContext::toJson() const
{
    // Each character name becomes a key whose value is its role list as a JSON array.
    QJsonObject roles;
    for (auto it = npcRoles.cbegin(); it != npcRoles.cend(); ++it)
        roles.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return JsonWriter()
        .set(QStringLiteral("roomTitle"), roomTitle)
        .set(QStringLiteral("exits"), QJsonArray::fromStringList(exits))
        .set(QStringLiteral("npcs"), QJsonArray::fromStringList(npcs))
        .set(QStringLiteral("objects"), QJsonArray::fromStringList(objects))
        .setOptional(QStringLiteral("roomDescription"), roomDescription)
        .set(QStringLiteral("npcRoles"), roles)
        .set(QStringLiteral("examinable"), QJsonArray::fromStringList(examinable))
        .object();
}
