/*
 * Builds and keeps current a sheet that shows a looked-up player's header, the lookup's phase
 * (loading skeleton, reply lines, or an error with Close) and a column of action buttons.
 * buildChrome lays out the fixed frame once. Each refresh function then recomputes its part from
 * the friendinfo rules over input(), and rebuilds only when the result differs from what it last
 * showed. Changes to friends re-run the header and action refreshes, changes to blocked players or
 * guild state re-run the actions, and setSession re-runs all three. Presses go through press into
 * a whisper composer, a mail hand-off, a confirmation or runAction, and dismiss sets m_closing so
 * later presses and actions are ignored.
 */
#include "ui/social/FriendInfoSheet.h"

#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "ui/social/FingerSkeleton.h"
#include "ui/social/FriendAvatar.h"
#include "ui/social/FriendInfoButton.h"
#include "ui/social/SendLines.h"
#include "ui/social/SocialWidgets.h"
#include "ui/social/WhisperComposerView.h"
#include "ui/social/WhisperTarget.h"
#include "world/WorldState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace friendinfo;

namespace {

constexpr int kColumnSpacingPx = 16;
constexpr int kHeaderSpacingPx = 12;
constexpr int kTitleSpacingPx = 2;
constexpr int kLineSpacingPx = 8;
constexpr int kErrorSpacingPx = 12;
constexpr int kActionSpacingPx = 8;
constexpr int kLineSymbolPx = 14;
constexpr int kLineSymbolFramePx = 18;
constexpr int kPreferredWidthPx = 460;
constexpr qreal kScrollHandleOpacity = 0.3;

// The trailing return handles a tint outside the three listed cases and falls back to gold.
QColor tintColour(ActionButton::Tint tint)
{
    switch (tint) {
    case ActionButton::Tint::online: return Theme::online();
    case ActionButton::Tint::gold: return Theme::gold();
    case ActionButton::Tint::danger: return Theme::danger();
    }
    return Theme::gold();
}

// A scroll area as tall as its page, so the fitted sheet grows with the reply and
// scrolls only once it reaches its largest height. It sizes the page itself: as wide as
// the viewport and as tall as the page wants at that width.
class FittedScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // Hinting the page's own size lets the sheet's layout size the scroll area to its content
    // instead of the scroll area's default hint.
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    // Wrapped reply lines need less height at the sheet's real width than their hint says.
    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    // -1 tells the layout there is no height-for-width while no page is set.
    int heightForWidth(int width) const override { return widget() ? widget()->heightForWidth(width) : -1; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The base resize runs first so that fitPage reads the viewport's new width.
        QScrollArea::resizeEvent(event);
        fitPage();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The page grew or shrank: ask the sheet for another height.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            // updateGeometry makes the enclosing layout query sizeHint and heightForWidth again,
            // and fitPage resizes the page to its new wanted height; the event still goes on to
            // the base filter.
            updateGeometry();
            fitPage();
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void fitPage()
    {
        QWidget* page = widget();
        if (!page)
            return;
        const int width = viewport()->width();
        const int wanted = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
        // The page is at least as tall as the viewport, so the trailing stretch in the page column
        // takes any spare room. For example, with a 300 px viewport, a page that wants 180 is
        // resized to 300, and one that wants 520 stays 520 and scrolls the extra 220.
        page->resize(width, std::max(wanted, viewport()->height()));
    }
};

QLabel* leftLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    return makePlainLabel(text, font, colour, parent, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

// buildChrome must run before refreshPhase, because refreshPhase fills m_phaseSlot, which
// buildChrome creates.
FriendInfoSheet::FriendInfoSheet(FingerSession session, WorldState& world, Send onCommand, QWidget* parent,
                                 Scheduler& scheduler)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_world(&world)
    , m_onCommand(std::move(onCommand))
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("friend_info_sheet"));
    buildChrome();
    refreshPhase();
    ::bind(world.friends, this, [this](const QList<Friend>&) {
        refreshHeader();
        refreshActions();
    });
    world.blockedPlayers.observeStored(this, [this](const auto&) { refreshActions(); });
    world.guildState.observeStored(this, [this](const auto&) { refreshActions(); });
}

