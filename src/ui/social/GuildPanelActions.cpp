/*
 * Turns the panel's menu choices and fields into server commands. The menu builders ask the
 * guildpanel rules for their items and build a ThemedMenu that deletes itself on close. Each
 * triggered entry comes back through runGuildAction or runMemberAction, which either sends at once
 * or first opens a confirmation or sheet on the host. Every outgoing line passes through sendAll.
 * Commands that change the guild are paired with the "guild" refresh by thenRefresh, so the panel
 * redraws from what the server reports rather than from a local guess.
 */
#include "ui/social/GuildPanel.h"

#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/BlockConfirmation.h"
#include "ui/social/FriendRules.h"
#include "ui/social/GuildInviteBar.h"
#include "ui/social/GuildRosterToggle.h"
#include "ui/social/GuildWithdrawGate.h"
#include "ui/social/ReportPlayerSheet.h"
#include "ui/social/SendLines.h"
#include "world/WorldState.h"

#include <QLineEdit>
#include <QToolButton>

// The guild panel's acting half: the menus, the confirmations and sheets, and the fields.
using namespace guildpanel;

void GuildPanel::toggleRoster()
{
    // The flag flips first because redrawLists reads it when deciding whether the member rows are
    // drawn.
    m_rosterExpanded = !m_rosterExpanded;
    m_toggle->setExpanded(m_rosterExpanded, true);
    redrawLists();
}

void GuildPanel::openInviteBar()
{
    // The flag is set before redrawHeader so the header sees the bar as open. Focus comes after
    // show, since a hidden field cannot hold keyboard focus. fitRoster comes last because the bar
    // now takes height the roster had.
    m_showInviteBar = true;
    m_inviteBar->show();
    redrawHeader();
    m_inviteBar->focusField();
    fitRoster();
}

void GuildPanel::closeInviteBar()
{
    m_showInviteBar = false;
    // Clearing the field here means the next opening starts empty instead of showing a stale name.
    m_inviteBar->clearField();
    m_inviteBar->hide();
    redrawHeader();
    fitRoster();
}

void GuildPanel::sendChat()
{
    // chatCommand gives nothing when the joined and trimmed text is empty, so a blank or all-space
    // field sends nothing and keeps what was typed.
    const std::optional<QString> line = chatCommand(m_chat->text());
    if (!line)
        return;
    // No echo here: the log shows only what guild-chat frames bring back.
    sendAll({*line});
    m_chat->clear();
}

void GuildPanel::withdrawInvitation(const QString& name, bool wasInFlight)
{
    // The gate decides which lines this withdrawal needs, given whether an invitation to that name
    // was still in flight. An empty list sends nothing.
    sendAll(m_gate->withdraw(name, wasInFlight));
}

ThemedMenu* GuildPanel::actionsMenu(QWidget* parent)
{
    // A null result tells the caller to open nothing: the world is gone, or the player is in no
    // guild and so has no items.
    if (!m_world)
        return nullptr;
    const QList<MenuItem> items = guildpanel::actionsMenu(m_world->guildState);
    if (items.isEmpty())
        return nullptr;
    auto* menu = new ThemedMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuItem& item : items) {
        QAction* action = menu->addEntry(item.label, item.symbol, item.destructive, item.identifier);
        connect(action, &QAction::triggered, this, [this, kind = item.kind] { runGuildAction(kind); });
    }
    return menu;
}

ThemedMenu* GuildPanel::memberMenu(const GuildMember& member, QWidget* parent)
{
    if (!m_world)
        return nullptr;
    // memberActions is empty for the player's own row, so this returns null there.
    const QList<MenuItem> items = memberActions(member, m_world->guildState, m_world->socialIdentity);
    if (items.isEmpty())
        return nullptr;
    auto* menu = new ThemedMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuItem& item : items) {
        if (item.dividerBefore)
            menu->addSeparator();
        QAction* action = menu->addEntry(item.label, item.symbol, item.destructive, item.identifier);
        // The member is captured by value, so the action still has its data after a roster redraw
        // has replaced the row that opened the menu.
        connect(action, &QAction::triggered, this,
                [this, member, kind = item.kind] { runMemberAction(member, kind); });
    }
    return menu;
}

