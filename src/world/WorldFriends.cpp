// Friends, blocked players and the players recently met: the social frames keep them
// current, and the recently-met list is kept per character.

#include "world/WorldState.h"

#include "core/Text.h"
#include "world/CharacterStore.h"
#include "world/SocialNames.h"

#include <QSet>

// Tags are stripped from every name before the roster is stored, so both the comparison with the
// old roster and later lookups by name use plain names.
void WorldState::applyFriendRoster(const FriendRoster& roster)
{
    QList<Friend> next = roster.friends;
    for (Friend& entry : next)
        entry.name = withoutTags(entry.name);
    const QList<Friend> previous = friends.get();
    friends = next;
    // A request that turned into a friendship is celebrated once.
    for (const Friend& entry : next) {
        if (entry.state != QLatin1StringView("accepted"))
            continue;
        // Only an entry that was incoming or outgoing under the same name in the previous roster
        // counts. For example, ann going from outgoing to accepted queues one nowFriends moment,
        // while a friend already accepted or newly listed raises none.
        const std::optional<Friend> before = friendNamed(previous, entry.name);
        if (before
            && (before->state == QLatin1StringView("incoming") || before->state == QLatin1StringView("outgoing")))
            enqueueSocialMoment(SocialMomentEvent::Kind::nowFriends, entry.name);
    }
}

void WorldState::applyFriendOnlineToRoster(const FriendOnline& frame)
{
    const std::optional<qsizetype> index = indexOfFriend(friends, withoutTags(frame.name));
    // A name not on the roster, or an online flag that already matches, returns without touching
    // the list.
    if (!index || friends->at(*index).online == frame.online)
        return;
    friends.mutate([&](QList<Friend>& list) {
        // The index found above is checked against the list size again before it is written.
        if (*index < list.size())
            list[*index].online = frame.online;
    });
}

void WorldState::applyBlockList(const BlockList& list)
{
    blockedPlayers = stripNameTags(list.blocks);
    // Every blocked name is removed from the recently-met list; with no block list, the empty list
    // removes nothing.
    const QList<RecentlyMetEntry> purged
        = CharacterStore::removingRecentlyMet(recentlyMet, blockedPlayers->value_or(QStringList {}));
    // An unchanged list returns before any save, and a changed one is saved only while a social
    // identity is known.
    if (purged == recentlyMet.get())
        return;
    recentlyMet = purged;
    if (const std::optional<SocialIdentity>& identity = socialIdentity.get())
        CharacterStore::saveRecentlyMet(purged, *identity, m_store);
}

void WorldState::recordRecentlyMet(const QList<ScenePC>& players)
{
    const std::optional<SocialIdentity> identity = socialIdentity.get();
    if (!identity)
        return;
    const double now = secondsSince1970();
    QSet<QString> blocked;
    // Blocked names are lowercased into a set so they match the lowercased keys below.
    for (const QString& name : blockedPlayers->value_or(QStringList {}))
        blocked.insert(text::lowercased(name));

    QList<RecentlyMetEntry> list = recentlyMet;
    bool changed = false;
    for (const ScenePC& player : players) {
        // Only plain names: spaces, digits and marks are never a player's own name.
        if (player.name.isEmpty() || !text::isAllLetters(player.name))
            continue;
        const QString key = text::lowercased(player.name);
        if (key == identity->character || blocked.contains(key))
            continue;
        const QString room = currentRoomTitle;
        // A player already listed keeps its first-seen time and moves to the front, while a new
        // one starts at now. With the list [bob, ann], seeing ann gives [ann, bob], with ann's old
        // first-seen time and a last-seen time of now.
        double firstSeen = now;
        const auto known
            = std::find_if(list.begin(), list.end(), [&key](const RecentlyMetEntry& e) { return e.name == key; });
        if (known != list.end()) {
            firstSeen = known->firstSeen;
            list.erase(known);
        }
        list.prepend(RecentlyMetEntry {key, firstSeen, now, room});
        // The list is cut from the end, so the entries seen least recently fall off first.
        if (list.size() > kMaxRecentlyMet)
            list.resize(kMaxRecentlyMet);
        // Every accepted player counts as a change, even one already listed, since its last-seen
        // time and room are renewed.
        changed = true;
    }
    if (!changed)
        return;
    recentlyMet = list;
    CharacterStore::saveRecentlyMet(list, *identity, m_store);
}

double WorldState::secondsSince1970() const
{
    // The clock's milliseconds become fractional seconds: 1500 ms gives 1.5.
    return static_cast<double>(m_scheduler.clock().now().toMSecsSinceEpoch()) / 1000.0;
}
