#include "ui/social/GuildPanel.h"

#include "ui/kit/CapsuleBadge.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/kit/WrappedLines.h"
#include "ui/social/GuildChatLog.h"
#include "ui/social/GuildInviteBar.h"
#include "ui/social/GuildMemberRow.h"
#include "ui/social/GuildNoGuildView.h"
#include "ui/social/GuildRosterToggle.h"
#include "ui/social/GuildWithdrawGate.h"
#include "ui/social/SocialWidgets.h"
#include "ui/social/WhisperComposerView.h"
#include "ui/social/WhisperTarget.h"
#include "world/WorldState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace guildpanel;

namespace {

constexpr int kPendingIconPx = 16;
constexpr int kPendingIconWidthPx = 24;
constexpr int kPendingLineSpacingPx = 2;
constexpr int kPendingInsetPx = 4;
constexpr int kInviteSymbolPx = 12;
constexpr int kShieldPx = 20;
constexpr qreal kCapsuleOpacity = 0.6;
constexpr int kChatLogMinimumPx = 44;
constexpr int kRosterStretch = 100;
constexpr int kGuildNameMaxLines = 2;
constexpr int kRulePx = 1;

QString capsuleStyle(const QString& name, const QColor& text, const QString& padding)
{
    return QStringLiteral("#%1 { color: %2; border: 1px solid %3; border-radius: 11px; padding: %4; }")
        .arg(name, text.name(QColor::HexArgb), Theme::withOpacity(Theme::gold(), kCapsuleOpacity).name(QColor::HexArgb),
             padding);
}

// Widgets added to a shown parent appear only a turn later unless shown now.
void addShown(QVBoxLayout* column, QWidget* widget)
{
    column->addWidget(widget);
    widget->show();
}

} // namespace

GuildPanel::GuildPanel(WorldState& world, Send send, SheetHost* sheets, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_send(std::move(send))
    , m_sheets(sheets)
    , m_scheduler(scheduler)
    , m_gate(new GuildWithdrawGate(scheduler, this))
{
    socialwidgets::preparePanel(this, QStringLiteral("guild_panel"), tr("Guild"));
    m_openConversation = [this](const QString& name) {
        if (m_sheets && m_world)
            WhisperComposerView::present(*m_sheets, WhisperTarget::forName(name), *m_world, m_send);
    };
    m_pages = new QStackedLayout(this);
    m_noGuild = new GuildNoGuildView(world, m_send, this);
    m_pages->addWidget(m_noGuild);
    m_pages->addWidget(buildGuildPage());

    connect(m_gate, &GuildWithdrawGate::changed, this, &GuildPanel::redrawLists);
    ::bind(world.guildState, this, [this](const std::optional<GuildState>& guild) { guildChanged(guild); });
    world.socialIdentity.observeStored(this, [this](const auto&) { redrawLists(); });
}

QWidget* GuildPanel::buildGuildPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_rosterScroll = socialwidgets::listScrollArea(QStringLiteral("guild_roster"), tr("Guild roster"), page);
    m_rosterScroll->verticalScrollBar()->setObjectName(QStringLiteral("guild_roster_scroll_bar"));
    m_rosterContent = new QWidget;
    panelstyle::fillBackground(m_rosterContent, Theme::background());
    auto* roster = new QVBoxLayout(m_rosterContent);
    roster->setContentsMargins(kInsetH, kInsetV, kInsetH, kInsetV);
    roster->setSpacing(kItemSpacingPx);
    roster->addWidget(buildHeader(m_rosterContent));
    m_inviteBar = new GuildInviteBar(*m_world, m_send, m_rosterContent);
    m_inviteBar->hide();
    connect(m_inviteBar, &GuildInviteBar::closeRequested, this, &GuildPanel::closeInviteBar);
    roster->addWidget(m_inviteBar);
    m_rosterHeader = buildRosterHeader(m_rosterContent);
    roster->addWidget(m_rosterHeader);
    m_memberRows = new QVBoxLayout;
    m_memberRows->setSpacing(kItemSpacingPx);
    roster->addLayout(m_memberRows);
    // The open invitations follow the members: the roster's header and first member come
    // first into a short rail.
    m_pendingRows = new QVBoxLayout;
    m_pendingRows->setSpacing(kItemSpacingPx);
    roster->addLayout(m_pendingRows);
    roster->addStretch(1);
    m_rosterScroll->setWidget(m_rosterContent);
    // The roster grows first, up to its content or its cap; the chat log takes the rest.
    column->addWidget(m_rosterScroll, kRosterStretch);

    m_rule = new QWidget(page);
    m_rule->setFixedHeight(kRulePx);
    panelstyle::fillBackground(m_rule, Theme::hairline());
    column->addWidget(m_rule);
    m_chatLog = new GuildChatLog(*m_world, m_scheduler.clock(), page);
    // In a short rail the chat log gives way before the roster does.
    m_chatLog->setMinimumHeight(kChatLogMinimumPx);
    column->addWidget(m_chatLog, 1);
    m_chatBar = buildChatField();
    column->addWidget(m_chatBar);
    // What is in the log now is no news.
    if (!m_world->guildChat->isEmpty())
        m_chatSeenId = m_world->guildChat->last().id;
    // A new line may need more room than the last one (it wraps onto more lines).
    m_world->guildChat.observeStored(this, [this](const auto&) { fitRoster(); });
    return page;
}

