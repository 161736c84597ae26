/*
 * Shows a player without a guild either an invitation card or the "No guild" message with a form
 * that founds a guild. Both pages are built once; refresh only shows one and hides the other
 * whenever the world's guild state changes, and it also fills the banner text and the accessible
 * names from the pending invitation. Accept, Decline and the create form build command lines and
 * hand them, with the world, to sendLines through sendAll. None of them changes what is shown;
 * that waits for the next guild state.
 */
#include "ui/social/GuildNoGuildView.h"

#include "ui/kit/PanelStyle.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/social/GuildPanelRules.h"
#include "ui/social/SendLines.h"
#include "ui/social/SocialWidgets.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr qreal kBannerBorderOpacity = 0.4;

// Makes the flat Accept and Decline buttons: text in the given colour on no background, at least
// the 44 px tap height, with the text as the accessible name.
QPushButton* textButton(const QString& text, const QString& identifier, const QColor& colour, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(identifier);
    button->setAccessibleName(text);
    button->setFont(Theme::bodyFont());
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(GuildNoGuildView::kTapHeightPx);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                                         " padding: 0 12px; }")
                              .arg(colour.name(QColor::HexArgb)));
    return button;
}

} // namespace

// Builds both pages first and binds refresh to the guild state last, because refresh reaches into
// widgets that both builders create.
GuildNoGuildView::GuildNoGuildView(WorldState& world, Send send, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_send(std::move(send))
{
    setObjectName(QStringLiteral("guild_no_guild"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(kSpacingPx);
    // The stretches above and below vertically centre whichever page is visible.
    column->addStretch(1);
    m_banner = buildBanner();
    column->addWidget(m_banner);
    m_emptyAndCreate = buildEmptyAndCreate();
    column->addWidget(m_emptyAndCreate);
    column->addStretch(1);
    ::bind(world.guildState, this, [this](const auto&) { refresh(); });
}

QWidget* GuildNoGuildView::buildBanner()
{
    // The outer widget carries the side insets; the card inside it draws the raised background and
    // the gold border.
    auto* outer = new QWidget(this);
    auto* outerRow = new QHBoxLayout(outer);
    outerRow->setContentsMargins(kSideInsetPx, 0, kSideInsetPx, 0);
    auto* card = new QWidget(outer);
    card->setObjectName(QStringLiteral("guild_invite_card_frame"));
    // Without this attribute a plain QWidget does not paint the style sheet's background and
    // border.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#guild_invite_card_frame { background: %1; border: 1px solid %2;"
                                       " border-radius: 10px; }")
                            .arg(Theme::surfaceRaised().name(),
                                 Theme::withOpacity(Theme::gold(), kBannerBorderOpacity).name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(kCardInsetPx, kCardInsetPx, kCardInsetPx, kCardInsetPx);
    column->setSpacing(kSpacingPx);
    auto* message = new QWidget(card);
    message->setObjectName(QStringLiteral("guild_invite_banner"));
    // Kept so that refresh can give the whole message one accessible name that includes the
    // invitation text.
    m_bannerMessage = message;
    auto* lines = new QVBoxLayout(message);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kFormSpacingPx);
    lines->addWidget(panelstyle::symbolLabel(QStringLiteral("envelope.badge.fill"), kBannerSymbolPx, Theme::gold(), 0,
                                             message),
                     0, Qt::AlignHCenter);
    lines->addWidget(makePlainLabel(tr("Guild invitation"), Theme::headlineFont(), Theme::textPrimary(), message));
    // Left empty here; refresh fills it from the invitation.
    m_bannerText = makePlainLabel(QString(), Theme::bodyFont(), Theme::textSecondary(), message);
    lines->addWidget(m_bannerText);
    column->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kBannerButtonSpacingPx);
    // The stretches on both sides centre the two buttons in the card.
    buttons->addStretch(1);
    m_accept = textButton(tr("Accept"), QStringLiteral("guild_invite_accept"), Theme::gold(), card);
    connect(m_accept, &QPushButton::clicked, this, &GuildNoGuildView::acceptInvitation);
    buttons->addWidget(m_accept);
    m_decline = textButton(tr("Decline"), QStringLiteral("guild_invite_decline"), Theme::textTertiary(), card);
    connect(m_decline, &QPushButton::clicked, this, &GuildNoGuildView::declineInvitation);
    buttons->addWidget(m_decline);
    buttons->addStretch(1);
    column->addLayout(buttons);
    outerRow->addWidget(card);
    return outer;
}

QWidget* GuildNoGuildView::buildEmptyAndCreate()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacingPx);
    auto* empty = new QWidget(page);
    empty->setObjectName(QStringLiteral("guild_empty_state"));
    empty->setAccessibleName(tr("No guild"));
    auto* lines = new QVBoxLayout(empty);
    lines->setContentsMargins(kSideInsetPx, 0, kSideInsetPx, 0);
    lines->setSpacing(kSpacingPx);
    lines->addWidget(panelstyle::symbolLabel(QStringLiteral("shield"), kEmptySymbolPx, Theme::textTertiary(), 0, empty),
                     0, Qt::AlignHCenter);
    lines->addWidget(makePlainLabel(tr("No guild"), Theme::headlineFont(), Theme::textPrimary(), empty));
    lines->addWidget(makePlainLabel(tr("Found your own, or accept an invitation when one arrives."), Theme::bodyFont(),
                                    Theme::textSecondary(), empty));
    column->addWidget(empty);

    auto* outer = new QWidget(page);
    auto* outerRow = new QHBoxLayout(outer);
    outerRow->setContentsMargins(kSideInsetPx, kFormSpacingPx, kSideInsetPx, 0);
    auto* card = new QWidget(outer);
    card->setObjectName(QStringLiteral("guild_create_card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#guild_create_card { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(Theme::surfaceRaised().name(), Theme::hairline().name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(kFormInsetH, kFormInsetV, kFormInsetH, kFormInsetV);
    row->setSpacing(kFormSpacingPx);
    m_createField = new QLineEdit(card);
    m_createField->setObjectName(QStringLiteral("guild_create_input"));
    m_createField->setAccessibleName(tr("Guild name"));
    m_createField->setPlaceholderText(tr("Guild name"));
    m_createField->setFont(Theme::bodyFont());
    m_createField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                                     .arg(Theme::textPrimary().name()));
    // Every edit re-checks the name, so the button's state follows the text as it is typed.
    connect(m_createField, &QLineEdit::textChanged, this, &GuildNoGuildView::refreshCreateButton);
    // Enter reaches createGuild even while the button is disabled, so createGuild relies on
    // createCommands to turn down a bad name.
    connect(m_createField, &QLineEdit::returnPressed, this, &GuildNoGuildView::createGuild);
    row->addWidget(m_createField, 1);
    m_createButton = socialwidgets::iconButton(QStringLiteral("shield.lefthalf.filled"), Theme::textTertiary(),
                                               QStringLiteral("guild_create_send"), tr("Create guild"), kButtonSymbolPx,
                                               card);
    connect(m_createButton, &QToolButton::clicked, this, &GuildNoGuildView::createGuild);
    row->addWidget(m_createButton);
    outerRow->addWidget(card);
    column->addWidget(outer);
    // Sets the button's enabled state and icon colour for the empty starting field, before any
    // edit happens.
    refreshCreateButton();
    return page;
}

