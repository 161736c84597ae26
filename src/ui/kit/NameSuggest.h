#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct Friend;
struct RecentlyMetEntry;
struct ScenePC;

// Builds the name chips offered under a "which player?" field from the names the client
// already knows: accepted friends, the players in the room, the players met recently.
// Every function is pure; the panels choose the sources and exclusions and what a pick does.
class NameSuggest final {
public:
    NameSuggest() = delete;

    struct Candidate {
        QString name;
        bool online = false;

        // Two candidates with one name are one item of a list.
        const QString& id() const { return name; }
        friend bool operator==(const Candidate&, const Candidate&) = default;
    };

    static constexpr int kMaxCandidates = 5;

    // Accepted friends only (the state matched exactly), lower-cased, in roster order.
    static QList<Candidate> fromFriends(const QList<Friend>& friends);
    // Players whose name is letters only, lower-cased and online, in scene order.
    static QList<Candidate> fromRoomPlayers(const QList<ScenePC>& players);
    // Every entry as stored and offline, in list order.
    static QList<Candidate> fromRecentlyMet(const QList<RecentlyMetEntry>& entries);

    // At most five distinct lower-cased names that begin with the typed text (trimmed of
    // spaces and tabs, lower-cased) and are in neither exclusion, in any case. The first
    // source to name a player wins, so a friend's online flag beats the room's.
    static QList<Candidate> candidates(const QString& typed, const QList<QList<Candidate>>& sources,
                                       const QSet<QString>& excluded,
                                       const std::optional<QStringList>& alsoExcluded = std::nullopt);
};