QWidget* GuildPanel::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, kHeaderTopPx, 0, 0);
    row->setSpacing(kItemSpacingPx);
    row->addWidget(panelstyle::symbolLabel(QStringLiteral("shield.fill"), kShieldPx, Theme::gold(), 0, header));
    // The name wraps over the width the shield and the menu leave it, with the rank badge
    // beneath, so even the narrowest rail shows a long guild name whole.
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(kItemSpacingPx / 2);
    m_guildName = makePlainLabel(QString(), Theme::headlineFont(), Theme::textPrimary(), header,
                                 Qt::AlignLeft | Qt::AlignVCenter);
    m_guildName->setObjectName(QStringLiteral("guild_name"));
    m_guildName->setWordWrap(true);
    m_guildName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The name is fitted to the width the header gives it, whenever that changes.
    m_guildName->installEventFilter(this);
    nameColumn->addWidget(m_guildName);
    m_rankBadge = makePlainLabel(QString(), Theme::captionFont(), Theme::gold(), header, Qt::AlignCenter);
    m_rankBadge->setObjectName(QStringLiteral("guild_rank_badge"));
    m_rankBadge->setWordWrap(false);
    m_rankBadge->setStyleSheet(capsuleStyle(m_rankBadge->objectName(), Theme::gold(), QStringLiteral("2px 8px")));
    nameColumn->addWidget(m_rankBadge, 0, Qt::AlignLeft);
    row->addLayout(nameColumn, 1);
    // Only in a pane too short for the roster and the chat together: it opens the chat's
    // own page (whose field has the way back).
    m_chatToggle = socialwidgets::iconButton(QStringLiteral("bubble.left.and.bubble.right"), Theme::gold(),
                                             QStringLiteral("guild_chat_toggle"), tr("Guild chat"), kSymbolPx, header);
    m_chatToggle->hide();
    connect(m_chatToggle, &QToolButton::clicked, this, [this] { setChatPage(true); });
    // Lines that come while the chat is out of sight are counted on its way in.
    m_chatWaiting = new CapsuleBadge(QString(), m_chatToggle);
    m_chatWaiting->setObjectName(QStringLiteral("guild_chat_waiting"));
    // In gold, as the icon it sits on (the button's style sheet would grey a palette's).
    m_chatWaiting->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::gold().name()));
    m_chatWaiting->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chatWaiting->hide();
    row->addWidget(m_chatToggle);
    m_actions = socialwidgets::iconButton(QStringLiteral("ellipsis.circle"), Theme::gold(),
                                          QStringLiteral("guild_actions_menu"), tr("Guild actions"), kSymbolPx, header);
    connect(m_actions, &QToolButton::clicked, this, [this] {
        if (ThemedMenu* menu = actionsMenu(this))
            menu->popup(m_actions->mapToGlobal(QPoint(0, m_actions->height())));
    });
    row->addWidget(m_actions);
    return header;
}