void FriendInfoSheet::buildChrome()
{
    // The outer column holds the top row (header stretching, Done fixed and top-aligned) and then
    // the scroll area, which takes the remaining height.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kColumnSpacingPx);

    auto* top = new QHBoxLayout;
    top->setSpacing(kHeaderSpacingPx);
    // The header has its own row layout, whose contents refreshHeader replaces wholesale.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("friend_info_header"));
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(kHeaderSpacingPx);
    top->addWidget(m_header, 1);
    auto* done = new FriendInfoButton(tr("Done"), QString(), Theme::gold(), FriendInfoButton::Look::bare, this);
    done->setObjectName(QStringLiteral("friend_info_done"));
    done->setFont(Theme::captionStrongFont());
    done->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Done closes through the same dismiss path as Close and the actions, so m_closing is
    // honoured.
    connect(done, &QAbstractButton::clicked, this, &FriendInfoSheet::dismiss);
    top->addWidget(done, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* scroll = new FittedScrollArea(this);
    scroll->setObjectName(QStringLiteral("friend_info_scroll"));
    scroll->setAccessibleName(tr("Player information"));
    scroll->verticalScrollBar()->setObjectName(QStringLiteral("friend_info_scroll_bar"));
    scroll->verticalScrollBar()->setAccessibleName(tr("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // fitPage always sizes the page to the viewport's width, so only vertical scrolling is needed.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->verticalScrollBar()->setStyleSheet(
        ThemePalette::slimScrollBarStyleSheet(Theme::withOpacity(Theme::textPrimary(), kScrollHandleOpacity)));
    // The page is created without a parent; setWidget makes it the scroll area's child.
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(kColumnSpacingPx);
    m_phaseSlot = new QVBoxLayout;
    m_phaseSlot->setContentsMargins(0, 0, 0, 0);
    pageColumn->addLayout(m_phaseSlot);
    m_actionSlot = new QVBoxLayout;
    m_actionSlot->setContentsMargins(0, 0, 0, 0);
    m_actionSlot->setSpacing(kActionSpacingPx);
    pageColumn->addLayout(m_actionSlot);
    // This stretch keeps the phase and the actions at the top when the page is taller than its
    // content.
    pageColumn->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);
    setMinimumWidth(kPreferredWidthPx);
}

FingerSkeleton* FriendInfoSheet::skeleton() const
{
    return m_skeleton;
}

Input FriendInfoSheet::input() const
{
    // Friends start empty and blocked and guild start unset; they are filled only while the
    // QPointer still points at a live WorldState, so the rules see empty data once the world is
    // gone.
    Input result {m_session, {}, std::nullopt, std::nullopt};
    if (m_world) {
        result.friends = m_world->friends;
        result.blocked = m_world->blockedPlayers;
        result.guild = m_world->guildState;
    }
    return result;
}

void FriendInfoSheet::setSession(const FingerSession& session)
{
    // Each refresh compares against what it last showed, so calling all three rebuilds only the
    // parts that changed.
    m_session = session;
    refreshHeader();
    refreshPhase();
    refreshActions();
}

void FriendInfoSheet::refreshHeader()
{
    const Header now = header(input());
    // m_shownHeader starts empty, so the first call always builds the header.
    if (m_shownHeader == now)
        return;
    m_shownHeader = now;
    // buildChrome gave m_header a QHBoxLayout, and this cast relies on that.
    auto* row = static_cast<QHBoxLayout*>(m_header->layout());
    // Nothing in the header is clickable, so it may go at once.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        // The nested text column is emptied of its labels and stretches first; deleting its item
        // then removes the column itself.
        if (QLayout* texts = item->layout()) {
            while (QLayoutItem* text = texts->takeAt(0)) {
                delete text->widget();
                delete text;
            }
        }
        delete item;
    }
    row->addWidget(new FriendAvatar(now.race, now.online, kAvatarPx, m_header), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(kTitleSpacingPx);
    // Stretches above and below centre the title and subtitle vertically against the avatar.
    texts->addStretch(1);
    texts->addWidget(leftLabel(now.title, Theme::headlineFont(), Theme::textPrimary(), m_header));
    if (!now.subtitle.isEmpty())
        texts->addWidget(leftLabel(now.subtitle, Theme::captionFont(), Theme::textSecondary(), m_header));
    texts->addStretch(1);
    row->addLayout(texts, 1);
    // The spoken name is the title, followed by a comma and the subtitle when there is one.
    m_header->setAccessibleName(now.subtitle.isEmpty() ? now.title : now.title + QStringLiteral(", ") + now.subtitle);
}

void FriendInfoSheet::refreshPhase()
{
    // m_shownPhase starts empty, so the constructor's call always builds the phase.
    if (m_shownPhase == m_session.phase)
        return;
    m_shownPhase = m_session.phase;
    // Unlike the header, this slot can hold a button (Close), so it is cleared with
    // clearLayoutLater rather than deleted in place.
    socialwidgets::clearLayoutLater(m_phaseSlot);
    // The skeleton pointer is reset so that skeleton() returns null in every phase except loading.
    m_skeleton = nullptr;
    switch (m_session.phase.kind) {
    case FingerSession::Phase::Kind::loading:
        m_skeleton = new FingerSkeleton(m_scheduler);
        m_skeleton->setObjectName(QStringLiteral("finger_loading"));
        m_skeleton->setAccessibleName(loadingText());
        m_phaseSlot->addWidget(m_skeleton, 0, Qt::AlignLeft);
        break;
    case FingerSession::Phase::Kind::content:
        m_phaseSlot->addWidget(buildContent());
        break;
    case FingerSession::Phase::Kind::error:
        m_phaseSlot->addWidget(buildError());
        break;
    }
}

QWidget* FriendInfoSheet::buildContent()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("finger_content"));
    // The whole reply is joined with newlines so that assistive tools read it as one text.
    box->setAccessibleName(m_session.phase.lines.join(QLatin1Char('\n')));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kLineSpacingPx);
    for (const QString& line : m_session.phase.lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(kLineSpacingPx);
        // Lines that isOnlineLine accepts are tinted gold and all others tertiary; lineSymbol
        // chooses each line's symbol.
        const QColor tint = isOnlineLine(line) ? Theme::gold() : Theme::textTertiary();
        QLabel* symbol = panelstyle::symbolLabel(lineSymbol(line), kLineSymbolPx, tint, kLineSymbolFramePx, box);
        symbol->setObjectName(QStringLiteral("finger_symbol"));
        symbol->setProperty("symbolName", lineSymbol(line));
        row->addWidget(symbol, 0, Qt::AlignTop);
        row->addWidget(leftLabel(line, Theme::bodyFont(), Theme::textPrimary(), box), 1);
        column->addLayout(row);
    }
    return box;
}