void GuildPanel::runMemberAction(const GuildMember& member, MenuItem::Kind kind)
{
    const QString& name = member.name;
    switch (kind) {
    case MenuItem::Kind::whisper:
        // Without an opener, Whisper does nothing.
        if (m_openConversation)
            m_openConversation(name);
        break;
    case MenuItem::Kind::playerInfo:
        sendAll({fingerCommand(name)});
        break;
    // Promote and demote are sent at once with the refresh behind them. Only kick asks first.
    case MenuItem::Kind::promote:
        sendAll(thenRefresh(QStringLiteral("guild promote ") + name));
        break;
    case MenuItem::Kind::demote:
        sendAll(thenRefresh(QStringLiteral("guild demote ") + name));
        break;
    case MenuItem::Kind::kick:
        confirmKick(member);
        break;
    case MenuItem::Kind::report:
        openReport(name);
        break;
    case MenuItem::Kind::block:
        askBlock(name);
        break;
    // Guild-wide kinds such as invite never reach this switch from a member menu, so they fall
    // through unhandled.
    default:
        break;
    }
}

void GuildPanel::runGuildAction(MenuItem::Kind kind)
{
    switch (kind) {
    case MenuItem::Kind::invite:
        openInviteBar();
        break;
    case MenuItem::Kind::leave:
        confirmLeave();
        break;
    case MenuItem::Kind::disband:
        promptDisband();
        break;
    // Member kinds are ignored here. They belong to runMemberAction.
    default:
        break;
    }
}

void GuildPanel::confirmKick(const GuildMember& member)
{
    if (!m_sheets || !m_world)
        return;
    ConfirmationRequest request;
    request.identifier = QStringLiteral("guild_kick_confirm");
    request.title = kickTitle(member, m_world->guildState);
    request.message = tr("They can be invited back later.");
    request.confirmLabel = tr("Kick %1").arg(paneltext::capitalized(member.name));
    request.cancelLabel = tr("Cancel");
    // The name is copied into the callback because the member reference may not outlive the open
    // dialog.
    ConfirmationDialog::ask(*m_sheets, request, this, [this, name = member.name](bool confirmed) {
        if (confirmed)
            sendAll(thenRefresh(QStringLiteral("guild kick ") + name));
    });
}

void GuildPanel::confirmLeave()
{
    if (!m_sheets || !m_world)
        return;
    ConfirmationRequest request;
    request.identifier = QStringLiteral("guild_leave_confirm");
    request.title = leaveTitle(m_world->guildState);
    request.message = leaveMessage(m_world->guildState);
    request.confirmLabel = tr("Leave Guild");
    request.cancelLabel = tr("Cancel");
    ConfirmationDialog::ask(*m_sheets, request, this, [this](bool confirmed) {
        if (confirmed)
            sendAll(thenRefresh(QStringLiteral("guild leave")));
    });
}

void GuildPanel::promptDisband()
{
    if (!m_sheets || !m_world)
        return;
    ConfirmationRequest request;
    request.identifier = QStringLiteral("guild_disband");
    request.title = disbandTitle(m_world->guildState);
    request.message = tr("This deletes the guild for every member. Type the guild name to confirm.");
    request.confirmLabel = tr("Disband");
    request.cancelLabel = tr("Cancel");
    request.fieldPlaceholder = tr("Type the guild name to confirm");
    // Each prompt is a new dialog, so its field always starts empty.
    ConfirmationDialog* dialog = ConfirmationDialog::ask(*m_sheets, request, nullptr, {});
    const QPointer<ConfirmationDialog> guard(dialog);
    connect(dialog, &ConfirmationDialog::finished, this, [this, guard](bool confirmed) {
        // The guard drops the send if the dialog is already destroyed when finished arrives. The
        // panel never compares the typed word with the guild's name; disbandCommands only takes
        // its first word, and an empty field sends nothing.
        if (confirmed && guard)
            sendAll(guildpanel::disbandCommands(guard->fieldText()));
    });
}

void GuildPanel::askBlock(const QString& name)
{
    if (m_sheets)
        blockconfirmation::ask(*m_sheets, name, this,
                               [this](const QString& held) { sendAll({friendrules::blockCommand(held)}); });
}

void GuildPanel::openReport(const QString& name)
{
    if (m_sheets)
        ReportPlayerSheet::present(*m_sheets, name, [this, name](const QString& reason) {
            sendAll({friendrules::reportCommand(name, reason)});
        });
}

// Single exit for everything this panel sends, handing the send function and the world to
// sendLines.
void GuildPanel::sendAll(const QStringList& lines)
{
    sendLines(m_send, lines, m_world);
}
