#include "ui/conversation/NPCChatSheet.h"

#include "ui/conversation/ConversationChip.h"
#include "ui/conversation/NPCChatBubble.h"
#include "ui/conversation/NPCChatChipRow.h"
#include "ui/kit/Announce.h"
#include "ui/kit/ColorPalette.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/RoundIconButton.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kLineSpacingPx = 10;
constexpr int kAreaPaddingPx = 12;
constexpr int kOpeningTopPx = 8;
constexpr int kBubbleSideGapPx = 40;
constexpr int kHintGapPx = 6;
constexpr int kHintIndentPx = 4;
constexpr int kInputSpacingPx = 8;
constexpr int kInputPaddingPx = 10;
constexpr int kFieldHeightPx = 36;
constexpr int kWaitingGapPx = 6;
// The caption starts where the field's text does.
constexpr int kWaitingIndentPx = 11;
constexpr int kWaitingSymbolPx = 12;
constexpr int kWaitingSymbolGapPx = 5;

void fillBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

NPCChatSheet::NPCChatSheet(
    NPCChatTarget target, NPCChatConversation::ClientFactory clientFactory, HintHandler onHint, QWidget* parent)
    : QWidget(parent)
    , m_conversation(new NPCChatConversation(std::move(target), std::move(clientFactory), this))
    , m_onHint(std::move(onHint))
{
    setObjectName(QStringLiteral("npc_chat"));
    fillBackground(this, ColorPalette::sheetBackground());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildConversationArea(column);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    fillBackground(divider, Theme::hairline());
    column->addWidget(divider);
    m_chips = new NPCChatChipRow(this);
    connect(m_chips, &NPCChatChipRow::promptTapped, this, &NPCChatSheet::onPromptTapped);
    column->addWidget(m_chips);
    buildInputRow(column);
    connect(m_conversation, &NPCChatConversation::changed, this, &NPCChatSheet::sync);
    sync();
}

Sheet* NPCChatSheet::present(SheetHost* sheetHost, NPCChatTarget target, const QString& host, HintHandler onHint,
    Scheduler& scheduler, const QStringList& givenBack, UnsentHandler onUnsent)
{
    return present(sheetHost, std::move(target), NPCChatConversation::clientForHost(host, scheduler), std::move(onHint),
        givenBack, std::move(onUnsent));
}

Sheet* NPCChatSheet::present(SheetHost* sheetHost, NPCChatTarget target,
    NPCChatConversation::ClientFactory clientFactory, HintHandler onHint, const QStringList& givenBack,
    UnsentHandler onUnsent)
{
    if (!sheetHost)
        return nullptr;
    auto* content = new NPCChatSheet(std::move(target), std::move(clientFactory), std::move(onHint));
    content->giveBack(givenBack);
    Sheet* sheet = sheetHost->present(content, sheetOptions(content->conversation()->title()));
    connect(sheet, &Sheet::closed, content, [content, onUnsent = std::move(onUnsent)](SheetCloseReason reason) {
        // A window going away has no one left to tell; the questions are still kept.
        QString notice;
        const QStringList unsent = content->settleOnClose(reason != SheetCloseReason::HostDestroyed, &notice);
        if (onUnsent)
            onUnsent(unsent, notice);
    });
    return sheet;
}

SheetOptions NPCChatSheet::sheetOptions(const QString& title)
{
    SheetOptions options;
    options.identifier = QStringLiteral("npc_chat_sheet");
    options.title = title;
    options.heights = SheetHeights::MediumAndLarge;
    options.initialDetent = SheetDetent::Large;
    return options;
}

void NPCChatSheet::buildConversationArea(QVBoxLayout* column)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("npc_chat_messages"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setObjectName(QStringLiteral("npc_chat_scrollbar"));
    bar->setAccessibleName(tr("Conversation"));
    connect(bar, &QAbstractSlider::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followsEnd)
            bar->setValue(maximum);
    });
    // Wheel, keys and the bar itself all move it by an action; a player who scrolls
    // back to read is left there until the next line comes.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_followsEnd = false; });
    auto* content = new QWidget;
    fillBackground(content, ColorPalette::sheetBackground());
    m_lines = new QVBoxLayout(content);
    m_lines->setContentsMargins(kAreaPaddingPx, kAreaPaddingPx + kOpeningTopPx, kAreaPaddingPx, kAreaPaddingPx);
    m_lines->setSpacing(kLineSpacingPx);
    const NPCChatConversation& chat = *m_conversation;
    auto* opening = makePlainLabel(chat.openingLine(), Theme::labelFont(), Theme::textSecondary(), content);
    opening->setObjectName(QStringLiteral("npc_chat_opening"));
    m_lines->addWidget(opening);
    m_emptyState = makePlainLabel(chat.emptyStateLine(), Theme::labelFont(), Theme::textSecondary(), content);
    m_emptyState->setObjectName(QStringLiteral("npc_chat_empty"));
    m_lines->addWidget(m_emptyState);
    auto* typingBubble = new NPCChatBubble(QStringLiteral("…"), false);
    typingBubble->setAccessibleName(tr("%1 is answering").arg(chat.capitalisedName()));
    m_typing = bubbleRow(typingBubble, false);
    m_typing->setObjectName(QStringLiteral("typing"));
    m_lines->addWidget(m_typing);
    m_lines->addStretch(1);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);
}

