/*
 * Hosts the social screen: a header with a blocked-players button and a help link, a segmented
 * control that picks a section, and a body holding one panel for that section. setSection moves
 * the control and replaces the panel through rebuildPanel, but only once the hub has a panel or is
 * visible, because panels need a sheet host; otherwise showEvent builds the first one. Mail
 * changes refresh the section labels, and a pending mail recipient switches to mail. The help
 * router can ask for a section or for the blocked list, and each request is cleared on the router
 * once it is handled.
 */
#include "ui/social/SocialHub.h"

#include "ui/help/HelpLinkButton.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "ui/social/BlockedListSheet.h"
#include "ui/social/FriendsPanel.h"
#include "ui/social/GuildPanel.h"
#include "ui/social/MailPanel.h"
#include "world/HelpIntentRouter.h"
#include "ui/social/SocialWidgets.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

SocialHub::SocialHub(WorldState& world, Send send, MailFactory mail, HelpIntentRouter& router, Scheduler& scheduler,
                     QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_send(std::move(send))
    , m_mail(std::move(mail))
    , m_scheduler(scheduler)
{
    socialwidgets::preparePanel(this, QStringLiteral("social_hub"), tr("Social"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    m_control = new MUDSegmentedControl(this, scheduler);
    m_control->setIdPrefix(QStringLiteral("social_section"));
    m_control->setPresentsTabs(true);
    m_control->setAccessibleName(tr("Social section"));
    // The option values are SocialSection integers, as refreshLabels sets them, so this cast is
    // its inverse.
    connect(m_control, &MUDSegmentedControl::activated, this,
            [this](const QVariant& value) { setSection(static_cast<SocialSection>(value.toInt())); });
    auto* controlRow = new QHBoxLayout;
    controlRow->setContentsMargins(kSideInsetPx, 0, kSideInsetPx, kControlBottomPx);
    controlRow->addWidget(m_control);
    column->addLayout(controlRow);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body, 1);

    refreshLabels();
    // Both mailbox and last-read changes rebuild the labels, since the unread count shown in them
    // depends on both.
    world.mailbox.observeStored(this, [this](const auto&) { refreshLabels(); });
    world.mailLastReadTs.observeStored(this, [this](const auto&) { refreshLabels(); });
    ::bind(world.pendingMailRecipient, this, [this](const std::optional<QString>& recipient) {
        // Only a set recipient switches to mail; a reset to nullopt leaves the section as it is.
        if (recipient)
            setSection(SocialSection::mail);
    });
    bindRequests(router);
}

QWidget* SocialHub::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kSideInsetPx, kHeaderTopPx, kSideInsetPx, kHeaderBottomPx);
    auto* title = makePlainLabel(tr("Social"), Theme::headlineFont(), Theme::textPrimary(), header,
                                 Qt::AlignLeft | Qt::AlignVCenter);
    title->setObjectName(QStringLiteral("social_title"));
    row->addWidget(title);
    row->addStretch(1);

    auto* blocked = socialwidgets::iconButton(QStringLiteral("person.slash"), Theme::textSecondary(),
                                              QStringLiteral("social_blocked_button"), tr("Blocked players"),
                                              kHeaderSymbolPx, header);
    connect(blocked, &QToolButton::clicked, this, &SocialHub::openBlockedList);
    row->addWidget(blocked);
    row->addWidget(new HelpLinkButton(QStringLiteral("friends"), [this](const QString& command) {
        if (m_send)
            m_send(command);
    }));
    return header;
}

void SocialHub::bindRequests(HelpIntentRouter& router)
{
    // The guard makes both lambdas do nothing once the router is gone.
    const QPointer<HelpIntentRouter> guard(&router);
    const auto sectionRequest = [this, guard](const std::optional<HelpUIIntent>& intent) {
        if (!intent || !guard)
            return;
        setSection(socialhub::sectionForIntent(*intent));
        // Clears the request so it is carried out once; a nullopt reaching this lambda returns
        // early above.
        guard->setSocialSection(std::nullopt);
    };
    const auto blockedRequest = [this, guard](bool requested) {
        if (!requested || !guard)
            return;
        // Cleared before the list opens, so the request is used once; a false value returns early
        // above.
        guard->setBlockedListRequested(false);
        openBlockedList();
    };
    router.observeSocialSectionStored(this, sectionRequest);
    router.observeBlockedListRequestedStored(this, blockedRequest);
    // A request made before the hub existed is carried out now.
    sectionRequest(router.socialSection());
    blockedRequest(router.blockedListRequested());
}