QWidget* GuildPanel::buildRosterHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, kSectionTopPx - kItemSpacingPx, 0, 0);
    row->setSpacing(kItemSpacingPx);
    m_toggle = new GuildRosterToggle(m_scheduler, header);
    connect(m_toggle, &QAbstractButton::clicked, this, &GuildPanel::toggleRoster);
    row->addWidget(m_toggle, 1);
    m_invite = new QToolButton(header);
    m_invite->setObjectName(QStringLiteral("guild_invite_prominent"));
    m_invite->setAccessibleName(tr("Invite a member"));
    m_invite->setText(tr("Invite"));
    m_invite->setIcon(SymbolIcon::icon(QStringLiteral("person.badge.plus"), Theme::gold()));
    m_invite->setIconSize({kInviteSymbolPx, kInviteSymbolPx});
    m_invite->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_invite->setFont(Theme::captionFont());
    m_invite->setCursor(Qt::PointingHandCursor);
    m_invite->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 1px solid %2; border-radius: 13px;"
                                           " padding: 4px 12px; margin: 9px 0; }")
                                .arg(Theme::gold().name(),
                                     Theme::withOpacity(Theme::gold(), kCapsuleOpacity).name(QColor::HexArgb)));
    connect(m_invite, &QToolButton::clicked, this, &GuildPanel::openInviteBar);
    row->addWidget(m_invite);
    return header;
}

QWidget* GuildPanel::buildChatField()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("guild_chat_bar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#guild_chat_bar { background: %1; border-top: 1px solid %2; }")
                           .arg(Theme::surface().name(), Theme::hairline().name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kInsetH, kInsetV, kInsetH - kChatSpacingPx, kInsetV);
    row->setSpacing(kChatSpacingPx);
    m_membersToggle = socialwidgets::iconButton(QStringLiteral("person.2"), Theme::gold(),
                                                QStringLiteral("guild_members_toggle"), tr("Guild members"), kSymbolPx, bar);
    m_membersToggle->hide();
    connect(m_membersToggle, &QToolButton::clicked, this, [this] { setChatPage(false); });
    row->addWidget(m_membersToggle);
    m_chat = new QLineEdit(bar);
    m_chat->setObjectName(QStringLiteral("guild_chat_input"));
    m_chat->setAccessibleName(tr("Message your guild"));
    m_chat->setFont(Theme::bodyFont());
    m_chat->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                              .arg(Theme::textPrimary().name()));
    connect(m_chat, &QLineEdit::textChanged, this, &GuildPanel::refreshChatField);
    connect(m_chat, &QLineEdit::returnPressed, this, &GuildPanel::sendChat);
    row->addWidget(m_chat, 1);
    m_chatSend = socialwidgets::iconButton(QStringLiteral("paperplane.fill"), Theme::textTertiary(),
                                           QStringLiteral("guild_chat_send"), tr("Send to guild"), kSymbolPx, bar);
    connect(m_chatSend, &QToolButton::clicked, this, &GuildPanel::sendChat);
    row->addWidget(m_chatSend);
    refreshChatField();
    return bar;
}

bool GuildPanel::showsGuild() const
{
    return m_world && inGuild(m_world->guildState);
}

void GuildPanel::guildChanged(const std::optional<GuildState>& guild)
{
    // A fresh frame re-enables every withdraw button at once.
    if (guild != m_lastGuild) {
        m_lastGuild = guild;
        m_gate->clear();
    }
    m_pages->setCurrentIndex(showsGuild() ? 1 : 0);
    redrawHeader();
    redrawLists();
    refreshChatField();
}

void GuildPanel::redrawHeader()
{
    if (!m_world)
        return;
    const std::optional<GuildState>& guild = m_world->guildState;
    m_guildNameText = guild ? paneltext::capitalized(guild->name) : QString();
    m_guildName->setAccessibleName(m_guildNameText);
    fitGuildName();
    const bool hasRank = guild && guild->rank;
    m_rankBadge->setVisible(hasRank);
    m_rankBadge->setText(hasRank ? paneltext::capitalized(*guild->rank) : QString());
    m_invite->setVisible(isLeader(guild) && !m_showInviteBar);
}

void GuildPanel::redrawLists()
{
    if (!m_world)
        return;
    socialwidgets::clearLayoutLater(m_pendingRows);
    socialwidgets::clearLayoutLater(m_memberRows);
    const std::optional<GuildState>& guild = m_world->guildState;
    m_toggle->setCount(guild ? guild->members.size() : 0);
    addPendingRows(m_pendingRows);
    if (m_rosterExpanded)
        addMemberRows(m_memberRows);
    fitRoster();
}

