#pragma once

#include "ui/social/PartyRules.h"

#include <QAbstractButton>

class GhostHealthBar;

// One member in the party bar: a crown for the leader, the name ("You" for the user),
// a red burst while fighting and an arrow when elsewhere, over a small health bar; a
// link-dead member is drawn faint. Members with a menu click like a button.
class PartyMemberChip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHorizontalPaddingPx = 4;
    static constexpr int kMinimumHeightPx = 44;
    static constexpr int kLineSpacingPx = 2;
    static constexpr int kMarkSpacingPx = 4;
    static constexpr int kMarkPx = 9;
    static constexpr int kBarWidthPx = 52;
    static constexpr int kBarHeightPx = 4;

    PartyMemberChip(const GroupMember& member, const partyrules::MemberLook& look, QWidget* parent = nullptr);

    // Follows a new group frame in place (a press in progress stays).
    void setMember(const GroupMember& member, const partyrules::MemberLook& look);
    const GroupMember& member() const { return m_member; }
    const partyrules::MemberLook& look() const { return m_look; }
    GhostHealthBar* healthBar() const { return m_bar; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int nameLineWidth() const;
    int contentTop() const;

    GroupMember m_member;
    partyrules::MemberLook m_look;
    GhostHealthBar* m_bar = nullptr;
};
