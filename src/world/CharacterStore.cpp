/*
 * Static helpers keep per-character values in QSettings. Reals read back as 0 unless they are
 * finite numbers. The recently-met list is stored as one compact JSON array under the identity's
 * key, and both saving and loading it are all or nothing. Removal lower-cases the given names
 * before matching them.
 */
#include "world/CharacterStore.h"

#include "core/JsonReader.h"
#include "core/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <QSettings>

#include <cmath>

double CharacterStore::readReal(const QSettings& store, const QString& key)
{
    bool ok = false;
    const double value = store.value(key).toDouble(&ok);
    // A hand-edited "nan" or "inf" would poison every later comparison.
    if (!ok || !std::isfinite(value))
        return 0;
    return value;
}

void CharacterStore::writeReal(QSettings& store, const QString& key, double value)
{
    store.setValue(key, value);
}

void CharacterStore::saveRecentlyMet(const QList<RecentlyMetEntry>& list, const SocialIdentity& identity,
                                     QSettings& store)
{
    QJsonArray array;
    for (const RecentlyMetEntry& entry : list) {
        // JSON has no NaN or infinity: such a list cannot be encoded, so nothing is stored.
        if (!std::isfinite(entry.firstSeen) || !std::isfinite(entry.lastSeen))
            return;
        array.append(entry.toJson());
    }
    store.setValue(identity.recentlyMetKey(), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<RecentlyMetEntry> CharacterStore::loadRecentlyMet(const SocialIdentity& identity, const QSettings& store)
{
    const QVariant value = store.value(identity.recentlyMetKey());
    if (!value.isValid())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(value.toByteArray(), &error);
    // Bytes that are not valid JSON, or JSON that is not an array, read as an empty list.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    return JsonReader::listFrom<RecentlyMetEntry>(document.array()).value_or(QList<RecentlyMetEntry> {});
}

QList<RecentlyMetEntry> CharacterStore::removingRecentlyMet(const QList<RecentlyMetEntry>& list,
                                                           const QStringList& names)
{
    if (names.isEmpty())
        return list;
    QSet<QString> removed;
    for (const QString& name : names)
        removed.insert(text::lowercased(name));
    QList<RecentlyMetEntry> kept;
    for (const RecentlyMetEntry& entry : list) {
        // Stored names are compared as they are: the given names "Orc" and "ORC" both remove an
        // entry stored as "orc", but not one stored as "Orc".
        if (!removed.contains(entry.name))
            kept.append(entry);
    }
    return kept;
}
