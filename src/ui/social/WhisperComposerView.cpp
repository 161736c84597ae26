/*
 * Builds the whisper sheet's content over a WhisperConversation that holds the conversation's
 * state. The view lays out a status row, a switch-pill slot, a thread slot, an input row and a
 * footnote once. After that, each changed or messageReplaced signal rebuilds the changing parts
 * from the conversation. The field, the send button and the quick-phrase chips all send through
 * the conversation. present wraps a new view in a sheet that opens at medium height, and
 * WhisperSheetPresenter keeps one such sheet per presenter, dismissing the old one whenever the
 * target changes.
 */
#include "ui/social/WhisperComposerView.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/RoundIconButton.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/social/SocialChip.h"
#include "ui/social/WhisperThreadRows.h"
#include "world/WorldState.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {
// The content column never grows wider than 560 px, however wide the sheet is.
constexpr int kContentMaxWidthPx = 560;
constexpr int kPaddingPx = 12;
constexpr int kStatusDotPx = 6;

// Only focus the player caused counts: mouse, Tab, Backtab or shortcut. Focus set by code, window
// activation and popups give other reasons and return false.
bool isPlayerFocus(const QFocusEvent* event)
{
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: return true;
    default: return false;
    }
}

void clearLayout(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Later, since a button may be clearing its own row; gone from lookups now.
            widget->hide();
            widget->setObjectName(QString());
            // This clears the names of every QObject descendant, not only the widgets, and leaves
            // the widget itself to deleteLater.
            for (QObject* child : widget->findChildren<QObject*>())
                child->setObjectName(QString());
            widget->deleteLater();
        }
        delete item;
    }
}
} // namespace

WhisperComposerView::WhisperComposerView(const WhisperTarget& target, WorldState& world,
                                         WhisperConversation::Sender onSend, QWidget* parent)
    : QWidget(parent)
    , m_conversation(new WhisperConversation(target, world, std::move(onSend), this))
{
    setObjectName(QStringLiteral("whisper_composer_content"));
    // The kit's sheet card is the backdrop: a second grey inside it would read as a box.

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(this);
    inner->setMaximumWidth(kContentMaxWidthPx);
    outer->addWidget(inner);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    column->setSpacing(12);

    m_statusRow = new QWidget(inner);
    auto* statusLayout = new QHBoxLayout(m_statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(4);
    m_statusDot = new WhisperDot(kStatusDotPx, m_statusRow);
    m_status = makePlainLabel(QString(), Theme::labelFont(), Theme::textSecondary(), m_statusRow);
    m_status->setObjectName(QStringLiteral("whisper_status_line"));
    statusLayout->addStretch();
    statusLayout->addWidget(m_statusDot);
    statusLayout->addWidget(m_status);
    statusLayout->addStretch();
    column->addWidget(m_statusRow);

    // Both slots start empty; refreshSwitchPill and refreshThread clear and refill them. The
    // thread slot gets stretch 1, so it takes all the spare height.
    m_pillSlot = new QVBoxLayout;
    m_pillSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_pillSlot);
    m_threadSlot = new QVBoxLayout;
    m_threadSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_threadSlot, 1);
    buildComposerRow(column);

    auto* footnote = makePlainLabel(tr("Conversations clear at logout."), Theme::labelFont(), Theme::textTertiary(),
                                    inner, Qt::AlignHCenter);
    column->addWidget(footnote);

    connect(m_conversation, &WhisperConversation::changed, this, &WhisperComposerView::refresh);
    // setText does not emit textEdited, so replacing the draft does not feed back into setMessage.
    // Skipping equal text leaves the cursor of what the player just typed alone.
    connect(m_conversation, &WhisperConversation::messageReplaced, this, [this](const QString& text) {
        if (m_input->text() != text)
            m_input->setText(text);
        refresh();
    });
    // refresh reads m_input and m_send, so it can only run after buildComposerRow has created
    // them.
    refresh();
}

