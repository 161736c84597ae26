/*
 * Builds the mail panel: a stacked layout that switches between an empty-state page and a scrolled
 * list of MailRow widgets, above a compose bar with a To field, name suggestions, a note field and
 * a send button. MailVisit holds the visit's state (new marks, pending recipient, delete gate) and
 * shares the panel's send function. The panel redraws when the world's mailbox changes, and it
 * refreshes suggestions when friends, room players, recent contacts or blocked players change. A
 * deletion runs requestDelete, then a confirmation dialog, then the visit's confirm or cancel.
 */
#include "ui/social/MailPanel.h"

#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/FittedPlaceholder.h"
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/NameSuggest.h"
#include "ui/kit/NameSuggestRow.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "ui/social/MailRow.h"
#include "ui/social/MailRules.h"
#include "ui/social/MailVisit.h"
#include "ui/social/SocialWidgets.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kListInsetH = 16;
constexpr int kListInsetV = 8;
constexpr int kListSpacing = 8;
constexpr int kHeaderTopPx = 12;
constexpr int kEmptySpacing = 12;
constexpr int kEmptySideInset = 24;
constexpr int kEmptySymbolPx = 44;
constexpr int kBarSpacing = 4;
constexpr int kBarInsetH = 16;
constexpr int kBarInsetV = 8;
constexpr int kFieldSpacing = 8;
constexpr int kToWidthPx = 90;
const QString kSendSymbol = QStringLiteral("paperplane.fill");
constexpr int kSendSymbolPx = 20;

// A short rail gives the empty state less height than its symbol and words need: the
// symbol gives way first, then the words scroll, rather than being squeezed under the
// note bar.
class SymbolGivesWay final : public QObject {
public:
    // Parented to the scroll area, so it dies with it; it only watches the viewport's resizes.
    SymbolGivesWay(QScrollArea* scroll, QWidget* symbol)
        : QObject(scroll)
        , m_scroll(scroll)
        , m_symbol(symbol)
    {
        scroll->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
            fit();
        // Returns false, so the resize still reaches the viewport.
        return false;
    }

private:
    void fit()
    {
        const QWidget* page = m_scroll->widget();
        if (!page || !page->layout())
            return;
        const QWidget* viewport = m_scroll->viewport();
        // The height the page needs at the viewport's current width; a negative value means the
        // layout has no height-for-width, so the size hint is used instead.
        int needed = page->layout()->totalHeightForWidth(viewport->width());
        if (needed < 0)
            needed = page->layout()->totalSizeHint().height();
        // While the symbol is hidden the layout leaves it out, so its height and the column
        // spacing are added back. Otherwise showing it could overflow and flip it off again.
        // Example: the page needs 200 without it and the symbol is 44, so 200 + 44 + 12 = 256; a
        // 240 px viewport keeps it hidden.
        if (m_symbol->isHidden())
            needed += m_symbol->sizeHint().height() + kEmptySpacing;
        const bool fits = needed <= viewport->height();
        // Visibility changes only when the answer differs from the current state.
        if (m_symbol->isHidden() == fits)
            m_symbol->setVisible(fits);
    }

    QScrollArea* m_scroll;
    QWidget* m_symbol;
};

// A scroll area holding a page whose symbol, title and text group is centred vertically by the
// stretches above and below it.
QWidget* emptyState(QWidget* parent)
{
    auto* scroll = socialwidgets::listScrollArea(QStringLiteral("mail_empty_page"), mailrules::emptyTitle(), parent);
    scroll->verticalScrollBar()->setObjectName(QStringLiteral("mail_empty_scroll_bar"));
    auto* page = new QWidget;
    panelstyle::fillBackground(page, Theme::background());
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, kEmptySpacing, 0, kEmptySpacing);
    outer->addStretch(1);
    auto* group = new QWidget(page);
    group->setObjectName(QStringLiteral("mail_empty_state"));
    group->setAccessibleName(mailrules::emptyTitle());
    auto* column = new QVBoxLayout(group);
    column->setSpacing(kEmptySpacing);
    column->setContentsMargins(kEmptySideInset, 0, kEmptySideInset, 0);
    QLabel* symbol = panelstyle::symbolLabel(QStringLiteral("envelope"), kEmptySymbolPx, Theme::textTertiary(), 0, group);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    QLabel* title = makePlainLabel(mailrules::emptyTitle(), Theme::headlineFont(), Theme::textPrimary(), group);
    title->setObjectName(QStringLiteral("mail_empty_title"));
    column->addWidget(title);
    QLabel* text = makePlainLabel(mailrules::emptyText(), Theme::bodyFont(), Theme::textSecondary(), group);
    text->setObjectName(QStringLiteral("mail_empty_text"));
    column->addWidget(text);
    outer->addWidget(group);
    outer->addStretch(1);
    scroll->setWidget(page);
    // Owned by the scroll area through its QObject parent.
    new SymbolGivesWay(scroll, symbol);
    return scroll;
}

