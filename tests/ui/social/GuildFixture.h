/*
 * Small builders for the guild tests: member makes a GuildMember that is online by default, guild
 * fills a GuildState whose pending list and invite stay unset unless given, and identity pairs a
 * character with one fixed host.
 */
#pragma once

#include "connection/GuildRecords.h"
#include "world/SocialIdentity.h"

#include <QStringList>

#include <optional>

// Guild frames for the guild tests: the player's rank and a roster.
namespace guildfixture {

inline GuildMember member(const QString& name, const QString& rank, bool online = true)
{
    return GuildMember {name, rank, online};
}

inline GuildState guild(const QString& name, const std::optional<QString>& rank, const QList<GuildMember>& members = {},
                        const std::optional<QList<QString>>& pending = std::nullopt,
                        const std::optional<QString>& invite = std::nullopt)
{
    GuildState state;
    state.name = name;
    state.rank = rank;
    state.members = members;
    state.pending = pending;
    state.invite = invite;
    return state;
}

inline SocialIdentity identity(const QString& character)
{
    // Every identity made here shares one host, so two identities differ only by character.
    return SocialIdentity {QStringLiteral("game.example"), character};
}

} // namespace guildfixture