void SocialHub::setSection(SocialSection section)
{
    // A tap has moved the pill already (sliding); setting it again would stop the slide.
    if (m_control->selection() != QVariant(static_cast<int>(section)))
        m_control->setSelection(static_cast<int>(section));
    // The same section with a panel already present does nothing; with no panel, the code goes on
    // so the first build can happen.
    if (section == m_section && m_panel)
        return;
    m_section = section;
    // Before the first show there is no sheet host to hand the panels; they come then.
    if (m_panel || isVisible())
        rebuildPanel();
}

void SocialHub::rebuildPanel()
{
    if (!m_world)
        return;
    if (m_panel) {
        m_panel->hide();
        // Hidden now so it stops showing at once; it is deleted later from the event loop.
        m_panel->deleteLater();
    }
    QWidget* panel = nullptr;
    switch (m_section) {
    case SocialSection::friends:
        panel = new FriendsPanel(*m_world, m_send, sheetHost(), m_scheduler.clock());
        break;
    case SocialSection::guild:
        panel = new GuildPanel(*m_world, m_send, sheetHost(), m_scheduler);
        break;
    case SocialSection::mail:
        // When a mail factory is given, it builds the mail panel in place of the default
        // MailPanel.
        panel = m_mail ? m_mail() : new MailPanel(*m_world, m_send, sheetHost(), m_scheduler);
        break;
    }
    m_panel = panel;
    // A stretch of 1 lets the panel take all the height left under the control row.
    m_body->addWidget(panel, 1);
    // Shown and placed now, so a panel's first appearance (its fetch) happens in this
    // turn and it never draws a frame at a stale place.
    if (isVisible()) {
        panel->show();
        layout()->activate();
    }
}

void SocialHub::refreshLabels()
{
    // Without a world, the labels are built with an unread count of 0.
    const qint64 unread = m_world ? m_world->unreadMailCount() : 0;
    QList<SegmentOption> options;
    for (const SocialSection section : socialhub::allSections())
        options.append({static_cast<int>(section), socialhub::sectionLabel(section, unread),
                        socialhub::rawValue(section), {}});
    m_control->setOptions(options);
    // Keeps the pill on m_section after the options are replaced.
    m_control->setSelection(static_cast<int>(m_section));
}

void SocialHub::openBlockedList()
{
    // The wish is recorded first, so if no host exists yet, showEvent presents the list once the
    // hub appears.
    m_showBlocked = true;
    presentBlockedList();
}

void SocialHub::presentBlockedList()
{
    // Returns when the list is not wanted, is already open or has no world, so repeated requests
    // and the call on every show open at most one sheet.
    if (!m_showBlocked || m_blockedSheet || !m_world)
        return;
    SheetHost* host = sheetHost();
    if (!host)
        return; // shown with the hub
    // The list's own header carries the title and Done: the card adds neither.
    Sheet* sheet = BlockedListSheet::present(*host, *m_world, [this](const QString& command) {
        if (m_send)
            m_send(command);
    });
    m_blockedSheet = sheet;
    // The closed card lingers until the next turn; it no longer counts as open.
    connect(sheet, &Sheet::closed, this, [this] {
        // Clearing both lets the next request open a new list.
        m_showBlocked = false;
        m_blockedSheet = nullptr;
    });
}

void SocialHub::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first show builds the panel that setSection held back; later shows keep the existing
    // panel.
    if (!m_panel)
        rebuildPanel();
    presentBlockedList();
}

SheetHost* SocialHub::sheetHost()
{
    // The layout's host when the hub sits in one; else, once on screen, one of its own.
    if (!m_sheets)
        m_sheets = socialwidgets::sheetHostAbove(this);
    // Until an ancestor host is found, each call looks for one again. Before the hub is shown with
    // none found, this returns null; the hub's own host is created once and reused.
    if (!m_sheets && isVisible())
        m_sheets = new SheetHost(window(), m_scheduler);
    return m_sheets;
}