void WhisperComposerView::buildComposerRow(QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("whisper_composer_input"));
    m_input->setMinimumHeight(44);
    m_input->setFont(Theme::calloutFont());
    // The view filters the field's events so that focus by the player can grow the sheet.
    m_input->installEventFilter(this);
    m_send = new RoundIconButton(QStringLiteral("paperplane.fill"), tr("Send message"), this);
    m_send->setObjectName(QStringLiteral("whisper_composer_send"));
    PlainToolTip::set(m_send, tr("Send message"));
    // textEdited fires only on the player's edits, so the draft flows one way: field to
    // conversation.
    connect(m_input, &QLineEdit::textEdited, m_conversation, &WhisperConversation::setMessage);
    // Return and the send button both send the conversation's stored draft, not the field's text
    // read directly.
    connect(m_input, &QLineEdit::returnPressed, m_conversation,
            [this] { m_conversation->send(m_conversation->message()); });
    connect(m_send, &QAbstractButton::clicked, m_conversation,
            [this] { m_conversation->send(m_conversation->message()); });
    row->addWidget(m_input, 1);
    row->addWidget(m_send);
    column->addLayout(row);
}

Sheet* WhisperComposerView::present(SheetHost& host, const WhisperTarget& target, WorldState& world,
                                    WhisperConversation::Sender onSend)
{
    auto* view = new WhisperComposerView(target, world, std::move(onSend));
    SheetOptions options;
    options.identifier = kSheetIdentifier;
    // The sheet title starts as the peer name, and refresh keeps it current after a switch.
    options.title = view->conversation().peerName();
    // The sheet opens at medium height; the player focusing the input raises it to large.
    options.heights = SheetHeights::MediumAndLarge;
    options.initialDetent = SheetDetent::Medium;
    return host.present(view, options);
}

void WhisperComposerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_shownOnce limits the close connection and the shown call to the first show; later shows
    // only run the base handler.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Closing the sheet releases the conversation at once, before any composer that
    // replaces it claims its own.
    if (Sheet* sheet = Sheet::containing(this))
        connect(sheet, &Sheet::closed, m_conversation, [this] { m_conversation->deactivateConversation(); });
    m_conversation->shown();
}

bool WhisperComposerView::eventFilter(QObject* watched, QEvent* event)
{
    // The player focusing the field grows the sheet to its large height (the host's own
    // focus on opening does not); losing focus changes nothing.
    if (watched == m_input && event->type() == QEvent::FocusIn && isPlayerFocus(static_cast<QFocusEvent*>(event))) {
        if (Sheet* sheet = Sheet::containing(this))
            sheet->setDetent(SheetDetent::Large);
    }
    // The event is never consumed here; it always carries on to the field.
    return QWidget::eventFilter(watched, event);
}

void WhisperComposerView::refresh()
{
    // Every refresh re-reads the peer name, so title, placeholder and accessible names follow a
    // switched conversation.
    const QString peer = m_conversation->peerName();
    if (Sheet* sheet = Sheet::containing(this))
        sheet->setTitle(peer);
    m_input->setPlaceholderText(tr("Message ") + peer + QStringLiteral("…"));
    m_input->setAccessibleName(tr("Message ") + peer);
    // The send button follows canSend on every refresh.
    m_send->setEnabled(m_conversation->canSend());
    refreshStatus();
    refreshSwitchPill();
    refreshThread();
}

void WhisperComposerView::refreshStatus()
{
    const std::optional<WhisperStatus> status = m_conversation->statusLine();
    // The whole row hides when the conversation has no status line.
    m_statusRow->setVisible(status.has_value());
    if (!status)
        return;
    // A green tone gets the standard green dot; any other tone gets the tertiary text colour.
    const QColor colour = status->tone == WhisperStatus::Tone::green ? StandardColor::green() : Theme::textTertiary();
    static_cast<WhisperDot*>(m_statusDot)->setColour(colour);
    m_status->setText(status->text);
    m_status->setAccessibleName(m_conversation->peerName() + QStringLiteral(": ") + status->text);
}