void NPCChatSheet::buildInputRow(QVBoxLayout* column)
{
    auto* bar = new QWidget(this);
    fillBackground(bar, ColorPalette::chatBackground());
    auto* stack = new QVBoxLayout(bar);
    stack->setContentsMargins(kInputPaddingPx, kInputPaddingPx, kInputPaddingPx, kInputPaddingPx);
    stack->setSpacing(kWaitingGapPx);
    // The questions asked while an answer is awaited, just above the field they left.
    m_waitingRow = new QWidget(bar);
    auto* waitingLine = new QHBoxLayout(m_waitingRow);
    waitingLine->setContentsMargins(kWaitingIndentPx, 0, 0, 0);
    waitingLine->setSpacing(kWaitingSymbolGapPx);
    auto* hourglass = new QLabel(m_waitingRow);
    hourglass->setPixmap(SymbolIcon::pixmap(QStringLiteral("hourglass"), QSize(kWaitingSymbolPx, kWaitingSymbolPx),
        Theme::textSecondary(), devicePixelRatioF()));
    waitingLine->addWidget(hourglass);
    m_waiting = new ElidedLabel(QString(), Theme::captionFont(), Theme::textSecondary(), m_waitingRow);
    m_waiting->setObjectName(QStringLiteral("npc_chat_waiting"));
    waitingLine->addWidget(m_waiting, 1);
    m_waitingRow->setVisible(false);
    stack->addWidget(m_waitingRow);
    auto* row = new QHBoxLayout;
    row->setSpacing(kInputSpacingPx);
    stack->addLayout(row);
    m_input = new QLineEdit(bar);
    m_input->setObjectName(QStringLiteral("npc_chat_input"));
    m_input->setAccessibleName(tr("Message to %1").arg(m_conversation->capitalisedName()));
    m_input->setPlaceholderText(m_conversation->inputPlaceholder());
    m_input->setFont(Theme::bodyFont());
    m_input->setMinimumHeight(kFieldHeightPx);
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                          " border-radius: %4px; padding: 0 10px; }"
                                          " QLineEdit:focus { border-color: %5; }"
                                          " QLineEdit:disabled { color: %6; }")
                               .arg(Theme::surfaceRaised().name(), Theme::textPrimary().name(), Theme::hairline().name(QColor::HexArgb))
                               .arg(kFieldHeightPx / 2)
                               .arg(Theme::gold().name(), Theme::textTertiary().name(QColor::HexArgb)));
    QPalette fieldPalette = m_input->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, Theme::textTertiary());
    m_input->setPalette(fieldPalette);
    connect(m_input, &QLineEdit::returnPressed, this, &NPCChatSheet::submitInput);
    connect(m_input, &QLineEdit::textChanged, this, &NPCChatSheet::updateInputState);
    m_send = new RoundIconButton(QStringLiteral("paperplane.fill"), tr("Send"), bar);
    m_send->setObjectName(QStringLiteral("npc_chat_send"));
    connect(m_send, &QAbstractButton::clicked, this, &NPCChatSheet::submitInput);
    row->addWidget(m_input, 1);
    row->addWidget(m_send);
    column->addWidget(bar);
}

void NPCChatSheet::submitInput()
{
    keepKeysInField();
    const QString text = m_input->text();
    const bool waits = m_conversation->isSending();
    if (m_conversation->ask(text)) {
        m_input->clear();
        m_givenBackInField.clear();
        // The field empties either way; a screen reader must hear that it waits.
        if (waits && !m_conversation->waiting().isEmpty())
            announce::say(this, NPCChatConversation::waitingAnnouncement(m_conversation->waiting().constLast()));
        return;
    }
    if (NPCChatConversation::hasMessage(text) && !m_refusalTold) {
        m_refusalTold = true;
        announce::say(this, NPCChatConversation::refusedAnnouncement(), QStringLiteral("npc_chat_refused"));
    }
}

void NPCChatSheet::giveBack(const QStringList& questions)
{
    QStringList kept;
    for (const QString& question : questions) {
        if (NPCChatConversation::hasMessage(question))
            kept << NPCChatConversation::preparedMessage(question);
    }
    if (kept.isEmpty())
        return;
    m_givenBackInField = kept.takeFirst();
    m_input->setText(m_givenBackInField);
    m_conversation->holdBack(kept);
}

QStringList NPCChatSheet::unsentQuestions() const
{
    QStringList questions;
    if (!m_givenBackInField.isEmpty() && NPCChatConversation::preparedMessage(m_input->text()) == m_givenBackInField)
        questions << m_givenBackInField;
    return questions + m_conversation->waiting();
}

