#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// Who arrived and who left between two looks at the room, kept by the scene for the
// room it shows. A player who leaves and comes back within 4 seconds is not shown
// arriving again.
struct PeerRoster {
    struct Changes {
        QStringList arrivals;   // ascending
        QStringList departures; // ascending
        bool roomChanged = false;
        friend bool operator==(const Changes&, const Changes&) = default;
    };

    static constexpr double kLastSeenSeconds = 4.0;

    QSet<QString> ids;
    QString roomKey;
    QMap<QString, double> lastSeen; // player id to the time it was last seen leaving

    // Takes the ids shown now in the room; times are seconds of one clock.
    Changes update(const QSet<QString>& ids, const QString& roomKey, double now);

    friend bool operator==(const PeerRoster&, const PeerRoster&) = default;
};
