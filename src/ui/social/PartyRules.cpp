/*
 * Turns a GroupMember and its group into the flags the party bar draws (MemberLook), the
 * quick-action entries its menu offers, and the line each entry sends. memberMenu calls
 * memberLook, so the entries follow the same reachability the chip shows.
 */
#include "ui/social/PartyRules.h"

#include "ui/social/GroupRoles.h"

#include <QCoreApplication>

namespace {

// The position value that marks a member as fighting.
constexpr qint64 kFightingPosition = 7;
constexpr qreal kLinkDeadOpacity = 0.4;

// Translates under the "PartyBar" context, so these strings sit with the party bar's own.
QString tr(const char* text)
{
    return QCoreApplication::translate("PartyBar", text);
}

} // namespace

namespace partyrules {

MemberLook memberLook(const GroupMember& member, const GroupState& group)
{
    MemberLook look;
    look.isYou = grouproles::isYou(member, group);
    look.isLeader = grouproles::isLeader(member, group);
    // A member with no health reported is shown full.
    look.health = member.hpPct.value_or(100);
    // A field the frame leaves out counts as no: a member is link-dead or elsewhere only when the
    // value is present and is not 1.
    look.linkDead = member.online && *member.online != 1;
    look.elsewhere = member.here && *member.here != 1;
    look.reachable = !look.elsewhere;
    look.pet = member.npc && *member.npc == 1;
    look.fighting = member.pos && *member.pos == kFightingPosition;
    look.dimming = look.linkDead ? kLinkDeadOpacity : 1.0;
    look.shownName = look.isYou ? tr("You") : member.name;
    // The user and pets get no menu; everyone else does, elsewhere or not.
    look.hasMenu = !look.isYou && !look.pet;
    return look;
}

QList<MenuEntry> memberMenu(const GroupMember& member, const GroupState& group)
{
    const MemberLook look = memberLook(member, group);
    QList<MenuEntry> entries;
    if (look.reachable)
        entries.append({MenuItem::assist, tr("Assist"), QStringLiteral("figure.fencing"), false,
                        QStringLiteral("party_menu_assist_") + member.name});
    entries.append({MenuItem::whisper, tr("Whisper"), QStringLiteral("bubble.left"), false,
                    QStringLiteral("party_menu_whisper_") + member.name});
    // Remove needs both the user leading and the member reachable; Whisper is added
    // unconditionally.
    if (look.reachable && grouproles::userLeads(group))
        entries.append({MenuItem::remove, tr("Remove from group"), QStringLiteral("person.badge.minus"), true,
                        QStringLiteral("party_menu_remove_") + member.name});
    return entries;
}

QString memberCommand(MenuItem item, const GroupMember& member)
{
    switch (item) {
    case MenuItem::assist: return QStringLiteral("assist ") + member.name;
    case MenuItem::remove: return QStringLiteral("group ") + member.name;
    // Whisper sends no line; it falls through to the empty return.
    case MenuItem::whisper: break;
    }
    return {};
}

} // namespace partyrules
