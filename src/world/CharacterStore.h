#pragma once

#include "world/SocialIdentity.h"

#include <QList>
#include <QStringList>

class QSettings;

// The per-character values kept in the user defaults under a SocialIdentity's keys.
// Nothing here reports an error: what cannot be stored is not stored, and what cannot
// be read reads as empty or 0.
class CharacterStore final {
public:
    CharacterStore() = delete;

    // A missing or unreadable real reads as 0.
    static double readReal(const QSettings& store, const QString& key);
    static void writeReal(QSettings& store, const QString& key, double value);

    // Stores the list as one JSON array, newest meeting first; stores nothing when a
    // number cannot be written as JSON.
    static void saveRecentlyMet(const QList<RecentlyMetEntry>& list, const SocialIdentity& identity,
                                QSettings& store);
    // Empty when the value is missing or any element fails to decode.
    static QList<RecentlyMetEntry> loadRecentlyMet(const SocialIdentity& identity, const QSettings& store);
    // The list without the entries whose stored name is one of the names, lower-cased.
    static QList<RecentlyMetEntry> removingRecentlyMet(const QList<RecentlyMetEntry>& list,
                                                       const QStringList& names);
};
