/*
 * Turns the user's choices into server commands. showMenu builds a themed popup from friendMenu's
 * items and routes a pick to runMenuItem. runMenuItem opens a conversation, sets a pending mail
 * recipient or sends commands, or it hands off to a confirmation, block or report sheet. Friend
 * actions and friend requests are followed by a friend list request so the redraw shows the
 * server's answer.
 */
#include "ui/social/FriendsPanel.h"

#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/BlockConfirmation.h"
#include "ui/social/ReportPlayerSheet.h"
#include "ui/social/SocialWidgets.h"
#include "world/WorldState.h"

#include <QLineEdit>

// The panel's acting half: row menus, confirmations, sheets and the add-friend bar.
using namespace friendspanel;

QList<MenuItem> FriendsPanel::menuFor(const Friend& entry) const
{
    if (!m_world)
        return {};
    return friendMenu(entry, m_world->friends, m_world->blockedPlayers, m_world->guildState);
}

void FriendsPanel::showMenu(const Friend& entry, const QPoint& globalPosition)
{
    auto* menu = new ThemedMenu(this);
    // A new popup is built for every request, and WA_DeleteOnClose frees it once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuItem& item : menuFor(entry)) {
        if (item.dividerBefore)
            menu->addSeparator();
        QAction* action = menu->addEntry(item.label, item.systemImage, item.isDestructive, item.identifier);
        connect(action, &QAction::triggered, this, [this, entry, item] { runMenuItem(entry, item); });
    }
    menu->popup(globalPosition);
}

void FriendsPanel::runMenuItem(const Friend& entry, const MenuItem& item)
{
    const QString& name = entry.name;
    switch (item.kind) {
    case MenuItem::Kind::message:
        if (m_openConversation)
            m_openConversation(name);
        break;
    case MenuItem::Kind::mail:
        if (m_world)
            m_world->pendingMailRecipient = name;
        break;
    case MenuItem::Kind::playerInfo:
        sendAll({fingerCommand(name)});
        break;
    case MenuItem::Kind::guildInvite:
        sendAll(guildInviteCommands(name));
        break;
    case MenuItem::Kind::friendAction:
        // An action with a confirm title waits for the dialog; any other action runs at once, both
        // with a friend list request appended.
        if (item.action && item.action->confirmTitle)
            confirmAction(*item.action);
        else if (item.action)
            sendAll({item.action->command, QStringLiteral("friend list")});
        break;
    case MenuItem::Kind::report:
        openReport(name);
        break;
    case MenuItem::Kind::block:
        askBlock(name);
        break;
    }
}

void FriendsPanel::confirmAction(const FriendAction& action)
{
    // With no sheet host there is nowhere to ask, so the action is dropped and never sent
    // unconfirmed.
    if (!m_sheets)
        return;
    const ConfirmationRequest request = socialwidgets::rosterConfirmation(action, QStringLiteral("friend_confirm"));
    ConfirmationDialog::ask(*m_sheets, request, this, [this, command = action.command](bool confirmed) {
        if (confirmed)
            sendAll({command, QStringLiteral("friend list")});
    });
}

void FriendsPanel::askBlock(const QString& name)
{
    if (m_sheets)
        blockconfirmation::ask(*m_sheets, name, this, [this](const QString& held) {
            // Sends the name the dialog hands back; no roster refresh follows a block.
            sendAll({friendrules::blockCommand(held)});
        });
}

void FriendsPanel::openReport(const QString& name)
{
    if (!m_sheets)
        return;
    ReportPlayerSheet::present(*m_sheets, name, [this, name](const QString& reason) { sendReport(name, reason); });
}

void FriendsPanel::sendReport(const QString& name, const QString& reason)
{
    sendAll({friendrules::reportCommand(name, reason)});
}

void FriendsPanel::befriend(const QString& name, FriendAddState addState)
{
    sendAll(befriendCommands(name));
    // A social moment is queued only when the row showed the add-friend state; other states still
    // send the commands, but no moment is queued.
    if (addState == FriendAddState::addFriend && m_world)
        m_world->enqueueSocialMoment(SocialMomentEvent::Kind::requestSent, name);
}

// Unlike pickSuggestion, a typed name queues no social moment. Both clear the field and drop its
// focus, and the resulting FocusOut redraws and hides the suggestions.
void FriendsPanel::submitAddFriend()
{
    const QString typed = typedFriendName(m_addField->text());
    if (typed.isEmpty())
        return;
    sendAll(befriendCommands(typed));
    m_addField->clear();
    m_addField->clearFocus();
}

void FriendsPanel::pickSuggestion(const QString& name)
{
    sendAll(befriendCommands(name));
    if (m_world)
        m_world->enqueueSocialMoment(SocialMomentEvent::Kind::requestSent, name);
    m_addField->clear();
    m_addField->clearFocus();
}
