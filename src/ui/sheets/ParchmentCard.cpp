#include "ui/sheets/ParchmentCard.h"

#include "ui/kit/Theme.h"
#include "ui/sheets/ReadingPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The two pages behind the card: offset and opacity, the farther one first.
struct PageEdge {
    QPointF offset;
    qreal opacity;
};
constexpr PageEdge kPages[] = {{{6.0, 7.0}, 0.55}, {{3.0, 3.0}, 0.8}};
constexpr int kPagesRightPx = 6;
constexpr int kPagesBottomPx = 7;
// The shadow: widening outlines fading out, dropped a little.
constexpr int kShadowSpreadPx = 8;
constexpr qreal kShadowDropPx = 3.0;
constexpr qreal kShadowOpacity = 0.35;
// The body stays this far inside the card, so scroll bars miss the rounded corners.
constexpr int kBodyInsetPx = 4;

} // namespace

ParchmentCard::ParchmentCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reading_card"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(cardMargins() + QMargins(kBodyInsetPx, kBodyInsetPx, kBodyInsetPx, kBodyInsetPx));
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QMargins ParchmentCard::cardMargins()
{
    // Room for the shadow on the sides and below, and for the pages behind.
    return QMargins(kShadowSpreadPx, 0, kShadowSpreadPx + kPagesRightPx,
                    kShadowSpreadPx + kPagesBottomPx + static_cast<int>(kShadowDropPx));
}

void ParchmentCard::setBody(QWidget* body)
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    if (m_body) {
        m_body->setParent(this);
        layout()->addWidget(m_body);
        m_body->show();
    }
}

QRectF ParchmentCard::cardRect() const
{
    return QRectF(rect() - cardMargins());
}

void ParchmentCard::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    const qreal radius = kCornerRadiusPx;

    // The shadow falls from the card and the pages together.
    painter.setBrush(Qt::NoBrush);
    const QRectF stack = card.adjusted(0, 0, kPagesRightPx, kPagesBottomPx).translated(0, kShadowDropPx);
    for (int spread = 1; spread <= kShadowSpreadPx; ++spread) {
        const qreal fade = 1.0 - static_cast<qreal>(spread) / (kShadowSpreadPx + 1);
        const qreal alpha = kShadowOpacity * fade * fade / kShadowSpreadPx * 2;
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)), 1.0));
        painter.drawRoundedRect(stack.adjusted(-spread, -spread, spread, spread), radius + spread, radius + spread);
    }

    painter.setPen(Qt::NoPen);
    for (const PageEdge& page : kPages) {
        painter.setBrush(Theme::withOpacity(readingpalette::parchmentBottom(), page.opacity));
        painter.drawRoundedRect(card.translated(page.offset), radius, radius);
    }

    QLinearGradient parchment(card.topLeft(), card.bottomLeft());
    parchment.setColorAt(0.0, readingpalette::parchmentTop());
    parchment.setColorAt(1.0, readingpalette::parchmentBottom());
    painter.setBrush(parchment);
    painter.drawRoundedRect(card, radius, radius);
}
