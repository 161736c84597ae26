/*
 * Draws one party member as a fixed-size button: an optional crown, the shown name and the fight
 * and elsewhere marks on one line, with a GhostHealthBar child beneath it. setMember copies the
 * member and its precomputed look, then refreshes the accessible text, focus, cursor and the bar's
 * fading, and asks for new geometry and a repaint. resizeEvent places the bar and paintEvent draws
 * the line, both from contentTop, so the text and the bar stay stacked and centred as one block.
 */
#include "ui/social/PartyMemberChip.h"

#include "ui/kit/GhostHealthBar.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace {

// Multiplied by the member's dimming, so the arrow of a link-dead member who is elsewhere is
// fainter still: 0.6 × 0.4 = 0.24.
constexpr qreal kElsewhereOpacity = 0.6;

} // namespace

PartyMemberChip::PartyMemberChip(const GroupMember& member, const partyrules::MemberLook& look, QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(Theme::labelFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The bar must exist before setMember runs, because setMember uses m_bar without checking it.
    m_bar = new GhostHealthBar(look.health, kBarWidthPx, kBarHeightPx, this);
    setMember(member, look);
}

void PartyMemberChip::setMember(const GroupMember& member, const partyrules::MemberLook& look)
{
    m_member = member;
    m_look = look;
    // Built from the name as received rather than the shown name, so the user's chip is named
    // after the user and not "You".
    setObjectName(QStringLiteral("party_member_") + member.name);
    setText(look.shownName);
    // Spoken marks follow the painted order (leader, fighting, elsewhere); link-dead has no
    // painted mark, so this text is its only spoken trace.
    QString description = look.shownName;
    if (look.isLeader)
        description += tr(", leader");
    if (look.fighting)
        description += tr(", fighting");
    if (look.elsewhere)
        description += tr(", elsewhere");
    if (look.linkDead)
        description += tr(", link-dead");
    setAccessibleName(description);
    setAccessibleDescription(tr("Health %1%").arg(GhostHealthBar::shownPercent(look.health)));
    // Only members with a menu take keyboard focus and show a hand cursor; the user and pets get
    // neither.
    setFocusPolicy(look.hasMenu ? Qt::StrongFocus : Qt::NoFocus);
    if (look.hasMenu)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();

    m_bar->setObjectName(QStringLiteral("party_member_health_") + member.name);
    m_bar->setPercent(look.health);
    // Dimming below 1 (0.4 when link-dead) fades the bar through an opacity effect, reused when
    // already present so repeated frames don't pile up effects; at full strength the effect is
    // removed.
    if (look.dimming < 1.0) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_bar->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_bar);
            m_bar->setGraphicsEffect(effect);
        }
        effect->setOpacity(look.dimming);
    } else if (m_bar->graphicsEffect()) {
        m_bar->setGraphicsEffect(nullptr);
    }
    // The marks or the name may have changed the width, so the layout must ask sizeHint again.
    updateGeometry();
    update();
}

// Adds one mark plus its spacing for each shown flag: a 40 px name with leader and fighting gives
// 40 + 2 × (9 + 4) = 66.
int PartyMemberChip::nameLineWidth() const
{
    int width = QFontMetrics(font()).horizontalAdvance(text());
    for (const bool mark : {m_look.isLeader, m_look.fighting, m_look.elsewhere}) {
        if (mark)
            width += kMarkPx + kMarkSpacingPx;
    }
    return width;
}

int PartyMemberChip::contentTop() const
{
    // The text line, 2 px of spacing and the 4 px bar form one block centred vertically: with a 16
    // px line on a 44 px chip, the block is 22 px and its top is 11.
    const int contentHeight = QFontMetrics(font()).height() + kLineSpacingPx + kBarHeightPx;
    return (height() - contentHeight) / 2;
}

QSize PartyMemberChip::sizeHint() const
{
    // The wider of the 52 px bar and the name line, plus 4 px on each side: a 66 px line gives 74
    // and a 30 px one gives 60; the height stays 44.
    return {2 * kHorizontalPaddingPx + std::max(kBarWidthPx, nameLineWidth()), kMinimumHeightPx};
}

void PartyMemberChip::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The bar sits at the left padding, just below the text line and its spacing, so it lines up
    // with what paintEvent draws.
    m_bar->setGeometry(kHorizontalPaddingPx, contentTop() + QFontMetrics(font()).height() + kLineSpacingPx,
                       kBarWidthPx, kBarHeightPx);
}

void PartyMemberChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::gold(), 2));
        // Inset by 1 px so the 2 px ring is drawn inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    const int lineHeight = QFontMetrics(font()).height();
    const int top = contentTop();
    // Marks are centred on the text line's height.
    const int markTop = top + (lineHeight - kMarkPx) / 2;
    const QSize markSize(kMarkPx, kMarkPx);
    const QColor green = Theme::withOpacity(Theme::online(), m_look.dimming);
    int x = kHorizontalPaddingPx;
    auto drawMark = [&](const QString& symbol, const QColor& tint) {
        painter.drawPixmap(x, markTop, SymbolIcon::pixmap(symbol, markSize, tint, devicePixelRatioF()));
        x += kMarkPx + kMarkSpacingPx;
    };
    if (m_look.isLeader)
        drawMark(QStringLiteral("crown.fill"), Theme::gold());
    painter.setFont(font());
    painter.setPen(green);
    const int nameWidth = QFontMetrics(font()).horizontalAdvance(text());
    painter.drawText(QRect(x, top, nameWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, text());
    // Spacing after the name puts a gap before any fight or elsewhere mark, which drawMark then
    // steps past.
    x += nameWidth + kMarkSpacingPx;
    if (m_look.fighting)
        drawMark(QStringLiteral("burst.fill"), Theme::danger());
    if (m_look.elsewhere)
        drawMark(QStringLiteral("arrow.up.right"), Theme::withOpacity(Theme::online(), kElsewhereOpacity * m_look.dimming));
}