void GuildPanel::addPendingRows(QVBoxLayout* column)
{
    const std::optional<GuildState>& guild = m_world->guildState;
    if (!guild || !guild->pending || guild->pending->isEmpty())
        return;
    column->addSpacing(kSectionTopPx - kItemSpacingPx);
    auto* caption = makePlainLabel(pendingCaption(guild->pending->size()), Theme::captionFont(), Theme::gold(),
                                   nullptr, Qt::AlignLeft | Qt::AlignVCenter);
    addShown(column, caption);
    for (const QString& name : *guild->pending) {
        const bool inFlight = m_gate->isInFlight(name);
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, kPendingInsetPx, 0, kPendingInsetPx);
        layout->setSpacing(GuildMemberRow::kSpacingPx);
        layout->addWidget(panelstyle::symbolLabel(QStringLiteral("envelope.badge"), kPendingIconPx,
                                                  Theme::textTertiary(), kPendingIconWidthPx, row));
        auto* lines = new QWidget(row);
        lines->setObjectName(QStringLiteral("guild_pending_row_") + name);
        lines->setAccessibleName(pendingRowLabel(name));
        auto* text = new QVBoxLayout(lines);
        text->setContentsMargins(0, 0, 0, 0);
        text->setSpacing(kPendingLineSpacingPx);
        text->addWidget(new ElidedLabel(paneltext::capitalized(name), Theme::bodyFont(), Theme::textPrimary(), lines));
        text->addWidget(makePlainLabel(tr("invited"), Theme::captionFont(), Theme::textSecondary(), lines,
                                       Qt::AlignLeft | Qt::AlignVCenter));
        layout->addWidget(lines, 1);
        auto* withdraw = new QPushButton(tr("Withdraw"), row);
        withdraw->setObjectName(QStringLiteral("withdraw_") + name);
        withdraw->setAccessibleName(withdrawLabel(name));
        withdraw->setFont(Theme::captionFont());
        withdraw->setMinimumHeight(kButtonSidePx);
        withdraw->setEnabled(!inFlight);
        withdraw->setCursor(Qt::PointingHandCursor);
        withdraw->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                                               " padding: 0 4px; }")
                                    .arg((inFlight ? Theme::textTertiary() : Theme::gold()).name(QColor::HexArgb)));
        connect(withdraw, &QPushButton::clicked, this,
                [this, name, inFlight] { withdrawInvitation(name, inFlight); });
        layout->addWidget(withdraw);
        addShown(column, row);
    }
}

void GuildPanel::addMemberRows(QVBoxLayout* column)
{
    const std::optional<GuildState>& guild = m_world->guildState;
    const auto addRows = [this, column](const QList<GuildMember>& members) {
        for (const GuildMember& member : members) {
            auto* row = new GuildMemberRow(member);
            if (!isSelf(member, m_world->guildState, m_world->socialIdentity))
                row->offerMenu();
            connect(row, &GuildMemberRow::menuRequested, this, [this, member](const QPoint& at) {
                if (ThemedMenu* menu = memberMenu(member, this))
                    menu->popup(at);
            });
            addShown(column, row);
        }
    };
    const QList<GuildMember> online = onlineMembers(guild);
    if (online.isEmpty()) {
        auto* nobody = makePlainLabel(tr("Nobody else is on right now."), Theme::captionFont(), Theme::textTertiary(),
                                      nullptr, Qt::AlignLeft | Qt::AlignVCenter);
        nobody->setObjectName(QStringLiteral("guild_nobody_online"));
        nobody->setContentsMargins(0, kPendingInsetPx, 0, kPendingInsetPx);
        addShown(column, nobody);
    }
    addRows(online);
    const QList<GuildMember> offline = offlineMembers(guild);
    if (offline.isEmpty())
        return;
    auto* caption = makePlainLabel(offlineCaption(offline.size()), Theme::captionFont(), Theme::textTertiary(), nullptr,
                                   Qt::AlignLeft | Qt::AlignVCenter);
    caption->setObjectName(QStringLiteral("guild_offline_caption"));
    caption->setContentsMargins(0, kOfflineTopPx, 0, 0);
    addShown(column, caption);
    addRows(offline);
}

