#pragma once

#include "connection/GuildRecords.h"

// Who is who in the user's group frame. The frame's `leader` and `you` are names: a
// member is the user (or the leader) when that field is present, not empty and equals
// the member's name or its non-empty id. Every group view asks these, so the party bar,
// the group panel and disbanding never disagree.
namespace grouproles {

// The frame says the user is in a group (ingroup is 1).
bool inGroup(const GroupState& group);
bool isYou(const GroupMember& member, const GroupState& group);
bool isLeader(const GroupMember& member, const GroupState& group);
// In a group, and `leader` and `you` both present, not empty and equal.
bool userLeads(const GroupState& group);

} // namespace grouproles
