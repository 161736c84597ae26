/*
 * Runs the party panel. It has a header with the title and an actions menu, and a stacked layout
 * whose first page is the no-party state and whose second is the member list above a chat bar.
 * Binding groupState makes every change call redraw, which flips the page, shows or hides the
 * actions button and rebuilds the member rows. Menu choices, the help link, the chat bar and
 * confirmed leave or disband all become command lines for sendAll. Confirmations need a sheet
 * host, which is looked up from the widget tree when the panel was built without one.
 */
#include "ui/social/GroupPanel.h"

#include "ui/help/HelpLinkButton.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/GroupMemberRow.h"
#include "ui/social/SendLines.h"
#include "ui/social/SocialWidgets.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace grouppanel;

GroupPanel::GroupPanel(WorldState& world, Send send, SheetHost* sheets, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_send(std::move(send))
    , m_sheets(sheets)
{
    socialwidgets::preparePanel(this, QStringLiteral("group_panel_content"), tr("Your party"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    auto* pages = new QWidget(this);
    m_pages = new QStackedLayout(pages);
    // The empty state is added first and the group page second. redraw depends on this order:
    // index 0 means no party, index 1 means members.
    m_pages->addWidget(buildEmptyState());
    auto* groupPage = new QWidget(pages);
    auto* groupColumn = new QVBoxLayout(groupPage);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(0);
    auto* scroll = socialwidgets::listScrollArea(QStringLiteral("group_member_list"), tr("Party members"), groupPage);
    auto* list = new QWidget;
    panelstyle::fillBackground(list, Theme::background());
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(kListInsetH, kListInsetV, kListInsetH, kListInsetV);
    m_rows->setSpacing(kRowSpacingPx);
    // The stretch stays last: redraw inserts rows by index ahead of it, so they stack at the top.
    m_rows->addStretch(1);
    scroll->setWidget(list);
    groupColumn->addWidget(scroll, 1);
    groupColumn->addWidget(buildChatBar());
    m_pages->addWidget(groupPage);
    column->addWidget(pages, 1);

    ::bind(world.groupState, this, [this](const std::optional<GroupState>&) { redraw(); });
}

Sheet* GroupPanel::present(SheetHost& host, WorldState& world, Send send)
{
    // The host is passed in, so confirmations can open without searching the widget tree.
    auto* panel = new GroupPanel(world, std::move(send), &host);
    SheetOptions options;
    options.identifier = QStringLiteral("group_panel");
    options.heights = SheetHeights::MediumAndLarge;
    options.preferredWidthPx = kPreferredWidthPx;
    return host.present(panel, options);
}

QWidget* GroupPanel::buildHeader()
{
    // The sheet's own close button is the panel's Close; the title row holds the menu.
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    // The right inset matches the chat bar's row, so the menu button and the send button share a
    // right edge.
    row->setContentsMargins(kListInsetH, 0, kListInsetH - kBarSpacingPx, 0);
    auto* title = makePlainLabel(tr("Your party"), Theme::headlineFont(), Theme::textPrimary(), header,
                                 Qt::AlignLeft | Qt::AlignVCenter);
    title->setWordWrap(false);
    row->addWidget(title);
    row->addStretch(1);
    // The slot keeps its room while the menu is hidden, so the header keeps its height.
    auto* slot = new QWidget(header);
    slot->setFixedSize(kSendSidePx, kSendSidePx);
    m_actions = socialwidgets::iconButton(QStringLiteral("ellipsis.circle"), Theme::textSecondary(),
                                          QStringLiteral("group_actions_menu"), tr("Party actions"), kSymbolPx, slot);
    // A fresh menu is built on each click and opened under the button's bottom-left corner.
    // Outside a group actionsMenu returns null, and nothing opens.
    connect(m_actions, &QToolButton::clicked, this, [this] {
        if (ThemedMenu* menu = actionsMenu(this))
            menu->popup(m_actions->mapToGlobal(QPoint(0, m_actions->height())));
    });
    row->addWidget(slot);
    return header;
}

QWidget* GroupPanel::buildEmptyState()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(kEmptySpacingPx);
    column->addStretch(1);
    auto* group = new QWidget(page);
    group->setObjectName(QStringLiteral("group_empty_state"));
    group->setAccessibleName(tr("No party"));
    auto* inner = new QVBoxLayout(group);
    inner->setSpacing(kEmptySpacingPx);
    inner->setContentsMargins(kEmptySideInsetPx, 0, kEmptySideInsetPx, 0);
    inner->addWidget(panelstyle::symbolLabel(QStringLiteral("person.2"), kEmptySymbolPx, Theme::textTertiary(), 0,
                                             group),
                     0, Qt::AlignHCenter);
    inner->addWidget(makePlainLabel(tr("No party"), Theme::headlineFont(), Theme::textPrimary(), group));
    inner->addWidget(makePlainLabel(tr("Adventure together: have a player Follow you (long-press their sprite), then "
                                       "choose Add to group. Their health appears here and in the party bar."),
                                    Theme::bodyFont(), Theme::textSecondary(), group));
    column->addWidget(group);
    // Commands from the help link go out through sendAll like every other line.
    auto* help = new HelpLinkButton(QStringLiteral("groups"), [this](const QString& command) { sendAll({command}); },
                                    page);
    column->addWidget(help, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* GroupPanel::buildChatBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("group_panel_chat_bar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#group_panel_chat_bar { background: %1; border-top: 1px solid %2; }")
                           .arg(Theme::surface().name(), Theme::hairline().name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kListInsetH, kListInsetV, kListInsetH - kBarSpacingPx, kListInsetV);
    row->setSpacing(kBarSpacingPx);
    m_chat = new QLineEdit(bar);
    m_chat->setObjectName(QStringLiteral("group_panel_chat_input"));
    m_chat->setAccessibleName(tr("Message your party"));
    m_chat->setPlaceholderText(tr("Message your party…"));
    m_chat->setFont(Theme::bodyFont());
    m_chat->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                              .arg(Theme::textPrimary().name()));
    connect(m_chat, &QLineEdit::textChanged, this, &GroupPanel::refreshChatBar);
    connect(m_chat, &QLineEdit::returnPressed, this, &GroupPanel::sendChat);
    row->addWidget(m_chat, 1);
    m_chatSend = socialwidgets::iconButton(QStringLiteral("paperplane.fill"), Theme::textTertiary(),
                                           QStringLiteral("group_panel_chat_send"), tr("Send to party"), kSymbolPx, bar);
    connect(m_chatSend, &QToolButton::clicked, this, &GroupPanel::sendChat);
    row->addWidget(m_chatSend);
    // The first call sets the send button for the empty field.
    refreshChatBar();
    return bar;
}

bool GroupPanel::showsMembers() const
{
    // This is false when the world is gone, so every caller treats a missing world as no party.
    return m_world && grouppanel::showsMembers(m_world->groupState);
}

void GroupPanel::redraw()
{
    const bool inGroup = showsMembers();
    // Only the button is hidden; its fixed-size slot keeps the header's height.
    m_actions->setVisible(inGroup);
    m_pages->setCurrentIndex(inGroup ? 1 : 0);
    // The rows are cleared even when there is no party, so leaving a group empties the list. The
    // stretch is then added again as the last item.
    socialwidgets::clearLayoutLater(m_rows);
    m_rows->addStretch(1);
    if (!inGroup)
        return;
    // showsMembers has just held, so groupState is taken to hold a group here.
    const GroupState& group = *m_world->groupState.get();
    int index = 0;
    for (const GroupMember& member : group.members) {
        const MemberFacts rowFacts = facts(member, group);
        auto* row = new GroupMemberRow(member, rowFacts);
        // Only actionable rows offer a menu, but the menuRequested handler is connected on every
        // row.
        if (rowFacts.actionable)
            row->offerMenu();
        // The member is captured by value, and the menu is rebuilt from the group state at the
        // time of the request, not from when the row was drawn.
        connect(row, &GroupMemberRow::menuRequested, this, [this, member](const QPoint& at) {
            if (ThemedMenu* menu = memberMenu(member, this))
                menu->popup(at);
        });
        // index counts up from 0, so rows keep the members' order ahead of the trailing stretch.
        m_rows->insertWidget(index++, row);
        // The row is shown explicitly because it goes into a layout whose widget may already be on
        // screen.
        row->show();
    }
}

ThemedMenu* GroupPanel::memberMenu(const GroupMember& member, QWidget* parent)
{
    // The group is checked again because it may have changed since the row was built.
    if (!showsMembers())
        return nullptr;
    const QList<MenuItem> items = grouppanel::memberMenu(member, *m_world->groupState.get());
    // An empty item list gives a null menu, so nothing pops up.
    if (items.isEmpty())
        return nullptr;
    auto* menu = new ThemedMenu(parent);
    // Each menu is set to delete itself once closed, since a new one is made per request.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuItem& item : items) {
        QAction* action = menu->addEntry(item.label, item.symbol, item.destructive, item.identifier);
        // Each action captures its own command, which it sends as a one-line list.
        connect(action, &QAction::triggered, this, [this, command = item.command] { sendAll({command}); });
    }
    return menu;
}

ThemedMenu* GroupPanel::actionsMenu(QWidget* parent)
{
    if (!showsMembers())
        return nullptr;
    // The group state yields one item, leave or disband. Its kind alone decides which confirmation
    // the action opens.
    const MenuItem item = actionsMenuItem(*m_world->groupState.get());
    auto* menu = new ThemedMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* action = menu->addEntry(item.label, item.symbol, item.destructive, item.identifier);
    const bool disband = item.kind == MenuItem::Kind::disband;
    connect(action, &QAction::triggered, this, [this, disband] { disband ? confirmDisband() : confirmLeave(); });
    return menu;
}

SheetHost* GroupPanel::sheetHost()
{
    // A panel made by a presenter's factory learns its host once it sits in a sheet.
    if (!m_sheets)
        m_sheets = socialwidgets::sheetHostAbove(this);
    return m_sheets;
}

void GroupPanel::confirmLeave()
{
    // With no sheet host to be found, no dialog opens and nothing is sent.
    if (!sheetHost())
        return;
    ConfirmationRequest request;
    request.identifier = QStringLiteral("group_leave_confirm");
    request.title = tr("Leave the party?");
    request.message = tr("You stop following your leader. Rejoin by following them again.");
    request.confirmLabel = tr("Leave party");
    request.cancelLabel = tr("Cancel");
    // The leave command is sent only when the dialog is confirmed; cancelling sends nothing.
    ConfirmationDialog::ask(*m_sheets, request, this, [this](bool confirmed) {
        if (confirmed)
            sendAll({leaveCommand()});
    });
}

void GroupPanel::confirmDisband()
{
    if (!sheetHost())
        return;
    ConfirmationRequest request;
    request.identifier = QStringLiteral("group_disband_confirm");
    request.title = tr("Disband the party?");
    request.message = tr("Every member here with you is removed (they keep following you until they walk away). "
                         "Members elsewhere and pets stay grouped until you remove them later.");
    request.confirmLabel = tr("Disband party");
    request.cancelLabel = tr("Cancel");
    // The group of the moment of confirming counts, not the one the dialog opened on.
    ConfirmationDialog::ask(*m_sheets, request, this, [this](bool confirmed) {
        // m_world is checked again because the world may be gone by the time the user answers.
        // disbandCommands may give several lines, which are sent together.
        if (confirmed && m_world)
            sendAll(disbandCommands(m_world->groupState));
    });
}

void GroupPanel::refreshChatBar()
{
    // The button is enabled only when the normalised text is non-empty, so a field of spaces
    // cannot send.
    const bool hasText = !normalizedChat(m_chat->text()).isEmpty();
    m_chatSend->setEnabled(hasText);
    m_chatSend->setIcon(socialwidgets::fixedIcon(QStringLiteral("paperplane.fill"), kSymbolPx,
                                                 hasText ? Theme::gold() : Theme::textTertiary(),
                                                 m_chatSend->devicePixelRatioF()));
}

void GroupPanel::sendChat()
{
    const std::optional<QString> command = groupTellCommand(m_chat->text());
    // With no command, nothing is sent and the field keeps its text.
    if (!command)
        return;
    sendAll({*command});
    // The field is cleared only after a line has been sent.
    m_chat->clear();
}

void GroupPanel::sendAll(const QStringList& lines)
{
    // Every line the panel produces goes through sendLines with the Send callback given at
    // construction.
    sendLines(m_send, lines);
}
