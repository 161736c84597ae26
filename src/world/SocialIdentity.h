#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The account the per-character stores belong to: the game server's host as given and
// the character name lower-cased. Its keys name that account's user-defaults entries.
struct SocialIdentity {
    QString host;
    QString character;

    // Host and character are percent-encoded where they would split a settings key.
    QString lastDisconnectKey() const;
    QString recentlyMetKey() const;
    QString mailLastReadKey() const;

    friend bool operator==(const SocialIdentity&, const SocialIdentity&) = default;
};

// A player met in the same room; stored as one JSON object of the recently-met list.
struct RecentlyMetEntry {
    QString name; // lower-cased
    double firstSeen = 0; // seconds since 1970
    double lastSeen = 0;
    QString roomTitle; // of the latest meeting

    static std::optional<RecentlyMetEntry> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    friend bool operator==(const RecentlyMetEntry&, const RecentlyMetEntry&) = default;
};