QStringList NPCChatSheet::settleOnClose(bool tell, QString* told)
{
    m_closed = true;
    QStringList questions = unsentQuestions();
    // Handed back: an answer still on its way must not send them after all.
    m_conversation->takeWaiting();
    if (tell && !questions.isEmpty()) {
        const QString notice = m_conversation->notSentAnnouncement(questions.size());
        announce::say(this, notice, QStringLiteral("npc_chat_unsent"));
        if (told)
            *told = notice;
    }
    return questions;
}

void NPCChatSheet::onPromptTapped(const ChatPrompt& prompt)
{
    // The chips go away while the answer is awaited; the keys must not go with them.
    keepKeysInField();
    m_conversation->send(prompt.text);
}

void NPCChatSheet::keepKeysInField()
{
    // A focused send button or chip is disabled or hidden by the send, and the focus
    // would move on to whatever control comes next in the card.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus != m_input && isAncestorOf(focus))
        m_input->setFocus(Qt::OtherFocusReason);
}

void NPCChatSheet::sync()
{
    const QList<NPCChatLine>& lines = m_conversation->lines();
    const bool grew = lines.size() > m_shownLines;
    while (m_shownLines < lines.size())
        appendLine(lines.at(m_shownLines++));
    m_emptyState->setVisible(lines.isEmpty() && !m_conversation->isSending());
    m_typing->setVisible(m_conversation->isSending());
    const std::optional<QList<ChatPrompt>> prompts = m_conversation->suggestedPrompts();
    m_chips->setVisible(prompts.has_value());
    m_chips->setPrompts(prompts.value_or(QList<ChatPrompt> {}));
    if (m_conversation->waiting().size() < NPCChatConversation::kMaxWaiting)
        m_refusalTold = false;
    const QString waiting = m_conversation->waitingLine();
    m_waiting->setFullText(waiting);
    m_waitingRow->setVisible(!waiting.isEmpty());
    // Each question that starts to wait is told once (submitInput); the field's name and
    // description stay as they are, so a reader is not handed more news for it.
    updateInputState();
    if (grew || m_conversation->isSending())
        scrollToEnd();
}

void NPCChatSheet::appendLine(const NPCChatLine& line)
{
    auto* entry = new QWidget;
    auto* stack = new QVBoxLayout(entry);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kHintGapPx);
    auto* bubble = new NPCChatBubble(line.text, line.isPlayer);
    bubble->setObjectName(line.isPlaceholder ? QStringLiteral("npc_chat_no_reply") : QStringLiteral("npc_chat_line"));
    stack->addWidget(bubbleRow(bubble, line.isPlayer));
    if (line.hint) {
        const NPCHint hint = *line.hint;
        auto* chip = new ConversationChip(
            hint.label, ConversationChip::hintLook(NPCChatConversation::hintSymbol(hint.kind)), entry);
        chip->setObjectName(QStringLiteral("npc_hint_") + hint.kind);
        connect(chip, &QAbstractButton::clicked, this, [this, hint] { onHintTapped(hint); });
        auto* hintRow = new QHBoxLayout;
        hintRow->setContentsMargins(kHintIndentPx, 0, 0, 0);
        hintRow->addWidget(chip);
        hintRow->addStretch(1);
        stack->addLayout(hintRow);
    }
    // Before the typing indicator and the closing stretch.
    m_lines->insertWidget(m_lines->count() - 2, entry);
    // The player hears what the character says where the keys stay, in the field.
    if (!line.isPlayer && !m_closed)
        announce::say(this, line.text);
}

QWidget* NPCChatSheet::bubbleRow(QWidget* bubble, bool isPlayer)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (isPlayer) {
        layout->addSpacing(kBubbleSideGapPx);
        layout->addStretch(1);
    }
    layout->addWidget(bubble);
    if (!isPlayer) {
        layout->addStretch(1);
        layout->addSpacing(kBubbleSideGapPx);
    }
    return row;
}

void NPCChatSheet::updateInputState()
{
    // The field is never disabled: it holds the keyboard, and what is sent while the
    // answer is awaited waits its turn. Only a full queue leaves the text in the field.
    // While an answer is awaited Send stays on until the queue is full (with nothing
    // typed it does nothing): a button that went off and on with every question queued
    // would hand a screen reader two changes each time.
    const bool room = m_conversation->waiting().size() < NPCChatConversation::kMaxWaiting;
    m_send->setEnabled(m_conversation->isSending() ? room : m_conversation->canAsk(m_input->text()));
}

void NPCChatSheet::scrollToEnd()
{
    // The range grows as the new rows are laid out; each growth scrolls on to the end.
    m_followsEnd = true;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void NPCChatSheet::onHintTapped(const NPCHint& hint)
{
    if (m_onHint)
        m_onHint(hint);
    if (Sheet* sheet = Sheet::containing(this))
        sheet->dismiss();
}