// A line edit whose accessible name is its placeholder, with a rounded frame that turns gold on
// focus.
QLineEdit* composeField(const QString& identifier, const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(identifier);
    field->setAccessibleName(placeholder);
    field->setPlaceholderText(placeholder);
    field->setFont(Theme::bodyFont());
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
                                        " padding: 6px 8px; color: %3; }"
                                        "QLineEdit:focus { border-color: %4; }")
                             .arg(Theme::surfaceRaised().name(), Theme::hairline().name(QColor::HexArgb),
                                  Theme::textPrimary().name(), Theme::gold().name()));
    return field;
}

} // namespace

// No sheet host yet; sheetHost() looks one up on first need. The delete gate runs on the
// application-wide TimerScheduler.
MailPanel::MailPanel(WorldState& world, Send send, QWidget* parent)
    : MailPanel(world, std::move(send), nullptr, TimerScheduler::instance(), parent)
{
}

MailPanel::MailPanel(WorldState& world, Send send, SheetHost* sheets, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_send(std::move(send))
    , m_sheets(sheets)
    , m_scheduler(scheduler)
{
    socialwidgets::preparePanel(this, QStringLiteral("mail_panel"), tr("Mail"));
    m_visit = new MailVisit(world, m_send, scheduler, this);
    connect(m_visit, &MailVisit::deleteInFlightChanged, this, &MailPanel::refreshDeleteButtons);
    // m_confirmation is a QPointer, so it is null once the dialog is gone. If the note chosen for
    // deletion disappears, an open dialog is finished as cancelled.
    connect(m_visit, &MailVisit::chosenNoteGone, this, [this] {
        if (m_confirmation)
            m_confirmation->finish(false);
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* pages = new QWidget(this);
    m_pages = new QStackedLayout(pages);
    // Page 0 is the empty state and page 1 is the list; redraw picks pages by these indexes.
    m_pages->addWidget(emptyState(pages));
    m_scroll = socialwidgets::listScrollArea(QStringLiteral("mail_list"), tr("Mail"), pages);
    m_pages->addWidget(m_scroll);
    column->addWidget(pages, 1);
    column->addWidget(buildComposeBar());

    world.mailbox.observeStored(this, [this](const auto&) { redraw(); });
    // Taken only while the panel is on screen; otherwise showEvent takes it on the next visit.
    world.pendingMailRecipient.observeStored(this, [this](const auto&) {
        if (isVisible())
            takePendingRecipient();
    });
    world.friends.observeStored(this, [this](const auto&) { refreshSuggestions(); });
    world.otherPlayers.observeStored(this, [this](const auto&) { refreshSuggestions(); });
    world.recentlyMet.observeStored(this, [this](const auto&) { refreshSuggestions(); });
    world.blockedPlayers.observeStored(this, [this](const auto&) { refreshSuggestions(); });
    // Focus is followed application-wide, because the suggestion chips must stay while focus moves
    // from the To field into them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
    redraw();
}

QWidget* MailPanel::buildComposeBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("mail_compose_bar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#mail_compose_bar { background: %1; border-top: 1px solid %2; }")
                           .arg(Theme::surface().name(), Theme::hairline().name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBarSpacing);
    // The suggestion row sits above the fields, in the same bar.
    m_suggestions = new NameSuggestRow(QStringLiteral("mail_to"), bar, m_scheduler);
    connect(m_suggestions, &NameSuggestRow::pickRequested, this, &MailPanel::pickSuggestion);
    column->addWidget(m_suggestions);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(kBarInsetH, kBarInsetV, kBarInsetH, kBarInsetV);
    row->setSpacing(kFieldSpacing);
    m_to = composeField(QStringLiteral("mail_compose_to"), tr("To"), bar);
    m_to->setFixedWidth(kToWidthPx);
    connect(m_to, &QLineEdit::textChanged, this, [this] {
        refreshComposeBar();
        refreshSuggestions();
    });
    row->addWidget(m_to);
    m_note = composeField(QStringLiteral("mail_compose_body"), mailrules::notePlaceholder(), bar);
    // A narrow rail leaves the field less room than the placeholder's words: shorter
    // words, never a cut one. Its name keeps the whole phrase.
    FittedPlaceholder::attach(m_note, {mailrules::notePlaceholder(), mailrules::shortNotePlaceholder()});
    connect(m_note, &QLineEdit::textChanged, this, &MailPanel::refreshComposeBar);
    connect(m_note, &QLineEdit::returnPressed, this, &MailPanel::sendMail);
    row->addWidget(m_note, 1);
    m_sendButton = socialwidgets::iconButton(kSendSymbol, Theme::textTertiary(), QStringLiteral("mail_compose_send"),
                                             tr("Send mail"), kSendSymbolPx, bar);
    connect(m_sendButton, &QToolButton::clicked, this, &MailPanel::sendMail);
    row->addWidget(m_sendButton);
    column->addLayout(row);
    // Sets the starting state, so Send starts disabled until both fields allow sending.
    refreshComposeBar();
    return bar;
}

void MailPanel::redraw()
{
    // m_world is a QPointer: once the world is gone, nothing is drawn.
    if (!m_world)
        return;
    // The list is emptied before the old rows are deleted, so refreshDeleteButtons never reaches a
    // row that is going away.
    m_rows.clear();
    if (m_world->mailbox->isEmpty()) {
        // An empty mailbox drops the old list (deleted later, as below) and shows the empty page.
        if (QWidget* old = m_scroll->takeWidget())
            old->deleteLater();
        m_pages->setCurrentIndex(0);
        return;
    }
    auto* content = new QWidget;
    panelstyle::fillBackground(content, Theme::background());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kListInsetH, kListInsetV, kListInsetH, kListInsetV);
    column->setSpacing(kListSpacing);
    fillList(column);
    column->addStretch(1);
    // A row's own click may have led here: the old rows go after the event returns.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(content);
    m_pages->setCurrentIndex(1);
    // New rows take the current delete gate: disabled if a deletion is still under way.
    refreshDeleteButtons();
}

void MailPanel::fillList(QVBoxLayout* column)
{
    const QList<MailMessage>& mailbox = m_world->mailbox;
    // The layout puts kListSpacing after this spacer, so the header lands 4 + 8 = 12 px below the
    // top inset.
    column->addSpacing(kHeaderTopPx - kListSpacing);
    auto* header = new MUDSectionHeader(mailrules::header(mailbox.size()));
    header->setObjectName(QStringLiteral("mail_header"));
    column->addWidget(header);
    // A single "now" for all rows, so their relative times agree.
    const double now = paneltext::unixSeconds(m_scheduler.clock());
    for (qsizetype i = 0; i < mailbox.size(); ++i) {
        const MailMessage& message = mailbox.at(i);
        // Rows are numbered from 1, in mailbox order. The lambdas capture the number, and reply
        // and requestDelete check it against the mailbox again.
        const qsizetype number = i + 1;
        auto* row = new MailRow(message, number, m_visit->isNew(message), paneltext::relativeTimeAgo(message.ts, now));
        connect(row, &MailRow::replyRequested, this, [this, number] { reply(number); });
        connect(row, &MailRow::deleteRequested, this, [this, number] { requestDelete(number); });
        m_rows << row;
        column->addWidget(row);
    }
}

void MailPanel::refreshDeleteButtons()
{
    // Every delete button is off while one deletion is under way.
    const bool enabled = !m_visit->isDeleteInFlight();
    for (MailRow* row : std::as_const(m_rows))
        row->setDeleteEnabled(enabled);
}

void MailPanel::refreshComposeBar()
{
    // A screen reader names the note field with its recipient: the player hears whom a
    // reply goes to on arriving in it.
    const QString noteName = mailrules::noteFieldName(m_to->text());
    // Set only on a change, so focus and typing do not trigger needless accessibility updates.
    if (m_note->accessibleName() != noteName)
        m_note->setAccessibleName(noteName);
    const bool ready = mailrules::canSend(m_to->text(), m_note->text());
    m_sendButton->setEnabled(ready);
    const QColor tint = ready ? Theme::gold() : Theme::textTertiary();
    // The icon is re-rendered at the button's pixel ratio, gold when sending is possible and
    // tertiary when it is not.
    m_sendButton->setIcon(socialwidgets::fixedIcon(kSendSymbol, kSendSymbolPx, tint, m_sendButton->devicePixelRatioF()));
}

void MailPanel::refreshSuggestions()
{
    // No focus in the To field or its chips means an empty list, which leaves no chips to show.
    if (!m_world || !m_toFocused) {
        m_suggestions->setCandidates({});
        return;
    }
    // The player's own character is excluded from the suggestions.
    QSet<QString> ownName;
    if (const auto& identity = m_world->socialIdentity.get())
        ownName.insert(identity->character);
    // Sources go in the order friends, room players, recently met; blocked players are excluded.
    m_suggestions->setCandidates(NameSuggest::candidates(
        m_to->text(),
        {NameSuggest::fromFriends(m_world->friends), NameSuggest::fromRoomPlayers(m_world->otherPlayers),
         NameSuggest::fromRecentlyMet(m_world->recentlyMet)},
        ownName, m_world->blockedPlayers));
}

void MailPanel::sendMail()
{
    const std::optional<QString> command = mailrules::sendCommand(m_to->text(), m_note->text());
    // When mailrules refuses the pair, nothing is sent and both fields stay as they are.
    if (!command)
        return;
    // m_send may be empty; the note is still cleared.
    if (m_send)
        m_send(*command);
    // The To field keeps its name, so several notes can go to one player in a row.
    m_note->clear();
    m_note->clearFocus();
}

void MailPanel::reply(qsizetype number)
{
    // The number is 1-based; anything outside 1 to the mailbox's size is ignored.
    if (!m_world || number < 1 || number > m_world->mailbox->size())
        return;
    // The sender exactly as received; sending takes its first word.
    m_to->setText(m_world->mailbox->at(number - 1).from);
    focusNote();
}

void MailPanel::requestDelete(qsizetype number)
{
    // A second deletion is refused while one is under way, and so is a number the visit rejects.
    if (m_visit->isDeleteInFlight() || !m_visit->requestDelete(number))
        return;
    SheetHost* host = sheetHost();
    // Without a host there is no dialog, so the visit's chosen note is released at once.
    if (!host) {
        m_visit->cancelDelete();
        return;
    }
    ConfirmationRequest request;
    request.identifier = QStringLiteral("mail_delete_dialog");
    request.title = m_visit->deleteTitle();
    request.message = mailrules::deleteMessage();
    request.confirmLabel = tr("Delete");
    request.cancelLabel = tr("Cancel");
    request.destructive = true;
    // The dialog's answer goes straight to the visit, which confirms or cancels the chosen note.
    m_confirmation = ConfirmationDialog::ask(*host, request, this, [this](bool confirmed) {
        if (confirmed)
            m_visit->confirmDelete();
        else
            m_visit->cancelDelete();
    });
}

void MailPanel::pickSuggestion(const QString& name)
{
    m_to->setText(name);
    focusNote();
    // Passing the note field marks the To field as unfocused, so the chips clear right after the
    // pick.
    followFocus(m_note);
}

void MailPanel::takePendingRecipient()
{
    // The visit hands the pending name over; when there is none, the fields stay untouched.
    if (const std::optional<QString> name = m_visit->takePendingRecipient()) {
        m_to->setText(*name);
        focusNote();
    }
}

void MailPanel::focusNote()
{
    m_note->setFocus(Qt::OtherFocusReason);
}

SheetHost* MailPanel::sheetHost()
{
    // Looked up on first need and kept; the QPointer empties if the host is destroyed, and the
    // next call looks one up again.
    if (!m_sheets)
        m_sheets = socialwidgets::sheetHostAbove(this);
    return m_sheets;
}

void MailPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar is no new visit.
    if (event->spontaneous())
        return;
    // The order is: open the visit, draw its list, then take any recipient waiting for this visit.
    m_visit->open();
    redraw();
    takePendingRecipient();
}

void MailPanel::followFocus(QWidget* now)
{
    // A click on a chip takes the focus from the field; the chips stay for that click.
    const bool focused = now && (now == m_to || m_suggestions->isAncestorOf(now));
    // Suggestions are recomputed only when the focus state really changes.
    if (focused == m_toFocused)
        return;
    m_toFocused = focused;
    refreshSuggestions();
}
