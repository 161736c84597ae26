/*
 * Builds one guild roster row: a rank icon, a column holding the capitalised name over a rank
 * label, and a painted online dot. The constructor lays these out left to right inside the MenuRow
 * base. The text column gets stretch 1, so it takes whatever width the icon and the dot leave.
 * rankLabel is static, so the same capsule or plain rank text can be made outside a row.
 */
#include "ui/social/GuildMemberRow.h"

#include "ui/kit/ElidedLabel.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"
#include "ui/social/GuildPanelRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kCapsuleOpacity = 0.6;
constexpr qreal kOfflineDotOpacity = 0.5;
constexpr qreal kGlowOpacity = 0.7;

// The online dot: gold with a soft glow while online, a faint grey while offline.
class OnlineDot final : public QWidget {
public:
    OnlineDot(bool online, QWidget* parent)
        : QWidget(parent)
        , m_online(online)
    {
        // The widget is square and wide enough for the glow around the dot: 9 + 2 × 4 = 17 px per
        // side.
        const int side = GuildMemberRow::kDotPx + 2 * GuildMemberRow::kGlowPx;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QPointF centre = QRectF(rect()).center();
        const qreal radius = GuildMemberRow::kDotPx / 2.0;
        if (m_online) {
            // The glow reaches 8.5 px (the 4.5 px dot radius plus 4) and so fills the widget. It
            // keeps its colour out to 0.4 of that radius, about 3.4 px, then fades to transparent
            // at the edge; the solid gold dot is drawn over it.
            QRadialGradient glow(centre, radius + GuildMemberRow::kGlowPx);
            glow.setColorAt(0.4, Theme::withOpacity(Theme::gold(), kGlowOpacity));
            glow.setColorAt(1.0, Qt::transparent);
            painter.setBrush(glow);
            painter.drawEllipse(centre, radius + GuildMemberRow::kGlowPx, radius + GuildMemberRow::kGlowPx);
            painter.setBrush(Theme::gold());
        } else {
            // The opacity passed is half the tertiary colour's own alpha, so an alpha of 0.8
            // becomes 0.4.
            painter.setBrush(Theme::withOpacity(Theme::textTertiary(), Theme::textTertiary().alphaF() * kOfflineDotOpacity));
        }
        painter.drawEllipse(centre, radius, radius);
    }

private:
    bool m_online = false;
};

} // namespace

GuildMemberRow::GuildMemberRow(const GuildMember& member, QWidget* parent)
    : MenuRow(parent)
    , m_member(member)
{
    setObjectName(QStringLiteral("guild_member_row_") + member.name);
    setAccessibleName(guildpanel::memberRowLabel(member));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kVerticalInsetPx, 0, kVerticalInsetPx);
    row->setSpacing(kSpacingPx);
    // Only the leader's rank icon is gold; every other rank's icon is tertiary grey.
    const bool leader = guildpanel::rankOf(member.rank) == guildpanel::Rank::leader;
    row->addWidget(panelstyle::symbolLabel(guildpanel::rankSymbol(member.rank), kIconPx,
                                           leader ? Theme::gold() : Theme::textTertiary(), kIconWidthPx, this));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(kLineSpacingPx);
    // A long name ends in an ellipsis; the dot stays in a narrow rail.
    lines->addWidget(new ElidedLabel(paneltext::capitalized(member.name), Theme::bodyFont(), Theme::textPrimary(), this));
    lines->addWidget(rankLabel(member.rank, this), 0, Qt::AlignLeft);
    row->addLayout(lines, 1);
    row->addWidget(new OnlineDot(member.online, this));
}

QWidget* GuildMemberRow::rankLabel(const QString& rank, QWidget* parent)
{
    const guildpanel::Rank kind = guildpanel::rankOf(rank);
    // Leader and officer get an outlined capsule; any other rank, including one rankOf does not
    // single out, stays plain text.
    const bool capsule = kind == guildpanel::Rank::leader || kind == guildpanel::Rank::officer;
    const QColor& text = kind == guildpanel::Rank::leader ? Theme::gold() : Theme::textSecondary();
    auto* label = makePlainLabel(paneltext::capitalized(rank), Theme::captionFont(), text, parent,
                                 Qt::AlignLeft | Qt::AlignVCenter);
    // Without wrapping, a capsule stays on one line instead of becoming a bordered block.
    label->setWordWrap(false);
    if (capsule) {
        const QColor outline = kind == guildpanel::Rank::leader
                                   ? Theme::withOpacity(Theme::gold(), kCapsuleOpacity)
                                   : Theme::withOpacity(Theme::textTertiary(),
                                                        Theme::textTertiary().alphaF() * kCapsuleOpacity);
        // The style sheet selects by this object name, so the border, radius and padding reach
        // this label only.
        label->setObjectName(QStringLiteral("guild_rank_capsule"));
        label->setStyleSheet(QStringLiteral("#guild_rank_capsule { border: 1px solid %1; border-radius: 9px;"
                                            " padding: 1px 8px; }")
                                 .arg(outline.name(QColor::HexArgb)));
    }
    return label;
}
