/*
 * Turns a group frame into what the group panel shows and sends, without widgets. facts reduces a
 * member to flags, which badge, symbolName and displayName read; memberMenu uses its actionable
 * flag to decide whether any menu exists. A server flag counts as set only when present and equal
 * to 1, and as unset only when present with another value, so a missing flag is neither. Commands
 * come back as plain text lines for the caller to send.
 */
#include "ui/social/GroupPanelRules.h"

#include "ui/kit/PanelText.h"
#include "ui/social/ChatLine.h"
#include "ui/social/GroupRoles.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("GroupPanel", text);
}

bool isSet(const std::optional<qint64>& flag)
{
    return flag && *flag == 1;
}

// An absent flag is not unset, so a member with no `online` value is never drawn link-dead, and
// one with no `here` value is never drawn elsewhere.
bool isUnset(const std::optional<qint64>& flag)
{
    return flag && *flag != 1;
}

} // namespace

namespace grouppanel {

bool showsMembers(const std::optional<GroupState>& group)
{
    return group && grouproles::inGroup(*group);
}

MemberFacts facts(const GroupMember& member, const GroupState& group)
{
    MemberFacts result;
    result.you = grouproles::isYou(member, group);
    result.leader = grouproles::isLeader(member, group);
    result.linkDead = isUnset(member.online);
    // A link-dead member is never also marked elsewhere, so badge can show at most one of the two.
    result.elsewhere = !result.linkDead && isUnset(member.here);
    result.pet = isSet(member.npc);
    result.fighting = member.pos && *member.pos == kFightingPosition;
    // This uses !isUnset rather than isSet: a member whose `here` flag is absent still gets a
    // menu, while one the server marks away does not.
    result.actionable = !result.you && !result.pet && !isUnset(member.here);
    // A missing health reading is drawn as full: no hpPct gives 100.
    result.health = member.hpPct.value_or(100);
    return result;
}

Badge badge(const MemberFacts& facts)
{
    if (facts.linkDead)
        return Badge::linkDead;
    if (facts.elsewhere)
        return Badge::elsewhere;
    return Badge::none;
}

QString badgeText(Badge badge)
{
    switch (badge) {
    case Badge::linkDead:
        return tr("link-dead");
    case Badge::elsewhere:
        return tr("elsewhere");
    case Badge::none:
        break;
    }
    return {};
}

QString symbolName(const MemberFacts& facts)
{
    if (facts.leader)
        return QStringLiteral("crown.fill");
    return facts.pet ? QStringLiteral("pawprint.fill") : QStringLiteral("person.fill");
}

QString displayName(const GroupMember& member, const MemberFacts& facts)
{
    const QString shown = paneltext::capitalized(member.name);
    return facts.you ? shown + QStringLiteral(" (you)") : shown;
}

QString accessibleLabel(const GroupMember& member, const MemberFacts& facts)
{
    return tr("%1, %2 percent health").arg(paneltext::capitalized(member.name), paneltext::plainNumber(facts.health));
}

QString rowIdentifier(const GroupMember& member)
{
    return QStringLiteral("group_member_row_") + member.name;
}

QList<MenuItem> memberMenu(const GroupMember& member, const GroupState& group)
{
    // The player's own row, a pet, or a member marked away gets an empty list, so the panel opens
    // no menu for it.
    if (!facts(member, group).actionable)
        return {};
    QList<MenuItem> items {{MenuItem::Kind::assist, tr("Assist"), QStringLiteral("figure.fencing"),
                            QStringLiteral("group_member_assist_") + member.name, false,
                            QStringLiteral("assist ") + member.name}};
    // Remove is offered only when the player leads. It sends "group <name>", the same line
    // disbandCommands emits for each member.
    if (grouproles::userLeads(group))
        items.append({MenuItem::Kind::remove, tr("Remove from group"), QStringLiteral("person.badge.minus"),
                      QStringLiteral("group_member_remove_") + member.name, true,
                      QStringLiteral("group ") + member.name});
    return items;
}

MenuItem actionsMenuItem(const GroupState& group)
{
    if (grouproles::userLeads(group))
        return {MenuItem::Kind::disband, tr("Disband party"), QStringLiteral("person.2.slash"),
                QStringLiteral("group_action_disband"), true, {}};
    return {MenuItem::Kind::leave, tr("Leave party"), QStringLiteral("rectangle.portrait.and.arrow.right"),
            QStringLiteral("group_action_leave"), true, {}};
}

QStringList disbandCommands(const std::optional<GroupState>& group)
{
    QStringList commands;
    if (!group)
        return commands;
    for (const GroupMember& member : group->members) {
        // These are the same exclusions as the actionable flag. Example: members A (you), B (npc
        // 1), C (here 0) and D (no flags) yield only "group D".
        if (grouproles::isYou(member, *group) || isSet(member.npc) || isUnset(member.here))
            continue;
        commands << QStringLiteral("group ") + member.name;
    }
    return commands;
}

QString leaveCommand()
{
    return QStringLiteral("follow self");
}

QString normalizedChat(const QString& text)
{
    return chatline::joined(text).trimmed();
}

std::optional<QString> groupTellCommand(const QString& text)
{
    const QString message = normalizedChat(text);
    // Text that normalises to nothing, such as only spaces or line breaks, sends no command.
    if (message.isEmpty())
        return std::nullopt;
    return QStringLiteral("tell group ") + message;
}

} // namespace grouppanel
