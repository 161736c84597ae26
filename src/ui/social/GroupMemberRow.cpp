/*
 * Lays out one party member's row from a GroupMember and facts computed beforehand. It draws an
 * icon column, then a name line with the level and a fighting burst over a health bar, then an
 * optional outlined badge, and it fades the whole row when the member is link-dead. The name, the
 * symbol, the badge text and the accessible label come from grouppanel functions; the row only
 * arranges them and picks the icon colour.
 */
#include "ui/social/GroupMemberRow.h"

#include "ui/kit/GhostHealthBar.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The border uses half of the tertiary colour's own alpha. For example, alpha 0.6 becomes 0.3, so
// the outline stays fainter than the badge text.
QLabel* outlinedBadge(const QString& text, QWidget* parent)
{
    auto* badge = makePlainLabel(text, Theme::captionFont(), Theme::textTertiary(), parent, Qt::AlignCenter);
    badge->setWordWrap(false);
    // The object name serves as the style-sheet selector, so the border rule applies to this label
    // only.
    badge->setObjectName(QStringLiteral("group_member_badge"));
    badge->setStyleSheet(QStringLiteral("#group_member_badge { border: 1px solid %1; border-radius: 9px;"
                                        " padding: 1px 8px; }")
                             .arg(Theme::withOpacity(Theme::textTertiary(), Theme::textTertiary().alphaF() * 0.5).name(QColor::HexArgb)));
    return badge;
}

} // namespace

GroupMemberRow::GroupMemberRow(const GroupMember& member, const grouppanel::MemberFacts& facts, QWidget* parent)
    : MenuRow(parent)
    , m_member(member)
    , m_facts(facts)
{
    using namespace grouppanel;
    setObjectName(rowIdentifier(member));
    setAccessibleName(accessibleLabel(member, facts));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kVerticalInsetPx, 0, kVerticalInsetPx);
    row->setSpacing(kSpacingPx);
    // The leader's icon is gold and every other member's is tertiary. The fixed icon width keeps
    // names aligned down the list.
    row->addWidget(panelstyle::symbolLabel(symbolName(facts), kIconPx,
                                           facts.leader ? Theme::gold() : Theme::textTertiary(), kIconWidthPx, this));

    auto* lines = new QVBoxLayout;
    lines->setSpacing(kLineSpacingPx);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(kNameSpacingPx);
    auto* name = makePlainLabel(displayName(member, facts), Theme::bodyFont(), Theme::textPrimary(), this,
                                Qt::AlignLeft | Qt::AlignVCenter);
    name->setWordWrap(false);
    nameLine->addWidget(name);
    // The level appears only when it is known, as "L12" for level 12.
    if (member.level) {
        auto* level = makePlainLabel(QStringLiteral("L") + QString::number(*member.level), Theme::captionFont(),
                                     Theme::textSecondary(), this, Qt::AlignLeft | Qt::AlignVCenter);
        level->setWordWrap(false);
        nameLine->addWidget(level);
    }
    if (facts.fighting) {
        auto* burst = panelstyle::symbolLabel(QStringLiteral("burst.fill"), kBurstPx, Theme::danger(), 0, this);
        burst->setObjectName(QStringLiteral("group_member_fighting"));
        nameLine->addWidget(burst);
    }
    nameLine->addStretch(1);
    lines->addLayout(nameLine);
    // The bar is pinned to 120×5 px so that bars line up across rows, whatever the name length.
    auto* bar = new GhostHealthBar(facts.health, kBarWidthPx, kBarHeightPx, this);
    bar->setFixedSize(kBarWidthPx, kBarHeightPx);
    lines->addWidget(bar);
    row->addLayout(lines, 1);

    const Badge shown = badge(facts);
    // No badge widget is added when badge() returns none.
    if (shown != Badge::none)
        row->addWidget(outlinedBadge(badgeText(shown), this));
    if (facts.linkDead) {
        // The opacity effect fades the row and all of its children together, to 0.5.
        auto* faint = new QGraphicsOpacityEffect(this);
        faint->setOpacity(kLinkDeadOpacity);
        setGraphicsEffect(faint);
    }
}
