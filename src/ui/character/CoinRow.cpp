/*
 * Lays out one coin as its amount and denomination labels, leaving the left margin free for a dot
 * in the coin's colour, which paintEvent draws with a faint dark ring inside it.
 */
#include "ui/character/CoinRow.h"

#include "ui/character/BankArithmetic.h"
#include "ui/character/PanelLook.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr qreal kDotBorderPx = 1.0;
constexpr qreal kDotBorderOpacity = 0.35;

} // namespace

CoinRow::CoinRow(const CoinAmount& coin, const QString& context, QWidget* parent)
    : QWidget(parent)
    , m_coin(coin)
{
    // The name follows the coin's abbrev; an abbrev of "g" gives "bank_coin_g".
    setObjectName(QStringLiteral("bank_coin_") + coin.abbrev);
    setAccessibleName(BankArithmetic::coinAccessibilityLabel(coin, context));
    auto* row = new QHBoxLayout(this);
    // The dot is painted in the left margin.
    row->setContentsMargins(kDotPx + kSpacingPx, kVerticalPaddingPx, 0, kVerticalPaddingPx);
    row->setSpacing(kSpacingPx);
    row->addWidget(
        panellook::lineLabel(paneltext::plainNumber(coin.amount), Theme::monoStrongFont(), Theme::textPrimary(), this));
    row->addWidget(panellook::lineLabel(coin.denom, Theme::labelFont(), Theme::textSecondary(), this));
    row->addStretch(1);
}

void CoinRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dot is centred vertically; in a 30 px tall row its top is at 8.
    const QRectF dot(0, (height() - kDotPx) / 2.0, kDotPx, kDotPx);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BankArithmetic::coinColor(m_coin.abbrev));
    painter.drawEllipse(dot);
    // The border lies inside the circle.
    const qreal half = kDotBorderPx / 2;
    // The ring is a 1 px black pen at 35 % opacity.
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, static_cast<float>(kDotBorderOpacity)), kDotBorderPx));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the pen width keeps the whole stroke within the filled circle's edge.
    painter.drawEllipse(dot.adjusted(half, half, -half, -half));
}