int GuildPanel::rosterNeed(bool compact) const
{
    const int width = std::max(1, this->width() - 2 * kInsetH);
    const int actions = m_actions->sizeHint().height();
    const int badge = m_rankBadge->isVisibleTo(this) ? m_rankBadge->sizeHint().height() : 0;
    // The name's width beside the shield and the menu.
    const int nameWidth = std::max(1, width - kShieldPx - actions - 2 * kItemSpacingPx);
    const qsizetype lines =
        compact ? 1 : wrappedLines(m_guildNameText, m_guildName->font(), nameWidth, kGuildNameMaxLines).size();
    const int name = int(std::max<qsizetype>(lines, 1)) * QFontMetrics(m_guildName->font()).lineSpacing();
    const int header = std::max(actions, name + (badge > 0 ? kItemSpacingPx / 2 + badge : 0));
    int firstMember = 0;
    for (int i = 0; i < m_memberRows->count() && firstMember == 0; ++i) {
        if (const QWidget* row = m_memberRows->itemAt(i)->widget())
            firstMember = row->sizeHint().height();
    }
    const int fold = compact ? 0 : m_rosterHeader->sizeHint().height() + kItemSpacingPx;
    return 2 * kInsetV + kHeaderTopPx + header + kItemSpacingPx + fold + firstMember + 2 * m_rosterScroll->frameWidth();
}

int GuildPanel::chatNeed() const
{
    // At the pane's width, whether the log shows now or not: hidden, it keeps the width
    // it last had, which says nothing of this size.
    return kRulePx + m_chatLog->leastUsefulHeightAt(width()) + m_chatBar->sizeHint().height();
}

void GuildPanel::arrange()
{
    Arrangement wanted = Arrangement::chatApart;
    if (height() >= rosterNeed(false) + chatNeed())
        wanted = Arrangement::whole;
    else if (height() >= rosterNeed(true) + chatNeed())
        wanted = Arrangement::compact;
    if (wanted != m_arrangement) {
        m_arrangement = wanted;
        if (wanted != Arrangement::chatApart)
            m_chatPage = false;
        fitGuildName();
        // Without the fold the roster cannot be opened again: it shows.
        if (wanted != Arrangement::whole && !m_rosterExpanded) {
            m_rosterExpanded = true;
            m_toggle->setExpanded(true, false);
            redrawLists();
        }
    }
    const bool apart = wanted == Arrangement::chatApart;
    m_rosterHeader->setVisible(wanted == Arrangement::whole);
    m_chatToggle->setVisible(apart && !m_chatPage);
    m_membersToggle->setVisible(apart && m_chatPage);
    m_rosterScroll->setVisible(!apart || !m_chatPage);
    for (QWidget* part : {m_rule, static_cast<QWidget*>(m_chatLog), m_chatBar})
        part->setVisible(!apart || m_chatPage);
    showWaitingChat();
}

void GuildPanel::showWaitingChat()
{
    const QList<GuildChatItem>& chat = m_world->guildChat;
    const bool inSight = m_arrangement != Arrangement::chatApart || m_chatPage;
    if (inSight && !chat.isEmpty())
        m_chatSeenId = std::max(m_chatSeenId, chat.last().id);
    const qsizetype waiting = inSight ? 0 : std::ranges::count_if(chat, [this](const GuildChatItem& item) {
        return item.id > m_chatSeenId && !item.kind.isDivider();
    });
    if (waiting == m_waitingChat && m_chatWaiting->isVisible() == (waiting > 0))
        return;
    m_waitingChat = waiting;
    const QString label = waiting > 0 ? tr("Guild chat, %n new", nullptr, int(waiting)) : tr("Guild chat");
    m_chatToggle->setAccessibleName(label);
    PlainToolTip::set(m_chatToggle, label);
    m_chatWaiting->setText(paneltext::plainNumber(waiting));
    m_chatWaiting->adjustSize();
    m_chatWaiting->move(m_chatToggle->width() - m_chatWaiting->width(), 0);
    m_chatWaiting->setVisible(waiting > 0);
}

void GuildPanel::setChatPage(bool chat)
{
    const bool wasFocused = m_chatToggle->hasFocus() || m_membersToggle->hasFocus();
    m_chatPage = chat && m_arrangement == Arrangement::chatApart;
    fitRoster();
    // The keys go where the player is headed: the field to write in, or back to the way in.
    if (m_chatPage)
        m_chat->setFocus(Qt::OtherFocusReason);
    else if (wasFocused && m_chatToggle->isVisible())
        m_chatToggle->setFocus(Qt::OtherFocusReason);
}

