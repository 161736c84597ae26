/*
 * Decides and runs what the user can do to another player. pcMenuItemLook gives each entry its
 * label, symbol, destructive mark and identifier prefix. sections picks the entries from the
 * friend state and the group roles. commandFor builds game lines addressed through targetToken,
 * and choose either hands the entry to a callback or sends that line through onCommand. fromWorld
 * copies the world model's state at that moment and sets up befriending to read the model again
 * when it is chosen.
 */
#include "ui/social/PlayerActions.h"

#include "core/Text.h"
#include "ui/social/GroupRoles.h"
#include "world/WorldState.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PlayerActions", text);
}

// An empty std::function is skipped, so unset callbacks do nothing instead of throwing
// bad_function_call.
template <typename Callback, typename Arg>
void call(const Callback& callback, const Arg& arg)
{
    if (callback)
        callback(arg);
}

} // namespace

PCMenuItemLook pcMenuItemLook(PCMenuItem item)
{
    switch (item) {
    case PCMenuItem::whisper: return {tr("Whisper"), QStringLiteral("bubble.left"), false, QStringLiteral("pc_menu_whisper_")};
    case PCMenuItem::addFriend:
        return {tr("Add Friend"), QStringLiteral("person.badge.plus"), false, QStringLiteral("pc_menu_addfriend_")};
    case PCMenuItem::acceptFriendRequest:
        return {tr("Accept Friend Request"), QStringLiteral("person.crop.circle.badge.checkmark"), false,
                QStringLiteral("pc_menu_acceptfriend_")};
    case PCMenuItem::requestPending:
        return {tr("Request Pending"), QStringLiteral("hourglass"), false, QStringLiteral("pc_menu_requestpending_")};
    case PCMenuItem::greet: return {tr("Greet"), QStringLiteral("hand.wave"), false, QStringLiteral("pc_menu_greet_")};
    case PCMenuItem::playerInfo:
        return {tr("Player Info"), QStringLiteral("person.text.rectangle"), false, QStringLiteral("pc_menu_playerinfo_")};
    case PCMenuItem::examine: return {tr("Examine"), QStringLiteral("eye"), false, QStringLiteral("pc_menu_examine_")};
    case PCMenuItem::follow: return {tr("Follow"), QStringLiteral("figure.walk"), false, QStringLiteral("pc_menu_follow_")};
    case PCMenuItem::assist:
        return {tr("Assist"), QStringLiteral("figure.fencing"), false, QStringLiteral("pc_menu_assist_")};
    case PCMenuItem::removeFromGroup:
        return {tr("Remove from group"), QStringLiteral("person.badge.minus"), true, QStringLiteral("pc_menu_ungroup_")};
    case PCMenuItem::addToGroup:
        return {tr("Add to group"), QStringLiteral("person.2"), false, QStringLiteral("pc_menu_group_")};
    case PCMenuItem::give: return {tr("Give item"), QStringLiteral("gift"), false, QStringLiteral("pc_menu_give_")};
    case PCMenuItem::report:
        return {tr("Report to staff…"), QStringLiteral("flag"), false, QStringLiteral("pc_menu_report_")};
    case PCMenuItem::block: return {tr("Block…"), QStringLiteral("nosign"), true, QStringLiteral("pc_menu_block_")};
    }
    // Reached only by a value outside the enum; it returns an empty look.
    return {};
}

// Names are matched case-insensitively and the player is found by id: among "Ann"(id a), "ann"(id
// b) and "Bob", player b gives sharing 2 and found 2, so "2.ann". Player a gives found 1, so just
// "Ann". A player missing from the list has found 0, which also gives the plain name.
QString targetToken(const ScenePC& player, const QList<ScenePC>& among)
{
    const QString key = text::lowercased(player.name);
    qsizetype found = 0;
    qsizetype sharing = 0;
    for (const ScenePC& entry : among) {
        if (text::lowercased(entry.name) != key)
            continue;
        ++sharing;
        // Only the first entry with the player's id counts, so a repeated id keeps its earliest
        // position.
        if (found == 0 && entry.playerId == player.playerId)
            found = sharing;
    }
    if (sharing < 2 || found <= 1)
        return player.name;
    return QString::number(found) + QLatin1Char('.') + player.name;
}

PlayerActions::PlayerActions(ScenePC player, QList<ScenePC> players, std::optional<GroupState> group,
                             FriendAddState addState, PlayerActionCallbacks callbacks)
    : m_player(std::move(player))
    , m_players(std::move(players))
    , m_group(std::move(group))
    , m_addState(addState)
    , m_callbacks(std::move(callbacks))
{
}

PlayerActions PlayerActions::fromWorld(const ScenePC& player, WorldState& world, PlayerActionCallbacks callbacks)
{
    // A weak pointer lets the menu outlive the model: befriend then receives null and sends
    // nothing.
    const QPointer<WorldState> weakWorld(&world);
    // Copied out first because `callbacks` is moved into the constructor below, and the lambda
    // must not refer to it.
    const std::function<void(const QString&)> onCommand = callbacks.onCommand;
    callbacks.onFriend = [weakWorld, onCommand](const ScenePC& target) { befriend(target, weakWorld, onCommand); };
    // Other players, group state and friend state are copied as they are now; only befriending
    // looks at the model again.
    return PlayerActions(player, world.otherPlayers, world.groupState,
                         resolveFriendAddState(player.name, world.friends, world.blockedPlayers), std::move(callbacks));
}

