#pragma once

#include "ui/social/GroupPanelRules.h"
#include "ui/social/MenuRow.h"

// One member of the group panel: the leader's crown (else a pet's paw or a person), the
// name with " (you)", the level and a red burst while fighting over a health bar, and a
// link-dead or elsewhere badge; a link-dead member is drawn at half strength.
class GroupMemberRow final : public MenuRow {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 12;
    static constexpr int kIconWidthPx = 24;
    static constexpr int kIconPx = 16;
    static constexpr int kLineSpacingPx = 3;
    static constexpr int kNameSpacingPx = 4;
    static constexpr int kBurstPx = 10;
    static constexpr int kBarWidthPx = 120;
    static constexpr int kBarHeightPx = 5;
    static constexpr int kVerticalInsetPx = 4;
    static constexpr qreal kLinkDeadOpacity = 0.5;

    GroupMemberRow(const GroupMember& member, const grouppanel::MemberFacts& facts, QWidget* parent = nullptr);

    const GroupMember& member() const { return m_member; }
    const grouppanel::MemberFacts& facts() const { return m_facts; }

private:
    GroupMember m_member;
    grouppanel::MemberFacts m_facts;
};