void WhisperComposerView::refreshSwitchPill()
{
    // The pill is rebuilt on every refresh: the slot is cleared first and stays empty when there
    // is no offer.
    clearLayout(m_pillSlot);
    const std::optional<WhisperSwitchOffer> offer = m_conversation->switchOffer();
    if (!offer)
        return;
    const QString count = QString::number(offer->count);
    SocialChip::Style style;
    style.shape = SocialChip::Shape::filledCapsule;
    style.accent = StandardColor::green();
    style.font = Theme::labelFont();
    style.leadingSymbol = QStringLiteral("bubble.left.fill");
    style.leadingSize = 10;
    style.trailingSymbol = QStringLiteral("chevron.right");
    style.trailingSize = 9;
    style.minimumHeight = 32;
    // For a display name N with a count of 3, the label reads "N · 3 new".
    auto* pill = new SocialChip(offer->displayName + QStringLiteral(" · ") + count + tr(" new"), style, this);
    pill->setObjectName(QStringLiteral("tell_switch_pill"));
    pill->setAccessibleName(tr("New message from ") + offer->displayName + QStringLiteral(", ") + count
                            + tr(" unread. Switch conversation."));
    const QString name = offer->displayName;
    // The name is captured by value, so the click switches to the conversation this pill was built
    // for.
    connect(pill, &QAbstractButton::clicked, m_conversation, [this, name] { m_conversation->switchConversation(name); });
    m_pillSlot->addWidget(pill, 0, Qt::AlignHCenter);
}

void WhisperComposerView::refreshThread()
{
    const QList<TellMessage> thread = m_conversation->thread();
    const bool wasEmpty = m_shownThread.isEmpty();
    // Rebuilding is skipped when something is shown and neither the messages nor the unread anchor
    // changed. An empty thread with a list still present forces the rebuild, so the empty block
    // replaces the list.
    if (m_threadSlot->count() > 0 && thread == m_shownThread && m_conversation->unreadAnchorId() == m_shownAnchor
        && !(thread.isEmpty() && m_threadScroll))
        return;
    m_shownThread = thread;
    m_shownAnchor = m_conversation->unreadAnchorId();
    clearLayout(m_threadSlot);
    // Reset before building, so nothing below scrolls or fills the list that is being deleted.
    m_threadScroll = nullptr;
    if (thread.isEmpty()) {
        // An empty thread shows the hello text and phrase cards instead of a list and chip row.
        m_threadSlot->addWidget(buildEmptyBlock(), 1);
        return;
    }
    m_threadSlot->addWidget(buildThreadList(), 1);
    // The chip row appears only under a non-empty thread.
    m_threadSlot->addWidget(buildChipRow());
    Q_UNUSED(wasEmpty);
    // Runs after every rebuild; scrollToTarget itself decides whether to move.
    scrollToTarget();
}

QWidget* WhisperComposerView::buildThreadList()
{
    m_threadScroll = new QScrollArea(this);
    m_threadScroll->setObjectName(QStringLiteral("whisper_thread"));
    m_threadScroll->setAccessibleName(tr("Conversation with ") + m_conversation->peerName());
    m_threadScroll->setWidgetResizable(true);
    m_threadScroll->setFrameShape(QFrame::NoFrame);
    m_threadScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_threadScroll->viewport()->setAutoFillBackground(false);
    m_threadScroll->verticalScrollBar()->setObjectName(QStringLiteral("whisper_thread_scrollbar"));
    m_threadScroll->verticalScrollBar()->setAccessibleName(tr("Scroll the conversation"));
    auto* list = new QWidget(m_threadScroll);
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The leading stretch pushes a short thread down to the bottom, next to the input.
    column->addStretch(1);
    // threadItems decides where unread dividers and time headings go, and the spacing above each
    // message; this loop only lays them out in that order.
    for (const WhisperThreadItem& item :
         WhisperConversation::threadItems(m_shownThread, m_conversation->unreadAnchorId())) {
        if (item.unreadDivider)
            column->addWidget(makeUnreadDivider(list));
        if (item.timeHeading)
            column->addWidget(makeTimeHeading(item.message.ts, list));
        column->addSpacing(item.spacingAbove);
        column->addWidget(buildMessageRow(item));
    }
    m_threadScroll->setWidget(list);
    return m_threadScroll;
}