// For addFriend as a non-leading member: [whisper, addFriend, greet], [playerInfo, examine],
// [follow, assist], [give], [report, block].
QList<QList<PCMenuItem>> PlayerActions::sections(FriendAddState addState, bool isMember, bool isLeader)
{
    QList<PCMenuItem> talk {PCMenuItem::whisper};
    switch (addState) {
    case FriendAddState::hidden: break;
    case FriendAddState::addFriend: talk.append(PCMenuItem::addFriend); break;
    case FriendAddState::requestPending: talk.append(PCMenuItem::requestPending); break;
    case FriendAddState::acceptRequest: talk.append(PCMenuItem::acceptFriendRequest); break;
    }
    talk.append(PCMenuItem::greet);

    QList<PCMenuItem> group {PCMenuItem::follow};
    if (isMember) {
        group.append(PCMenuItem::assist);
        // Remove is offered only for members when the user leads; non-members get Add whether or
        // not the user leads.
        if (isLeader)
            group.append(PCMenuItem::removeFromGroup);
    } else {
        group.append(PCMenuItem::addToGroup);
    }
    return {talk,
            {PCMenuItem::playerInfo, PCMenuItem::examine},
            group,
            {PCMenuItem::give},
            {PCMenuItem::report, PCMenuItem::block}};
}

QList<QList<PCMenuItem>> PlayerActions::sections() const
{
    return sections(m_addState, isGroupMember(), isLeader());
}

bool PlayerActions::isGroupMember() const
{
    // No group, or a frame saying the user is in none, means not a member.
    if (!m_group || !grouproles::inGroup(*m_group))
        return false;
    return std::any_of(m_group->members.cbegin(), m_group->members.cend(), [this](const GroupMember& member) {
        // Members with an empty id are skipped.
        return !member.memberId.isEmpty() && member.memberId == m_player.playerId;
    });
}

bool PlayerActions::isLeader() const
{
    return m_group && grouproles::userLeads(*m_group);
}

QString PlayerActions::identifier(PCMenuItem item) const
{
    // Uses the name as received, not the numbered token.
    return pcMenuItemLook(item).identifierPrefix + m_player.name;
}

void PlayerActions::send(const QString& line) const
{
    call(m_callbacks.onCommand, line);
}

QString PlayerActions::commandFor(PCMenuItem item) const
{
    switch (item) {
    case PCMenuItem::greet: return QStringLiteral("wave ") + token();
    // Player info addresses the lowercased name without the "N." prefix; the others use the room
    // token.
    case PCMenuItem::playerInfo: return QStringLiteral("finger ") + text::lowercased(m_player.name);
    case PCMenuItem::follow: return QStringLiteral("follow ") + token();
    case PCMenuItem::assist: return QStringLiteral("assist ") + token();
    case PCMenuItem::removeFromGroup:
    // Removing and adding send the same "group" line.
    case PCMenuItem::addToGroup: return QStringLiteral("group ") + token();
    // Entries handled by callbacks have no line of their own.
    default: return {};
    }
}

void PlayerActions::choose(PCMenuItem item) const
{
    switch (item) {
    case PCMenuItem::whisper: call(m_callbacks.onWhisper, token()); break;
    case PCMenuItem::addFriend:
    case PCMenuItem::acceptFriendRequest: call(m_callbacks.onFriend, m_player); break;
    // Matches isEnabled: the pending entry is shown but does nothing.
    case PCMenuItem::requestPending: break;
    case PCMenuItem::examine: call(m_callbacks.onExamine, m_player.name); break;
    case PCMenuItem::give: call(m_callbacks.onGive, m_player); break;
    case PCMenuItem::report: call(m_callbacks.onReport, m_player); break;
    case PCMenuItem::block: call(m_callbacks.onBlock, m_player); break;
    // Greet, player info, follow, assist, remove and add all have a non-empty line from
    // commandFor.
    default: send(commandFor(item)); break;
    }
}

void PlayerActions::befriend(const ScenePC& player, WorldState* world,
                             const std::function<void(const QString&)>& onCommand)
{
    if (!world)
        return;
    const FriendAddState now = resolveFriendAddState(player.name, world->friends, world->blockedPlayers);
    // The state is read again now, so if the player has already become a friend or a request has
    // gone out, nothing is sent.
    if (now != FriendAddState::addFriend && now != FriendAddState::acceptRequest)
        return;
    // The friend command takes the lowercased name.
    const QString name = text::lowercased(player.name);
    call(onCommand, QStringLiteral("friend ") + name);
    // The friends panel's refresh: the client's own line, its answer no news.
    if (onCommand)
        world->sendOwn(QStringLiteral("friend list"), onCommand);
    // Only a new request queues the moment; accepting one does not.
    if (now == FriendAddState::addFriend)
        world->enqueueSocialMoment(SocialMomentEvent::Kind::requestSent, name);
}
