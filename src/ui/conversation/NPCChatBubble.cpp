/*
 * Builds a chat bubble as a rounded, filled widget around one mouse-selectable plain-text label.
 * The speaker decides the fill: blue at 60% for the player, purple at 45% for a character. It also
 * decides the font, a 14px body face that switches to a serif for characters. The label's width is
 * clamped so that short lines hug their text and long ones wrap at the bubble's cap.
 */
#include "ui/conversation/NPCChatBubble.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kPlayerFillOpacity = 0.6;
constexpr qreal kCharacterFillOpacity = 0.45;
constexpr int kBubbleFontPx = 14;

QFont bubbleFont(bool isPlayer)
{
    QFont font = Theme::bodyFont();
    font.setPixelSize(kBubbleFontPx);
    if (!isPlayer) {
        // Characters speak in a serif face, whatever the system offers as one.
        font.setFamily(QStringLiteral("serif"));
        font.setStyleHint(QFont::Serif);
    }
    return font;
}

} // namespace

NPCChatBubble::NPCChatBubble(const QString& text, bool isPlayer, QWidget* parent)
    : QWidget(parent)
    , m_label(makePlainLabel(text, bubbleFont(isPlayer), StandardColor::white(), this, Qt::AlignLeft | Qt::AlignTop))
    , m_fill(Theme::withOpacity(isPlayer ? StandardColor::blue() : StandardColor::purple(),
          isPlayer ? kPlayerFillOpacity : kCharacterFillOpacity))
    , m_isPlayer(isPlayer)
{
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setObjectName(QStringLiteral("npc_chat_text"));
    m_label->setAccessibleName(text);
    // A wrapped label guesses a narrow width; give it the width of its text up to the cap.
    const int textWidth = QFontMetrics(m_label->font()).horizontalAdvance(text) + 1;
    // The cap is 420 − 2 × 12 = 396px; a 120px line gets a minimum of 121px, while a 600px line is
    // held to 396px and wraps.
    m_label->setMinimumWidth(std::min(textWidth, kMaxWidthPx - 2 * kHorizontalPaddingPx));
    m_label->setMaximumWidth(kMaxWidthPx - 2 * kHorizontalPaddingPx);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kHorizontalPaddingPx, kVerticalPaddingPx, kHorizontalPaddingPx, kVerticalPaddingPx);
    layout->addWidget(m_label);
    // The Maximum horizontal policy lets the bubble shrink to its hint rather than fill the row it
    // sits in.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QString NPCChatBubble::text() const
{
    return m_label->text();
}

void NPCChatBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    // No outline is drawn; the whole widget rect, padding included, is filled.
    painter.drawRoundedRect(QRectF(rect()), kCornerRadiusPx, kCornerRadiusPx);
}
