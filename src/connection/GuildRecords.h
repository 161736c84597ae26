#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One member of the guild roster.
struct GuildMember {
    QString name;
    // "leader", "officer" or "member", matched exactly.
    QString rank;
    bool online = false;

    // Identity: the member's name.
    const QString& id() const { return name; }

    static std::optional<GuildMember> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const GuildMember&, const GuildMember&) = default;
};

// Payload of "$guild": the player's guild, its roster and invitations.
struct GuildState {
    QString name;
    // The player's own rank, in the words of GuildMember::rank.
    std::optional<QString> rank;
    QList<GuildMember> members;
    // A guild that has invited the player and awaits an answer.
    std::optional<QString> invite;
    // Players the guild has invited who have not answered; an empty list differs from none.
    std::optional<QList<QString>> pending;

    static std::optional<GuildState> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const GuildState&, const GuildState&) = default;
};

// Payload of "$gtell": one line of guild chat.
struct GtellFrame {
    QString guild;
    QString from;
    QString text;
    // Seconds since 1970, fractions allowed.
    double ts = 0;
    // True for earlier chat sent again; absent differs from false.
    std::optional<bool> replay;

    static std::optional<GtellFrame> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const GtellFrame&, const GtellFrame&) = default;
};

// One member of the player's group. The integer flags are 1 for yes.
struct GroupMember {
    // Read from and written to "id"; may be empty.
    QString memberId;
    QString name;
    std::optional<qint64> level;
    std::optional<qint64> race;
    // Read from and written to "hp_pct".
    std::optional<qint64> hpPct;
    std::optional<qint64> pos;
    std::optional<qint64> here;
    std::optional<qint64> online;
    std::optional<qint64> npc;

    // Identity: memberId, or the name when memberId is empty.
    const QString& id() const { return memberId.isEmpty() ? name : memberId; }

    static std::optional<GroupMember> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    // Compares memberId, not the derived id.
    friend bool operator==(const GroupMember&, const GroupMember&) = default;
};

// Payload of "$group". leader and you are member names.
struct GroupState {
    // 1 when the player is in a group; any other value means not.
    qint64 ingroup = 0;
    std::optional<QString> leader;
    std::optional<QString> you;
    // Empty when the key is missing or null; the player is among the members.
    QList<GroupMember> members;

    static std::optional<GroupState> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const GroupState&, const GroupState&) = default;
};