QWidget* FriendInfoSheet::buildError()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kErrorSpacingPx);
    QLabel* text = leftLabel(errorText(), Theme::bodyFont(), Theme::textSecondary(), box);
    text->setObjectName(QStringLiteral("finger_error"));
    column->addWidget(text);
    auto* close = new FriendInfoButton(tr("Close"), QString(), Theme::gold(), FriendInfoButton::Look::bare, box);
    close->setObjectName(QStringLiteral("finger_error_close"));
    close->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Close shares dismiss with Done, so either one ends the sheet.
    connect(close, &QAbstractButton::clicked, this, &FriendInfoSheet::dismiss);
    column->addWidget(close, 0, Qt::AlignLeft);
    return box;
}

void FriendInfoSheet::refreshActions()
{
    const QList<ActionButton> now = actionColumn(input());
    // m_actionsShown makes the first call build even when the computed list is empty and therefore
    // equals the default m_shownActions.
    if (m_actionsShown && now == m_shownActions)
        return;
    m_actionsShown = true;
    m_shownActions = now;
    socialwidgets::clearLayoutLater(m_actionSlot);
    for (const ActionButton& entry : now) {
        // Roster actions get the filled look; message, mail and guild invite get the bare look.
        const auto look = entry.kind == ActionButton::Kind::rosterAction ? FriendInfoButton::Look::filled
                                                                        : FriendInfoButton::Look::bare;
        // The button has no parent here; adding it to m_actionSlot reparents it to the page.
        auto* button = new FriendInfoButton(entry.label, entry.systemImage, tintColour(entry.tint), look);
        button->setObjectName(entry.identifier);
        // entry is captured by value, so a press acts on the button as it was built, even if
        // m_shownActions changes later.
        connect(button, &QAbstractButton::clicked, this, [this, entry] { press(entry); });
        m_actionSlot->addWidget(button);
    }
}