bool GuildNoGuildView::showsInvitation() const
{
    // A world that no longer exists counts as no invitation, so refresh shows the empty state.
    return m_world && guildpanel::noGuildContent(m_world->guildState) == guildpanel::NoGuildContent::invitation;
}

void GuildNoGuildView::refresh()
{
    const bool invitation = showsInvitation();
    m_banner->setVisible(invitation);
    m_emptyAndCreate->setVisible(!invitation);
    // Without an invitation, or with one that holds no name, the guild name is an empty string.
    // The banner text and the button names are then built from it, while the banner itself is
    // hidden.
    const QString guild = invitation ? m_world->guildState->value().invite.value_or(QString()) : QString();
    m_bannerText->setText(guildpanel::invitationText(guild));
    m_bannerMessage->setAccessibleName(tr("Guild invitation. %1").arg(m_bannerText->text()));
    // Heard alone, the buttons still say which invitation they answer.
    const QString named = paneltext::capitalized(guild);
    m_accept->setAccessibleName(tr("Accept the invitation to join %1").arg(named));
    m_decline->setAccessibleName(tr("Decline the invitation to join %1").arg(named));
}

void GuildNoGuildView::refreshCreateButton()
{
    // Only what firstWord takes from the field is checked, not the whole text.
    const bool valid = guildpanel::isValidGuildWord(guildpanel::firstWord(m_createField->text()));
    m_createButton->setEnabled(valid);
    // The icon is redrawn gold when the name is valid and tertiary when it is not, at the button's
    // device pixel ratio so it stays sharp.
    m_createButton->setIcon(socialwidgets::fixedIcon(QStringLiteral("shield.lefthalf.filled"), kButtonSymbolPx,
                                                     valid ? Theme::gold() : Theme::textTertiary(),
                                                     m_createButton->devicePixelRatioF()));
}

void GuildNoGuildView::createGuild()
{
    // An empty command list means nothing is sent, and the field keeps its text and focus so the
    // name can be corrected.
    const QStringList commands = guildpanel::createCommands(m_createField->text());
    if (commands.isEmpty())
        return;
    sendAll(commands);
    // After sending, the field is emptied and unfocused; the form itself stays until the guild
    // state changes.
    m_createField->clear();
    m_createField->clearFocus();
}

void GuildNoGuildView::acceptInvitation()
{
    // The command goes through thenRefresh before sending. The banner stays up until a new guild
    // state replaces it.
    sendAll(guildpanel::thenRefresh(QStringLiteral("guild accept")));
}

void GuildNoGuildView::declineInvitation()
{
    sendAll(guildpanel::thenRefresh(QStringLiteral("guild decline")));
}

void GuildNoGuildView::sendAll(const QStringList& lines)
{
    // Every send from this view passes through here, with the world pointer handed to sendLines as
    // it stands, which may be null.
    sendLines(m_send, lines, m_world);
}
