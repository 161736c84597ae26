#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What the generated-content service is told about the current room when asked for
// suggestions; the world model fills it, the service client sends it as the body.
struct RoomContext {
    QString roomTitle;
    QStringList exits; // upper-case short words: "N", "NE", "ENTER"
    QStringList npcs;
    QStringList objects;
    std::optional<QString> roomDescription;
    QMap<QString, QStringList> npcRoles;
    QStringList examinable;

    // Absent description is left out.
    QJsonObject toJson() const;

    friend bool operator==(const RoomContext&, const RoomContext&) = default;
};