void FriendInfoSheet::press(const ActionButton& button)
{
    // Once dismiss has started closing the sheet, presses are ignored.
    if (m_closing)
        return;
    // The friend is looked up by the session's name. With no world the list is empty, so message
    // does nothing and mail only dismisses.
    const std::optional<Friend> entry = friendEntry(m_session.name, m_world ? m_world->friends.get() : QList<Friend>());
    switch (button.kind) {
    case ActionButton::Kind::message:
        if (entry)
            openConversation(entry->name);
        break;
    case ActionButton::Kind::mail:
        // The social hub switches to its mail and the panel takes the name; nothing is sent.
        if (entry && m_world)
            m_world->pendingMailRecipient = entry->name;
        dismiss();
        break;
    case ActionButton::Kind::guildInvite:
    case ActionButton::Kind::rosterAction:
        // A guild invite or roster button with no attached action does nothing.
        if (!button.action)
            break;
        // An action with a confirmation title waits for the dialog; all others run immediately.
        if (button.action->confirmTitle)
            confirm(*button.action);
        else
            runAction(*button.action);
        break;
    }
}

void FriendInfoSheet::runAction(const FriendAction& action)
{
    if (m_closing)
        return;
    // Everything used after the send is copied into locals or held by QPointer, and self is
    // checked before dismiss, so no member is touched if the sheet is destroyed during sendLines.
    const QPointer<FriendInfoSheet> self(this);
    const Send send = m_onCommand;
    const QPointer<WorldState> world = m_world;
    const QString name = m_session.name;
    sendLines(send, runCommands(action), world);
    // A request-sent social moment is queued only for actions that announcesRequest accepts, and
    // only while the world exists.
    if (announcesRequest(action) && world)
        world->enqueueSocialMoment(SocialMomentEvent::Kind::requestSent, name);
    if (self)
        dismiss();
}

void FriendInfoSheet::confirm(const FriendAction& action)
{
    SheetHost* host = socialwidgets::sheetHostAbove(this);
    // Without a sheet host above the sheet, the confirmation cannot open and the action is
    // dropped.
    if (!host)
        return;
    const ConfirmationRequest request = socialwidgets::rosterConfirmation(action, QStringLiteral("friend_info_confirm"));
    ConfirmationDialog::ask(*host, request, this, [this, action](bool confirmed) {
        // The action runs only after a yes; runAction's own m_closing check stops it if the sheet
        // began closing while the dialog was open.
        if (confirmed)
            runAction(action);
    });
}

void FriendInfoSheet::openConversation(const QString& name)
{
    // The presenter is created on the first message, kept in m_whisper and reused for later
    // messages; without a host or a world nothing opens.
    if (!m_whisper) {
        SheetHost* host = socialwidgets::sheetHostAbove(this);
        if (!host || !m_world)
            return;
        m_whisper = new WhisperSheetPresenter(*host, *m_world, m_onCommand, this);
    }
    // The composer opens over this sheet, which stays.
    m_whisper->setTarget(WhisperTarget::forName(name));
}

void FriendInfoSheet::dismiss()
{
    if (m_closing)
        return;
    // m_closing is set only when a containing Sheet exists, so outside one this does nothing and
    // presses stay live.
    if (Sheet* sheet = Sheet::containing(this)) {
        m_closing = true;
        sheet->dismiss();
    }
}