void GuildPanel::fitRoster()
{
    arrange();
    // As tall as the content, at most 300 px; only a longer roster scrolls inside that.
    // Measured at the width the roster shows it: a long guild name wraps onto more lines
    // in a narrow rail than at the content's preferred width.
    const int frame = 2 * m_rosterScroll->frameWidth();
    int width = std::max(1, this->width() - frame);
    m_rosterContent->resize(width, m_rosterContent->height());
    m_rosterContent->layout()->activate();
    fitGuildName();
    int wanted = contentHeightAt(width);
    const bool fits = wanted <= kRosterMaxHeightPx;
    if (!fits) {
        width = std::max(1, width - m_rosterScroll->verticalScrollBar()->sizeHint().width());
        wanted = contentHeightAt(width);
    }
    m_rosterContent->resize(width, wanted);
    m_rosterScroll->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    int tallest = fits ? wanted + frame : kRosterMaxHeightPx;
    // The roster has its page to itself.
    if (m_arrangement == Arrangement::chatApart)
        tallest = std::max(tallest, height());
    // However short the panel, the guild's header, the roster header and the first member
    // stay in view without scrolling; the chat log below takes what is left, and at least
    // its last line whenever the chat shares the page.
    const int rosterMinimum = std::min(tallest, firstMemberBottom());
    m_rosterScroll->setMinimumHeight(rosterMinimum);
    m_rosterScroll->setMaximumHeight(tallest);
    const int above = m_rosterScroll->isVisibleTo(this) ? rosterMinimum : 0;
    const int left = height() - above - kRulePx - m_chatBar->sizeHint().height();
    m_chatLog->setMinimumHeight(std::clamp(left, 0, std::max(kChatLogMinimumPx, m_chatLog->leastUsefulHeight())));
}

void GuildPanel::fitGuildName()
{
    // A long name wraps onto two lines at most and ends in an ellipsis there, so the first
    // member still shows beneath it in a short rail; the whole name is its accessible name.
    const int width = std::max(1, m_guildName->contentsRect().width());
    const int lines = m_arrangement == Arrangement::whole ? kGuildNameMaxLines : 1;
    const QString shown = wrappedLines(m_guildNameText, m_guildName->font(), width, lines).join(QLatin1Char('\n'));
    if (shown == m_guildName->text())
        return;
    m_guildName->setText(shown);
    // The header keeps the height it measured for the old text until it lays itself out
    // again, a turn later: it does so now, so that the roster is measured (and its
    // scroll bar decided) with the name as it now reads, not as it read before.
    if (QLayout* header = m_guildName->parentWidget()->layout())
        header->activate();
}

int GuildPanel::contentHeightAt(int width) const
{
    const QLayout* layout = m_rosterContent->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

int GuildPanel::firstMemberBottom() const
{
    m_rosterContent->layout()->activate();
    const QWidget* last = m_rosterHeader;
    for (int i = 0; i < m_memberRows->count(); ++i) {
        if (QWidget* row = m_memberRows->itemAt(i)->widget(); qobject_cast<GuildMemberRow*>(row)) {
            last = row;
            break;
        }
    }
    const int margin = m_rosterContent->layout()->contentsMargins().bottom();
    return last->geometry().bottom() + 1 + margin + m_rosterScroll->frameWidth() * 2;
}

void GuildPanel::refreshChatField()
{
    m_chat->setPlaceholderText(chatPlaceholder(m_world ? m_world->guildState.get() : std::nullopt));
    const bool hasText = !chatMessage(m_chat->text()).isEmpty();
    m_chatSend->setEnabled(hasText);
    m_chatSend->setIcon(socialwidgets::fixedIcon(QStringLiteral("paperplane.fill"), kSymbolPx,
                                                 hasText ? Theme::gold() : Theme::textTertiary(),
                                                 m_chatSend->devicePixelRatioF()));
}

void GuildPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitRoster();
}

bool GuildPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The header lays the name out after the pane has arranged itself (the chat's way in
    // comes or goes beside it): the name follows its new width then, not at the next
    // change of the pane.
    if (watched == m_guildName && event->type() == QEvent::Resize)
        fitGuildName();
    return QWidget::eventFilter(watched, event);
}

void GuildPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_didInitialFetch) {
        m_didInitialFetch = true;
        // The panel shows the answer; it is no news to read out over it.
        if (m_world)
            m_world->sendOwn(refreshCommand(), [this](const QString& line) { sendAll({line}); });
        else
            sendAll({refreshCommand()});
    }
    fitRoster();
}
