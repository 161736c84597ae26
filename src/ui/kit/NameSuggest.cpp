/*
 * Turns friend rosters, scene players and recently met entries into name candidates, then merges
 * the sources in order into a short, deduplicated list that matches a typed prefix. All
 * comparisons use lower-cased keys, so case differences in names, exclusions or typing never
 * create duplicates or miss matches.
 */
#include "ui/kit/NameSuggest.h"

#include "connection/SocialRecords.h"
#include "core/Text.h"
#include "world/SceneFigures.h"
#include "world/SocialIdentity.h"

namespace {

const QString& acceptedState()
{
    static const QString s_state = QStringLiteral("accepted");
    return s_state;
}

// Works for both the QSet and the QStringList exclusion forms.
template <typename Names>
QSet<QString> lowercasedSet(const Names& names)
{
    QSet<QString> out;
    out.reserve(names.size());
    for (const QString& name : names)
        out.insert(text::lowercased(name));
    return out;
}

} // namespace

QList<NameSuggest::Candidate> NameSuggest::fromFriends(const QList<Friend>& friends)
{
    QList<Candidate> out;
    for (const Friend& entry : friends) {
        if (entry.state == acceptedState())
            out.append({text::lowercased(entry.name), entry.online});
    }
    return out;
}

QList<NameSuggest::Candidate> NameSuggest::fromRoomPlayers(const QList<ScenePC>& players)
{
    QList<Candidate> out;
    for (const ScenePC& player : players) {
        // Only a plain name can be typed back as a command argument.
        if (text::isAllLetters(player.name))
            out.append({text::lowercased(player.name), true});
    }
    return out;
}

QList<NameSuggest::Candidate> NameSuggest::fromRecentlyMet(const QList<RecentlyMetEntry>& entries)
{
    QList<Candidate> out;
    out.reserve(entries.size());
    for (const RecentlyMetEntry& entry : entries)
        out.append({entry.name, false});
    return out;
}

QList<NameSuggest::Candidate> NameSuggest::candidates(const QString& typed, const QList<QList<Candidate>>& sources,
                                                      const QSet<QString>& excluded,
                                                      const std::optional<QStringList>& alsoExcluded)
{
    // An empty query after trimming matches every name.
    const QString query = text::lowercased(text::trimmedSpacesAndTabs(typed));
    const QSet<QString> excludedKeys = lowercasedSet(excluded);
    // With no second exclusion, an empty set excludes nothing.
    const QSet<QString> alsoExcludedKeys = alsoExcluded ? lowercasedSet(*alsoExcluded) : QSet<QString>();

    QList<Candidate> result;
    QSet<QString> taken;
    for (const QList<Candidate>& source : sources) {
        for (const Candidate& candidate : source) {
            const QString key = text::lowercased(candidate.name);
            // Example: typed " Al", sources [friend alice online] then [room alice, alan],
            // excluded {"ALAN"}: alice is taken online from the friend list, its room copy is
            // skipped, alan is excluded.
            if (taken.contains(key) || excludedKeys.contains(key) || alsoExcludedKeys.contains(key))
                continue;
            if (!query.isEmpty() && !key.startsWith(query))
                continue;
            taken.insert(key);
            result.append({key, candidate.online});
            // Stops as soon as the cap is reached, so later sources are not scanned.
            if (result.size() == kMaxCandidates)
                return result;
        }
    }
    return result;
}
