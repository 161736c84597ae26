/*
 * Decides who in a group frame is the user and who leads by matching the frame's name fields
 * against a member's name or non-empty id. An absent or empty field matches no member.
 */
#include "ui/social/GroupRoles.h"

namespace {

bool names(const std::optional<QString>& field, const GroupMember& member)
{
    if (!field || field->isEmpty())
        return false;
    return *field == member.name || (!member.memberId.isEmpty() && *field == member.memberId);
}

} // namespace

namespace grouproles {

bool inGroup(const GroupState& group)
{
    return group.ingroup == 1;
}

bool isYou(const GroupMember& member, const GroupState& group)
{
    return names(group.you, member);
}

bool isLeader(const GroupMember& member, const GroupState& group)
{
    return names(group.leader, member);
}

bool userLeads(const GroupState& group)
{
    return inGroup(group) && group.leader && group.you && !group.leader->isEmpty() && *group.leader == *group.you;
}

} // namespace grouproles
