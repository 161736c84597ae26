/*
 * Holds prompt chips in a horizontal layout inside a borderless scroll area with no scrollbars,
 * over the sheet background. The layout always ends with one stretch item. setPrompts rebuilds
 * every chip in front of that stretch, and each chip emits promptTapped with its own prompt.
 */
#include "ui/conversation/NPCChatChipRow.h"

#include "ui/conversation/ConversationChip.h"
#include "ui/kit/ColorPalette.h"

#include <QHBoxLayout>

NPCChatChipRow::NPCChatChipRow(QWidget* parent)
    : QScrollArea(parent)
    , m_strip(new QWidget)
    , m_layout(new QHBoxLayout(m_strip))
{
    setObjectName(QStringLiteral("npc_chat_chips"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, ColorPalette::sheetBackground());
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    m_strip->setPalette(palette);
    m_strip->setAutoFillBackground(true);
    m_layout->setContentsMargins(kSidePaddingPx, kVerticalPaddingPx, kSidePaddingPx, kVerticalPaddingPx);
    m_layout->setSpacing(kSpacingPx);
    // The rebuild keeps only this trailing stretch; chips are inserted in front of it, so they
    // pack to the left.
    m_layout->addStretch(1);
    setWidget(m_strip);
    // The height is a chip's 44px minimum plus 6px above and below, which is 56px.
    setFixedHeight(ConversationChip::kMinHeightPx + 2 * kVerticalPaddingPx);
}

void NPCChatChipRow::setPrompts(const QList<ChatPrompt>& prompts)
{
    // An unchanged list leaves the existing chips in place instead of rebuilding them.
    if (prompts == m_prompts)
        return;
    m_prompts = prompts;
    // This removes every item but the last, the stretch, deleting each chip widget and its layout
    // item.
    while (m_layout->count() > 1) {
        QLayoutItem* item = m_layout->takeAt(0);
        delete item->widget();
        delete item;
    }
    int index = 0;
    for (const ChatPrompt& prompt : prompts) {
        auto* chip = new ConversationChip(prompt.text, ConversationChip::promptLook(), m_strip);
        chip->setObjectName(QStringLiteral("npc_chat_chip_") + prompt.key);
        connect(chip, &QAbstractButton::clicked, this, [this, prompt] { Q_EMIT promptTapped(prompt); });
        m_layout->insertWidget(index++, chip);
    }
}
