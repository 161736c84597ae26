/*
 * Builds the Friends panel's widgets and keeps them in step with the world model. The constructor
 * stacks an empty-state page and a scrolling list page above the add-friend bar. It then
 * subscribes to the roster, threads, unread counts, recently-met and block lists so that any
 * change to them calls redraw. redraw takes a PanelInput snapshot, lets friendspanel::body pick
 * the page, and rebuilds that page's content from scratch, with fillList walking the sections
 * mainListBlocks chooses. Focus on the add field is tracked through the event filter and shapes
 * both the layout and the name suggestions, and every command the rows produce leaves through
 * sendAll.
 */
#include "ui/social/FriendsPanel.h"

#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/NameSuggest.h"
#include "ui/kit/NameSuggestRow.h"
#include "ui/kit/PanelGroup.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/BlockConfirmation.h"
#include "ui/social/FriendRows.h"
#include "ui/social/ReportPlayerSheet.h"
#include "ui/social/SendLines.h"
#include "ui/social/SocialTip.h"
#include "ui/social/SocialWidgets.h"
#include "ui/social/WhisperComposerView.h"
#include "ui/social/WhisperTarget.h"
#include "world/WorldState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace friendspanel;

namespace {

// Layout measures in pixels: list page insets and row spacing, the gap above each section header,
// the empty-state spacing and side inset, the extra top gap of the compact empty state, and the
// add bar's inset, send button side and icon sizes.
constexpr int kListInsetH = 16;
constexpr int kListInsetV = 8;
constexpr int kListSpacing = 8;
constexpr int kHeaderTopPx = 12;
constexpr int kEmptySpacing = 12;
constexpr int kEmptySideInset = 24;
constexpr int kCompactTopPx = 24;
constexpr int kBarInsetPx = 12;
constexpr int kSendSidePx = 44;
constexpr int kSymbolPx = 20;
constexpr int kEmptySymbolPx = 44;
// The roster request sent on first show; FriendsPanelRules holds its own copy of the same text for
// the commands it builds.
const QString kFriendList = QStringLiteral("friend list");

// Returns a new group each call because redraw throws away the previous page's widgets; parent may
// be null when the caller's layout adopts the group.
QWidget* emptyGroup(QWidget* parent)
{
    auto* group = new QWidget(parent);
    group->setObjectName(QStringLiteral("friends_empty_state"));
    group->setAccessibleName(QObject::tr("No friends yet"));
    auto* column = new QVBoxLayout(group);
    column->setSpacing(kEmptySpacing);
    column->setContentsMargins(kEmptySideInset, 0, kEmptySideInset, 0);
    auto* symbol = new QLabel(group);
    symbol->setPixmap(SymbolIcon::pixmap(QStringLiteral("flame.fill"), {kEmptySymbolPx, kEmptySymbolPx},
                                         Theme::gold()));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    column->addWidget(makePlainLabel(QObject::tr("No friends yet"), Theme::titleFont(), Theme::textPrimary(), group));
    column->addWidget(makePlainLabel(QObject::tr("Adventures are better together — invite someone to join you."),
                                     Theme::bodyFont(), Theme::textSecondary(), group));
    return group;
}

void addHeader(QVBoxLayout* column, const QString& title)
{
    // The column's own spacing is subtracted so the gap above a header comes to kHeaderTopPx in
    // total: 12 - 8 leaves a 4 pixel spacer on top of the 8 pixels the layout already puts between
    // items.
    column->addSpacing(kHeaderTopPx - kListSpacing);
    column->addWidget(new MUDSectionHeader(title));
}

} // namespace

