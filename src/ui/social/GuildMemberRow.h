#pragma once

#include "connection/GuildRecords.h"
#include "ui/social/MenuRow.h"

// One roster entry of the guild panel: the rank's icon, the name over its rank label, and
// the online dot (gold with a glow, or a faint grey).
class GuildMemberRow final : public MenuRow {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 12;
    static constexpr int kIconWidthPx = 24;
    static constexpr int kIconPx = 16;
    static constexpr int kLineSpacingPx = 2;
    static constexpr int kVerticalInsetPx = 4;
    static constexpr int kDotPx = 9;
    static constexpr int kGlowPx = 4;

    explicit GuildMemberRow(const GuildMember& member, QWidget* parent = nullptr);

    const GuildMember& member() const { return m_member; }
    // The rank label under the name: capsules for leader and officer, plain text else.
    static QWidget* rankLabel(const QString& rank, QWidget* parent = nullptr);

private:
    GuildMember m_member;
};