QWidget* WhisperComposerView::buildMessageRow(const WhisperThreadItem& item)
{
    return makeMessageRow(item.message, m_conversation->peerName(), m_threadScroll->widget());
}

QWidget* WhisperComposerView::buildChipRow()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("whisper_chip_row"));
    scroll->setAccessibleName(tr("Quick phrases"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget(scroll);
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const ChatPrompt& phrase : WhisperConversation::quickPhrases()) {
        SocialChip::Style style;
        style.accent = StandardColor::green();
        style.font = Theme::labelFont();
        auto* chip = new SocialChip(phrase.text, style, strip);
        chip->setObjectName(QStringLiteral("whisper_chip_") + phrase.key);
        chip->setAccessibleName(tr("Send ") + phrase.text);
        const QString text = phrase.text;
        // A chip sends its phrase at once and leaves the draft in the field untouched.
        connect(chip, &QAbstractButton::clicked, m_conversation, [this, text] { m_conversation->send(text); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    // The strip shows no vertical scroll bar, so its height is fixed to what the chips ask for.
    scroll->setFixedHeight(strip->sizeHint().height());
    return scroll;
}

QWidget* WhisperComposerView::buildEmptyBlock()
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* hello = makePlainLabel(tr("Say hello — ") + m_conversation->peerName() + tr(" will see it instantly."),
                                 Theme::labelFont(), Theme::textSecondary(), block, Qt::AlignLeft | Qt::AlignTop);
    hello->setObjectName(QStringLiteral("whisper_thread_empty"));
    column->addWidget(hello);
    for (const ChatPrompt& phrase : WhisperConversation::quickPhrases()) {
        SocialChip::Style style;
        style.shape = SocialChip::Shape::card;
        style.accent = StandardColor::green();
        style.font = Theme::calloutFont();
        style.leadingSymbol = QStringLiteral("bubble.left.fill");
        style.trailingSymbol = QStringLiteral("paperplane");
        auto* button = new SocialChip(phrase.text, style, block);
        button->setObjectName(QStringLiteral("whisper_chip_") + phrase.key);
        button->setAccessibleName(phrase.text);
        const QString text = phrase.text;
        // Like the chip row, each card sends its phrase directly rather than filling the field.
        connect(button, &QAbstractButton::clicked, m_conversation, [this, text] { m_conversation->send(text); });
        column->addWidget(button);
    }
    column->addStretch(1);
    return block;
}

void WhisperComposerView::scrollToTarget()
{
    // Nothing scrolls unless the conversation asks for it through scrollTarget.
    if (!m_threadScroll || !m_conversation->scrollTarget())
        return;
    // The newest message rests at the bottom edge; the layout settles first.
    const QPointer<QScrollArea> scroll = m_threadScroll;
    const auto toBottom = [scroll] {
        if (!scroll)
            return;
        scroll->widget()->adjustSize();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    };
    // It scrolls once now and again on the next event-loop turn. Using the scroll area as context
    // and the QPointer check make the deferred call do nothing once that area has been replaced.
    toBottom();
    QTimer::singleShot(0, scroll, toBottom);
}

WhisperSheetPresenter::WhisperSheetPresenter(SheetHost& host, WorldState& world, WhisperConversation::Sender onSend,
                                             QObject* parent)
    : QObject(parent)
    , m_host(&host)
    , m_world(&world)
    , m_onSend(std::move(onSend))
{
}

void WhisperSheetPresenter::setTarget(const std::optional<WhisperTarget>& target)
{
    // Any open sheet is dismissed before the new target is stored, so this presenter has at most
    // one composer open.
    if (m_sheet)
        m_sheet->dismiss();
    m_sheet = nullptr;
    m_target = target;
    // An empty target only closes; missing host or world pointers also stop here, with the target
    // still recorded.
    if (!target || !m_host || !m_world)
        return;
    m_sheet = WhisperComposerView::present(*m_host, *target, *m_world, m_onSend);
    // On close, the target is forgotten only if it still has this sheet's id, so a closing sheet
    // for an earlier peer never clears a newer target.
    connect(m_sheet, &Sheet::closed, this, [this, id = target->id] {
        if (m_target && m_target->id == id)
            m_target.reset();
    });
}