// Order matters here: the opener, the pages and the add bar all exist before the subscriptions at
// the end, since a publish can reach redraw, which uses m_pages, m_emptyPage, m_scroll, m_addField
// and m_addSend.
FriendsPanel::FriendsPanel(WorldState& world, Send send, SheetHost* sheets, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_send(std::move(send))
    , m_sheets(sheets)
    , m_clock(clock)
{
    socialwidgets::preparePanel(this, QStringLiteral("friends_panel"), tr("Friends"));
    // The default opener does nothing once the sheet host or the world is gone, since both are
    // held as QPointer and read as null then.
    m_openConversation = [this](const QString& name) {
        if (m_sheets && m_world)
            WhisperComposerView::present(*m_sheets, WhisperTarget::forName(name), *m_world, m_send);
    };
    m_showTip = [](const QString& text) { SocialTip::shared().show(text); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* pages = new QWidget(this);
    // Page 0 is the scrolling empty state and page 1 the list; redraw switches by these indices,
    // so the two addWidget calls below must keep their order.
    m_pages = new QStackedLayout(pages);
    // A short rail scrolls the empty state instead of squeezing its text.
    auto* emptyScroll = socialwidgets::listScrollArea(QStringLiteral("friends_empty_page"), tr("Friends"), pages);
    emptyScroll->verticalScrollBar()->setObjectName(QStringLiteral("friends_empty_scroll_bar"));
    auto* emptyPage = new QWidget;
    panelstyle::fillBackground(emptyPage, Theme::background());
    // m_emptyPage is the layout that redraw empties and refills; the page widget under it lives as
    // long as the panel.
    m_emptyPage = new QVBoxLayout(emptyPage);
    m_emptyPage->setSpacing(kEmptySpacing);
    emptyScroll->setWidget(emptyPage);
    m_pages->addWidget(emptyScroll);
    m_scroll = socialwidgets::listScrollArea(QStringLiteral("friends_list"), tr("Friends"), pages);
    m_pages->addWidget(m_scroll);
    // Stretch factor 1 gives all spare height to the pages, leaving the add bar at its natural
    // height below them.
    column->addWidget(pages, 1);
    column->addWidget(buildAddBar());

    ::bind(world.friends, this, [this](const QList<Friend>&) { redraw(); });
    world.tellThreads.observeStored(this, [this](const auto&) { redraw(); });
    world.tellUnread.observeStored(this, [this](const auto&) { redraw(); });
    world.recentlyMet.observeStored(this, [this](const auto&) { redraw(); });
    world.blockedPlayers.observeStored(this, [this](const auto&) { redraw(); });
    world.otherPlayers.observeStored(this, [this](const auto&) { refreshAddBar(); });
}

// Lays out the bar as a column: suggestion chips on top, then a row holding the text field and the
// send button. The return key and the button both end in submitAddFriend, and every edit re-runs
// refreshAddBar so the button's state and the suggestions follow the text.
QWidget* FriendsPanel::buildAddBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("friends_add_bar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#friends_add_bar { background: %1; border-top: 1px solid %2; }")
                           .arg(Theme::surface().name(QColor::HexArgb), Theme::hairline().name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(bar);
    // A little air between the divider and the name chips when they show.
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(4);
    m_suggestions = new NameSuggestRow(QStringLiteral("friends"), bar);
    connect(m_suggestions, &NameSuggestRow::pickRequested, this, &FriendsPanel::pickSuggestion);
    column->addWidget(m_suggestions);
    auto* row = new QHBoxLayout;
    // The left inset is 4 pixels wider than the right, 16 against 12, and top and bottom get half
    // the inset, 6 pixels each.
    row->setContentsMargins(kBarInsetPx + 4, kBarInsetPx / 2, kBarInsetPx, kBarInsetPx / 2);
    m_addField = new QLineEdit(bar);
    m_addField->setObjectName(QStringLiteral("friends_add_input"));
    m_addField->setAccessibleName(tr("Add a friend by name"));
    m_addField->setPlaceholderText(tr("Add a friend by name…"));
    m_addField->setFont(Theme::bodyFont());
    m_addField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                                  .arg(Theme::textPrimary().name(QColor::HexArgb)));
    // Focus events on the field are filtered here so eventFilter can redraw when the field gains
    // or loses focus.
    m_addField->installEventFilter(this);
    connect(m_addField, &QLineEdit::textChanged, this, &FriendsPanel::refreshAddBar);
    connect(m_addField, &QLineEdit::returnPressed, this, &FriendsPanel::submitAddFriend);
    row->addWidget(m_addField, 1);
    m_addSend = new QToolButton(bar);
    m_addSend->setObjectName(QStringLiteral("friends_add_send"));
    m_addSend->setAccessibleName(tr("Add friend"));
    PlainToolTip::set(m_addSend, tr("Add friend"));
    m_addSend->setAutoRaise(true);
    m_addSend->setFixedSize(kSendSidePx, kSendSidePx);
    m_addSend->setIconSize({kSymbolPx, kSymbolPx});
    m_addSend->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
    connect(m_addSend, &QToolButton::clicked, this, &FriendsPanel::submitAddFriend);
    row->addWidget(m_addSend);
    column->addLayout(row);
    return bar;
}

// Snapshots what the body and section rules need. Without a world, PanelInput comes back
// untouched, as default-constructed.
PanelInput FriendsPanel::input() const
{
    PanelInput result;
    if (!m_world)
        return result;
    result.friends = m_world->friends;
    // hasThreads looks at the stored threads, while hasConversations asks for the conversation
    // list the Messages section draws; body reads the first and mainListBlocks the second.
    result.hasThreads = !m_world->tellThreads->isEmpty();
    result.hasConversations = !m_world->tellConversations().isEmpty();
    result.hasRecentlyMet = !m_world->recentlyMet->isEmpty();
    result.addFocused = m_addFocused;
    return result;
}

// Rebuilds the visible page on every call instead of patching rows. The empty page is refilled
// between two stretches so the group sits centred vertically. The list page gets a brand new
// content widget swapped into the scroll area, and the old one is freed with deleteLater once
// control returns to the event loop.
void FriendsPanel::redraw()
{
    const PanelInput now = input();
    m_body = friendspanel::body(now);
    socialwidgets::clearLayoutLater(m_emptyPage);
    if (m_body == Body::emptyPage) {
        m_emptyPage->addStretch(1);
        m_emptyPage->addWidget(emptyGroup(m_emptyPage->parentWidget()));
        m_emptyPage->addStretch(1);
        m_pages->setCurrentIndex(0);
    } else {
        auto* content = new QWidget;
        panelstyle::fillBackground(content, Theme::background());
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(kListInsetH, kListInsetV, kListInsetH, kListInsetV);
        column->setSpacing(kListSpacing);
        // Compact form: the empty state pushed down by kCompactTopPx, then a header gap and the
        // Recently Met card.
        if (m_body == Body::emptyWithRecentlyMet) {
            column->addSpacing(kCompactTopPx);
            column->addWidget(emptyGroup(content));
            column->addSpacing(kHeaderTopPx);
            addRecentlyMet(column);
        } else {
            fillList(column, now);
        }
        // A trailing stretch keeps a short list pinned to the top of the scroll area.
        column->addStretch(1);
        if (QWidget* old = m_scroll->takeWidget())
            old->deleteLater();
        m_scroll->setWidget(content);
        m_pages->setCurrentIndex(1);
    }
    // The bar is refreshed on every redraw because focus and roster changes both alter the
    // suggestions and their excluded names.
    refreshAddBar();
}

// Walks the sections in the order mainListBlocks gives. The roster is split once here, and every
// section reuses that split.
void FriendsPanel::fillList(QVBoxLayout* column, const PanelInput& now)
{
    const Rosters split = rosters(now.friends);
    for (const Block block : mainListBlocks(now)) {
        switch (block) {
        case Block::messages:
            addHeader(column, tr("Messages"));
            addThreadRows(column);
            break;
        case Block::emptyState:
            column->addSpacing(kHeaderTopPx);
            // Created without a parent; adding it to the column reparents it to the content
            // widget.
            column->addWidget(emptyGroup(nullptr));
            break;
        case Block::requests:
            addHeader(column, tr("Requests"));
            addFriendRows(column, split.incoming);
            break;
        case Block::online:
            addHeader(column, onlineTitle(split.online.size()));
            // The Online section is added for any non-empty roster, so when nobody is online it
            // shows this note under a zero-count header, and addFriendRows then adds no card.
            if (split.online.isEmpty())
                column->addWidget(makePlainLabel(tr("No friends online right now."), Theme::captionFont(),
                                                 Theme::textTertiary(), nullptr, Qt::AlignLeft | Qt::AlignVCenter));
            addFriendRows(column, split.online);
            break;
        case Block::offline:
            addHeader(column, offlineTitle(split.offline.size()));
            addFriendRows(column, split.offline);
            break;
        case Block::sent:
            addHeader(column, tr("Sent"));
            addFriendRows(column, split.outgoing);
            break;
        case Block::recentlyMet:
            addRecentlyMet(column);
            break;
        }
    }
}

void FriendsPanel::addThreadRows(QVBoxLayout* column)
{
    auto* group = new PanelGroup;
    for (const TellConversation& conversation : m_world->tellConversations()) {
        auto* row = new ThreadRow(conversation, paneltext::unixSeconds(m_clock));
        // The captured display name is what the conversation opener receives for this thread.
        connect(row, &ThreadRow::tapped, this, [this, name = conversation.displayName] {
            if (m_openConversation)
                m_openConversation(name);
        });
        group->addRow(row);
    }
    column->addWidget(group);
}

void FriendsPanel::addFriendRows(QVBoxLayout* column, const QList<Friend>& friends)
{
    // An empty list gets no card at all rather than an empty rounded box.
    if (friends.isEmpty())
        return;
    // Each section's rows sit on one rounded card, as the other panels' lists do.
    auto* group = new PanelGroup;
    for (const Friend& entry : friends) {
        auto* row = new FriendRow(entry);
        // A tap asks for player info. A row's own command arrives as a prefix, which friendCommand
        // joins to the name and follows with a friend list request.
        connect(row, &FriendRow::tapped, this, [this, name = entry.name] { sendAll({fingerCommand(name)}); });
        connect(row, &FriendRow::requestCommand, this,
                [this, name = entry.name](const QString& prefix) { sendAll(friendCommand(prefix, name)); });
        connect(row, &FriendRow::menuRequested, this,
                [this, entry](const QPoint& at) { showMenu(entry, at); });
        group->addRow(row);
    }
    column->addWidget(group);
}

void FriendsPanel::addRecentlyMet(QVBoxLayout* column)
{
    // Hidden while the add field has focus, as mainListBlocks also drops this section then;
    // nothing is drawn without a world or with an empty list.
    if (!m_world || m_world->recentlyMet->isEmpty() || m_addFocused)
        return;
    addHeader(column, tr("Recently Met"));
    auto* group = new PanelGroup;
    const double now = paneltext::unixSeconds(m_clock);
    for (const RecentlyMetEntry& entry : m_world->recentlyMet.get()) {
        // Each row's add state is worked out at draw time from the roster and block list and
        // captured into its befriend handler, so befriend acts on the state the row showed.
        const FriendAddState state = friendrules::resolve(entry.name, m_world->friends, m_world->blockedPlayers);
        auto* row = new RecentlyMetRow(entry, state, now);
        connect(row, &RecentlyMetRow::befriendRequested, this,
                [this, name = entry.name, state] { befriend(name, state); });
        connect(row, &RecentlyMetRow::infoRequested, this,
                [this, name = entry.name] { sendAll({fingerCommand(name)}); });
        group->addRow(row);
    }
    column->addWidget(group);
}

void FriendsPanel::refreshAddBar()
{
    // The button is enabled and tinted gold only when typedFriendName leaves a name to send;
    // submitAddFriend applies the same test before sending.
    const bool hasName = !typedFriendName(m_addField->text()).isEmpty();
    m_addSend->setEnabled(hasName);
    m_addSend->setIcon(SymbolIcon::icon(QStringLiteral("person.badge.plus"),
                                        hasName ? Theme::gold() : Theme::textTertiary()));
    // Suggestions show only while the field has focus; otherwise the row is emptied.
    if (!m_world || !m_addFocused) {
        m_suggestions->setCandidates({});
        return;
    }
    // Every roster name, whatever its state, and the player's own character are excluded, all
    // lowercased; blocked players are passed as a separate argument.
    QSet<QString> excluded;
    for (const Friend& entry : m_world->friends.get())
        excluded.insert(entry.name.toLower());
    if (m_world->socialIdentity.get())
        excluded.insert(m_world->socialIdentity->value().character.toLower());
    m_suggestions->setCandidates(NameSuggest::candidates(
        m_addField->text(),
        {NameSuggest::fromRoomPlayers(m_world->otherPlayers), NameSuggest::fromRecentlyMet(m_world->recentlyMet)},
        excluded, m_world->blockedPlayers));
}

bool FriendsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only a real change of focus redraws, so a second FocusIn while already focused does nothing.
    // The event is then handed on to QWidget's filter in every case.
    if (watched == m_addField && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        if (focused != m_addFocused) {
            m_addFocused = focused;
            redraw();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FriendsPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // No banner here: the room view shows the tip; the panel only marks the moment.
    if (m_showTip)
        m_showTip(SocialTip::friendsText());
    // The roster is requested once, on the first show; later shows rely on the store subscriptions
    // to stay current.
    if (!m_didInitialFetch) {
        m_didInitialFetch = true;
        // The panel shows the answer; it is no news to read out over it.
        if (m_world)
            m_world->sendOwn(kFriendList, [this](const QString& line) { sendAll({line}); });
        else
            sendAll({kFriendList});
    }
}

// Every command the panel issues passes through here, along with the world pointer, which may be
// null.
void FriendsPanel::sendAll(const QStringList& lines)
{
    sendLines(m_send, lines, m_world);
}
