/*
 * Draws a checkable chip for one scene figure, with its title centred above a health bar child
 * widget. The constructor and later updates both go through setTarget, so the chip follows the
 * figure in place. sizeHint, paintEvent and resizeEvent all work from the same vertical block
 * (text height, gap, bar height) centred in the chip, which keeps the painted title and the placed
 * bar lined up.
 */
#include "ui/game/CombatTargetChip.h"

#include "ui/kit/GhostHealthBar.h"
#include "ui/kit/Theme.h"

#include <QAccessible>
#include <QPainter>

namespace {

constexpr int kHorizontalInsetPx = 8;
constexpr int kGapPx = 2;

} // namespace

CombatTargetChip::CombatTargetChip(const SceneNPC& npc, bool selected, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFont(Theme::monoStrongFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The bar is a child widget placed in resizeEvent. It ignores the mouse, so presses on it
    // reach the chip.
    m_bar = new GhostHealthBar(npc.hpPercent, kBarWidthPx, kBarHeightPx, this);
    m_bar->setObjectName(QStringLiteral("combat_target_health"));
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTarget(npc, selected);
}

void CombatTargetChip::setTarget(const SceneNPC& npc, bool selected)
{
    setObjectName(QStringLiteral("combat_target_") + npc.keyword);
    setAccessibleName(tr("Target %1").arg(npc.title));
    setAccessibleDescription(selected ? tr("Selected") : QString());
    // The width depends on the title, so the layout re-measures only when the title changes;
    // health and selection only repaint.
    if (npc.title != m_title) {
        m_title = npc.title;
        updateGeometry();
    }
    m_selected = selected;
    // The checked state mirrors the selection, while painting reads m_selected.
    setChecked(selected);
    m_bar->setPercent(npc.hpPercent);
    update();
}

QSize CombatTargetChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The wider of the title and the bar, plus both insets: a 60 px title gives 76, and a 20 px
    // title gives 44 + 16 = 60.
    const int width = 2 * kHorizontalInsetPx + std::max(kBarWidthPx, metrics.horizontalAdvance(m_title));
    return {width, kMinHeightPx};
}

void CombatTargetChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_selected ? Theme::danger() : Theme::withOpacity(Qt::white, 0.10), 1));
    painter.setBrush(m_selected ? QBrush(Theme::surfaceRaised()) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(body, kCornerRadiusPx, kCornerRadiusPx);
    // The focus ring is drawn inside the outline, so it shows on both the selected and the plain
    // look.
    if (hasFocus()) {
        painter.setPen(QPen(Theme::withOpacity(Theme::gold(), 0.8), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), kCornerRadiusPx - 1, kCornerRadiusPx - 1);
    }

    const QFontMetrics metrics(font());
    const int blockHeight = metrics.height() + kGapPx + kBarHeightPx;
    // With a 44 px chip and 16 px text the block is 16 + 2 + 3 = 21, so top = 11.
    const int top = (height() - blockHeight) / 2;
    painter.setFont(font());
    painter.setPen(Theme::withOpacity(Qt::white, m_selected ? 0.92 : 0.60));
    painter.drawText(QRect(0, top, width(), metrics.height()), Qt::AlignCenter, m_title);
}

void CombatTargetChip::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    const QFontMetrics metrics(font());
    const int top = (height() - (metrics.height() + kGapPx + kBarHeightPx)) / 2;
    // Centred horizontally, just below the text line that paintEvent draws from the same top.
    m_bar->setGeometry((width() - kBarWidthPx) / 2, top + metrics.height() + kGapPx, kBarWidthPx, kBarHeightPx);
}
