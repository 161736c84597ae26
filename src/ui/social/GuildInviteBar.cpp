/*
 * Builds the guild invite bar: a name suggestion row above a card holding the name field and the
 * send and close buttons. refresh is the one place that derives state. It enables and tints the
 * send button from whether the field's first word passes the guild word check, and fills the
 * suggestions from the world stores only while m_focused is set. focusField and the event filter
 * set that flag, a send clears it, and every world store the suggestions read calls refresh on
 * change.
 */
#include "ui/social/GuildInviteBar.h"

#include "ui/kit/NameSuggestRow.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/social/GuildPanelRules.h"
#include "ui/social/SendLines.h"
#include "ui/social/SocialWidgets.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

GuildInviteBar::GuildInviteBar(WorldState& world, Send send, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_send(std::move(send))
{
    setObjectName(QStringLiteral("guild_invite_bar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kSpacingPx, 0, kSpacingPx);
    column->setSpacing(kSpacingPx);
    m_suggestions = new NameSuggestRow(QStringLiteral("guild_invite"), this);
    connect(m_suggestions, &NameSuggestRow::pickRequested, this, &GuildInviteBar::pickSuggestion);
    column->addWidget(m_suggestions);

    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("guild_invite_card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#guild_invite_card { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(Theme::surfaceRaised().name(), Theme::hairline().name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(kBarInsetH, kBarInsetV, kBarInsetH, kBarInsetV);
    row->setSpacing(kBarSpacingPx);
    m_field = new QLineEdit(card);
    m_field->setObjectName(QStringLiteral("guild_invite_input"));
    m_field->setAccessibleName(tr("Player name"));
    m_field->setPlaceholderText(tr("Player name"));
    m_field->setFont(Theme::bodyFont());
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                               .arg(Theme::textPrimary().name()));
    // The filter watches the field's focus changes so the suggestion row appears and empties with
    // it.
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &GuildInviteBar::refresh);
    connect(m_field, &QLineEdit::returnPressed, this, &GuildInviteBar::sendInvite);
    row->addWidget(m_field, 1);
    m_sendButton = socialwidgets::iconButton(QStringLiteral("paperplane.fill"), Theme::textTertiary(),
                                             QStringLiteral("guild_invite_send"), tr("Send invitation"), kSymbolPx,
                                             card);
    connect(m_sendButton, &QToolButton::clicked, this, &GuildInviteBar::sendInvite);
    row->addWidget(m_sendButton);
    auto* close = socialwidgets::iconButton(QStringLiteral("xmark.circle.fill"), Theme::textTertiary(),
                                            QStringLiteral("guild_invite_close"), tr("Close invite"), kSymbolPx, card);
    connect(close, &QToolButton::clicked, this, &GuildInviteBar::closeRequested);
    row->addWidget(close);
    column->addWidget(card);

    const auto follow = [this](const auto&) { refresh(); };
    world.friends.observeStored(this, follow);
    world.otherPlayers.observeStored(this, follow);
    world.recentlyMet.observeStored(this, follow);
    world.blockedPlayers.observeStored(this, follow);
    world.guildState.observeStored(this, follow);
    world.socialIdentity.observeStored(this, follow);
    refresh();
}

void GuildInviteBar::focusField()
{
    m_field->setFocus(Qt::OtherFocusReason);
    // Offscreen or before the window is active the focus event may not come: the bar is
    // open for typing either way.
    m_focused = true;
    refresh();
}

void GuildInviteBar::clearField()
{
    m_field->clear();
}

void GuildInviteBar::sendInvite()
{
    const QStringList commands = guildpanel::inviteCommands(m_field->text());
    // Input that yields no commands, such as a blank field, sends nothing and leaves the field as
    // it is.
    if (commands.isEmpty())
        return;
    sendLines(m_send, commands, m_world);
    m_field->clear();
    m_field->clearFocus();
    // The flag is reset here as well as by the filter, so this refresh empties the suggestion row
    // whatever focus events follow.
    m_focused = false;
    refresh();
}

void GuildInviteBar::pickSuggestion(const QString& name)
{
    // setText fires textChanged, which refreshes the send button and suggestions for the picked
    // name.
    m_field->setText(name);
    m_field->setFocus(Qt::OtherFocusReason);
}

bool GuildInviteBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Focus moving onto a suggestion chip keeps the row: the chip's click must land.
        QWidget* now = QApplication::focusWidget();
        const bool toChip = now && m_suggestions->isAncestorOf(now);
        // Losing focus to a widget inside the suggestion row still counts as focused, so the chips
        // stay until their click is handled. refresh runs only when the flag actually flips.
        const bool focused = event->type() == QEvent::FocusIn || toChip;
        if (focused != m_focused) {
            m_focused = focused;
            refresh();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GuildInviteBar::refresh()
{
    // Only the first word is checked: "Aria hello" enables send whenever "Aria" passes the check.
    const bool valid = guildpanel::isValidGuildWord(guildpanel::firstWord(m_field->text()));
    m_sendButton->setEnabled(valid);
    m_sendButton->setIcon(socialwidgets::fixedIcon(QStringLiteral("paperplane.fill"), kSymbolPx,
                                                   valid ? Theme::gold() : Theme::textTertiary(),
                                                   m_sendButton->devicePixelRatioF()));
    // Without focus, or once the world model is gone, the suggestion row is emptied, but the send
    // button above still follows the text.
    if (!m_world || !m_focused) {
        m_suggestions->setCandidates({});
        return;
    }
    m_suggestions->setCandidates(guildpanel::inviteSuggestions(m_field->text(), m_world->friends,
                                                               m_world->otherPlayers, m_world->recentlyMet,
                                                               m_world->guildState, m_world->socialIdentity,
                                                               m_world->blockedPlayers));
}
