/*
 * Gathers the rules behind the settings view. These turn the zone map into sorted summary rows,
 * format ports without group separators, parse a typed port first by the locale and then plainly,
 * and sign out by clearing the world state before the coordinator's sign-out.
 */
#include "app/SettingsRules.h"

#include "connection/ServerEndpoint.h"
#include "core/Text.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/WorldState.h"

#include <QCoreApplication>
#include <QLocale>

namespace settingsrules {

QList<ZoneRow> zoneRows(const ZoneMap& zones)
{
    QList<ZoneRow> rows;
    // A QMap iterates its keys in ascending order already.
    for (auto zone = zones.cbegin(); zone != zones.cend(); ++zone) {
        // Each row holds the zone's key, its title and a translated summary of its counts.
        rows.append({zone.key(), zone->title,
                     zoneCounts(zone->rooms.size(), zone->npcs.size(), zone->objects.size())});
    }
    return rows;
}

QString zoneCounts(qint64 rooms, qint64 npcs, qint64 objects)
{
    // QString::number formats without locale grouping, so the counts read as bare digits.
    return QCoreApplication::translate("SettingsView", "%1 rooms, %2 NPCs, %3 objects")
        .arg(QString::number(rooms), QString::number(npcs), QString::number(objects));
}

QString portText(int port)
{
    QLocale locale;
    // Without the group separator, 8080 reads "8080" rather than "8,080".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(port);
}

std::optional<int> parsePort(const QString& text)
{
    QLocale locale;
    // The locale's own digits are tried first, with group separators rejected. If that fails,
    // text::parseInteger is tried; either result goes through clampPort, and text neither accepts
    // gives none.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    bool ok = false;
    const qint64 localised = locale.toLongLong(text.trimmed(), &ok);
    if (ok)
        return ServerEndpoint::clampPort(localised);
    if (const std::optional<qint64> plain = text::parseInteger(text.trimmed()))
        return ServerEndpoint::clampPort(*plain);
    return std::nullopt;
}

void signOut(WorldState& world, AuthenticationCoordinator& coordinator)
{
    // The world state is reset before the coordinator signs out.
    world.resetForLogout();
    coordinator.signOut();
}

} // namespace settingsrules
