#include "ui/game/RoomView.h"

#include "core/UpdateBatch.h"

#include "audio/MusicEngine.h"
#include "connection/ConnectionState.h"
#include "connection/LaunchFlags.h"
#include "connection/MUDConnection.h"
#include "data/ZoneEnums.h"
#include "help/HelpStore.h"
#include "ui/game/AutowalkBanner.h"
#include "ui/game/CoachCard.h"
#include "ui/game/CelebrationWiring.h"
#include "ui/game/JoiningLines.h"
#include "ui/game/CompactInputView.h"
#include "ui/game/ConnectionBanner.h"
#include "ui/game/GameAnnouncements.h"
#include "ui/game/GameScreenRules.h"
#include "ui/game/LowerPanelFit.h"
#include "ui/game/ObjectiveChipButton.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/RoomDescriptionSection.h"
#include "ui/game/RoomViewWiring.h"
#include "ui/game/SceneAreaPlaceholder.h"
#include "ui/game/StatusBar.h"
#include "ui/kit/Announcer.h"
#include "ui/kit/ArrowKeyNavigation.h"
#include "ui/kit/ButtonKeys.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/scene/CelebrationSystem.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/LinkRouter.h"
#include "ui/social/PartyBar.h"
#include "ui/social/PlayerChipRow.h"
#include "ui/social/SocialTipBanner.h"
#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"
#include "world/OnboardingCoach.h"
#include "world/SceneClock.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <tuple>

#include <utility>

namespace {

// The announcer's key for what a sheet says: its newest words replace any still waiting.
const QString kSheetNews = QStringLiteral("sheet");

// The hairline between the scene and the lower panel.
class Hairline final : public QWidget {
public:
    explicit Hairline(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(RoomView::kHairlinePx);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Theme::withOpacity(Qt::white, 0.1));
    }
};

bool hasContent(const QWidget* slot)
{
    return slot && slot->layout() && slot->layout()->count() > 0;
}

} // namespace

RoomView::RoomView(const RoomViewContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("room_view"));
    FocusRing::watchApplication();
    ButtonKeys::watchApplication();
    if (!m_context.music)
        m_context.music = &MusicEngine::shared();
    if (!m_context.helpStore)
        m_context.helpStore = &HelpStore::shared();
    if (!m_context.router)
        m_context.router = &HelpIntentRouter::shared();
    m_coach = m_context.coach ? m_context.coach : new OnboardingCoach(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The scene's minimum follows the view's height; it must not feed back into the
    // view's own minimum size.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    m_sceneContainer = new QWidget(this);
    auto* sceneGrid = new QGridLayout(m_sceneContainer);
    sceneGrid->setContentsMargins(0, 0, 0, 0);
    auto* sceneSlot = new QWidget(m_sceneContainer);
    sceneSlot->setObjectName(QStringLiteral("room_slot_scene"));
    auto* sceneColumn = new QVBoxLayout(sceneSlot);
    sceneColumn->setContentsMargins(0, 0, 0, 0);
    sceneColumn->addWidget(new SceneAreaPlaceholder(context.world, sceneSlot));
    m_slots.insert(RoomSlot::scene, sceneSlot);
    m_autowalkBanner = new AutowalkBanner(&context.autowalk, m_sceneContainer);
    sceneGrid->addWidget(sceneSlot, 0, 0);
    sceneGrid->addWidget(m_autowalkBanner, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    column->addWidget(m_sceneContainer, 1);
    column->addWidget(new Hairline(this));
    m_lowerPanel = buildLowerPanel();
    column->addWidget(m_lowerPanel);
    m_fit = std::make_unique<LowerPanelFit>(m_lowerPanel, m_log);
    // Outside the layout and of no size: it only speaks.
    m_announcer = new Announcer(m_context.scheduler, this);
    auto* news = new GameAnnouncements(m_context.world, *m_announcer, m_announcer);
    news->setLog(m_log->canvas());

    m_sheets = m_context.sheets;
    CommandProcessor* commands = &context.commands;
    CompactInputView* input = m_input;
    new ArrowKeyNavigation(this, {[commands](Direction d) { return commands->canMove(d); },
                                  [commands](Direction d) { commands->move(d, CommandOrigin::player); },
                                  [input] { return input->isInputFocused(); },
                                  [input](const QString& text) { input->typeIn(text); },
                                  [input] { input->returnFocus(); }});

    attachCelebrations();
    bindState();
    bindWorld();
    bindRouter();
    refreshPanelRows();
    if (m_context.wirePieces) {
        m_wiring = new RoomViewWiring(*this, m_context);
        m_wiring->setCelebrations(m_celebrations, this);
    }
}

void RoomView::attachCelebrations()
{
    // Rewards fly over the whole room view, in its coordinates (where the XP pill reports
    // its frame), on an overlay layer of their own that every click passes through.
    m_celebrations = new CelebrationSystem(m_context.sceneClock ? *m_context.sceneClock : SceneClock::shared(),
                                           m_context.scheduler, this);
    m_overlays = new OverlayLayer(this);
    m_celebrationWiring = new CelebrationWiring(*m_celebrations, *m_overlays, m_context.scheduler, this);
    connect(m_celebrationWiring, &CelebrationWiring::pillPulseChanged, this, [this](bool on) { m_state.xpPillPulse = on; });
    connect(m_celebrationWiring, &CelebrationWiring::pillFlashChanged, this, [this](bool on) { m_state.xpPillFlash = on; });
    ::bind(m_state.xpPillFrame, this,
         [this](const std::optional<QRect>& frame) { m_celebrationWiring->setXpPillFrame(frame); });
}

RoomView::~RoomView() = default;

RoomView* RoomView::forSession(WorldState& world, CommandProcessor& commands, AutowalkController& autowalk,
                               MUDConnection& connection, ConnectionState& connectionState, Scheduler& scheduler,
                               std::function<void(const QString& link)> openLink, InterfaceSettings* settings)
{
    QPointer<MUDConnection> link(&connection);
    RoomViewContext context {world, commands, autowalk, connectionState,
                             [link] {
                                 if (link)
                                     link->connect();
                             },
                             scheduler};
    context.openLink = std::move(openLink);
    context.settings = settings;
    context.openBankOnAppear = LaunchFlags::process().contains(LaunchFlags::kBank);
    return new RoomView(context);
}

QWidget* RoomView::buildLowerPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("lower_panel"));
    // The panel is as tall as its rows at its width (a wrapped row is never cut); the
    // scene takes whatever is left.
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_statusBar = new StatusBar(m_context.world, m_context.connectionState, m_context.scheduler, panel);
    m_statusBar->setCelebrationSpace(this);
    column->addWidget(m_statusBar);
    // Where the window is short the banner can join the description's line, which elides.
    m_noticeLines = new JoiningLines(QStringLiteral("room_notice_lines"), JoiningLines::HostWidth::half, panel);
    QWidget* descriptionLine = m_noticeLines->addLine(QStringLiteral("room_description_line"));
    m_description = new RoomDescriptionSection(m_context.world, descriptionLine);
    descriptionLine->layout()->addWidget(m_description);
    // The banner shows and hides itself; in a row of its own it takes no room while the
    // panel is held (the row keeps its height), rather than lying over its neighbours.
    QWidget* bannerRow = m_noticeLines->addLine(QStringLiteral("room_banner_row"));
    m_banner = new ConnectionBanner(m_context.connectionState, m_context.reconnect, m_context.scheduler, bannerRow);
    bannerRow->layout()->addWidget(m_banner);
    m_banner->setLineJoining(m_noticeLines->joining());
    column->addWidget(m_noticeLines);
    addSlot(column, RoomSlot::combatBar, QStringLiteral("room_slot_combat_bar"));
    // The players' chips can join the line above them where the window is short.
    m_chipLines = new JoiningLines(QStringLiteral("room_chip_lines"), JoiningLines::HostWidth::whole, panel);
    // The party bar's members scroll: beside the players' chips it keeps its buttons and
    // the members that show whole.
    using Give = JoiningLines::LineGive;
    for (const auto& [slot, id, give] : {std::tuple {RoomSlot::actionChips, "room_slot_action_chips", Give::asHostWidth},
                                         std::tuple {RoomSlot::partyBar, "room_slot_party_bar", Give::toLeast},
                                         std::tuple {RoomSlot::playerChips, "room_slot_player_chips", Give::asHostWidth}}) {
        QWidget* line = m_chipLines->addLine(QString::fromLatin1(id), give);
        line->hide();
        m_slots.insert(slot, line);
    }
    column->addWidget(m_chipLines);
    addSlot(column, RoomSlot::coachCard, QStringLiteral("room_slot_coach_card"));
    addSlot(column, RoomSlot::socialTip, QStringLiteral("room_slot_social_tip"));
    m_objective = new ObjectiveChipButton(panel);
    column->addWidget(m_objective);
    m_log = new OutputLogView(m_context.world, m_context.scheduler, panel);
    column->addWidget(m_log);
    m_input = new CompactInputView(panel);
    column->addWidget(m_input);
    // A row that changes height tells its own layout first; the panel is fitted then, not
    // only once the change has reached the view.
    panel->installEventFilter(this);
    for (int i = 0; i < column->count(); ++i)
        column->itemAt(i)->widget()->installEventFilter(this);
    return panel;
}

QWidget* RoomView::addSlot(QVBoxLayout* column, RoomSlot slot, const QString& id)
{
    auto* container = new QWidget(column->parentWidget());
    container->setObjectName(id);
    auto* inner = new QVBoxLayout(container);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    container->hide();
    column->addWidget(container);
    m_slots.insert(slot, container);
    return container;
}

void RoomView::setSlotContent(RoomSlot slot, QWidget* content)
{
    QWidget* container = m_slots.value(slot);
    if (!container)
        return;
    while (QLayoutItem* item = container->layout()->takeAt(0)) {
        if (QWidget* old = item->widget())
            old->deleteLater();
        delete item;
    }
    if (content) {
        container->layout()->addWidget(content);
        // A piece that changes height inside its slot (a row of chips that comes to
        // scroll) refits the panel as the panel's own rows do.
        if (slot != RoomSlot::scene)
            content->installEventFilter(this);
        if (slot == RoomSlot::playerChips) {
            auto* players = qobject_cast<PlayerChipRow*>(content);
            if (!players)
                players = content->findChild<PlayerChipRow*>();
            if (players)
                players->setLineJoining(m_chipLines->joining());
        }
    }
    if (slot == RoomSlot::scene)
        return;
    if (slot == RoomSlot::combatBar && m_panelHeld) {
        m_panelHeld = false;
        releasePanel();
    }
    refreshPanelRows();
}

void RoomView::setPanelHeld(bool held)
{
    if (held == m_panelHeld)
        return;
    m_panelHeld = held;
    if (held) {
        // A disabled layout leaves its widgets where they are; rows that show meanwhile
        // sit in containers that keep their height.
        layout()->setEnabled(false);
        m_lowerPanel->layout()->setEnabled(false);
        return;
    }
    // After the click that the release makes has landed, from where it was pressed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_panelHeld)
                releasePanel();
        },
        Qt::QueuedConnection);
}

void RoomView::releasePanel()
{
    if (m_lowerPanel->layout()->isEnabled())
        return;
    layout()->setEnabled(true);
    m_lowerPanel->layout()->setEnabled(true);
    if (std::exchange(m_rowsWaiting, false))
        refreshPanelRows();
    m_lowerPanel->layout()->invalidate();
    layout()->invalidate();
    layout()->activate();
    m_lowerPanel->layout()->activate();
    applySceneMinimum();
}

void RoomView::setSlotHeld(RoomSlot slot, bool held)
{
    if (held)
        m_heldSlots.insert(slot);
    else
        m_heldSlots.remove(slot);
    refreshPanelRows();
}

void RoomView::bindState()
{
    connect(m_log, &OutputLogView::expandedChanged, this, [this](bool on) { m_state.logExpanded = on; });
    bind(m_state.logExpanded, this, [this](bool on) {
        m_log->setExpanded(on);
        applySceneMinimum();
    });
    connect(m_description, &RoomDescriptionSection::expandedChanged, this,
            [this](bool on) { m_state.descriptionExpanded = on; });
    bind(m_state.descriptionExpanded, this, [this](bool on) { m_description->setExpanded(on); });

    connect(m_input, &CompactInputView::commandSubmitted, this,
            [this](const QString& line) { m_context.commands.send(line); });
    // While the connection is not open a line would be lost on the way: it stays typed.
    ConnectionState* connection = &m_context.connectionState;
    m_input->setCanSubmit([connection] { return connection->status() == ConnectionStatus::connected; });
    connect(m_input, &CompactInputView::focusChanged, this, [this](bool on) { m_state.commandFieldFocused = on; });
    m_input->followFocusSignal(m_state.composeFocus);
    m_state.commandText.observeStored(this, [this](const QString& text) {
        if (m_input->commandText() != text)
            m_input->setCommandText(text);
    });

    connect(m_statusBar, &StatusBar::helpRequested, this, [this] { m_state.showHelp = true; });
    m_state.showQuestLog.observeStored(this, [this](bool on) {
        if (on)
            Q_EMIT questLogRequested();
    });
    m_state.showGroupPanel.observeStored(this, [this](bool on) {
        if (on)
            Q_EMIT groupPanelRequested();
    });
    connect(m_objective, &QAbstractButton::clicked, this, [this] { m_state.showQuestLog = true; });
    bind(m_state.xpPillPulse, this, [this](bool on) { m_statusBar->setXpPillPulse(on); });
    bind(m_state.xpPillFlash, this, [this](bool on) { m_statusBar->setXpPillFlash(on); });
    m_state.statusScrollerFrame = m_statusBar->stripFrame();
    connect(m_statusBar, &StatusBar::stripFrameChanged, this,
            [this](const QRect& frame) { m_state.statusScrollerFrame = frame; });
    m_state.xpPillFrame = m_statusBar->xpPillFrame();
    connect(m_statusBar, &StatusBar::xpPillFrameChanged, this,
            [this](const std::optional<QRect>& frame) { m_state.xpPillFrame = frame; });

    const auto route = [this](const QString& link) { openLink(link); };
    connect(m_log, &OutputLogView::linkActivated, this, route);
    connect(m_description, &RoomDescriptionSection::linkActivated, this, route);
}

void RoomView::bindWorld()
{
    WorldState& world = m_context.world;
    m_roomTitle = world.currentRoomTitle;
    world.currentRoomTitle.observeStored(this, [this](const QString& title) {
        if (title == m_roomTitle)
            return;
        m_roomTitle = title;
        roomChanged();
    });
    // What depends on the room itself (its backdrop's music, its generated chips) follows
    // the stored room key: the title is stored before the zone-file room of the same
    // message, so at the title's change the room would still be the one just left.
    m_roomKey = world.currentRoomKey();
    const auto followKey = [this](const auto&) {
        const QString key = m_context.world.currentRoomKey();
        if (key == m_roomKey)
            return;
        m_roomKey = key;
        roomKeyChanged();
    };
    world.currentRoomTitle.observeStored(this, followKey);
    world.currentZoneId.observeStored(this, followKey);
    world.currentLocalRoom.observeStored(this, followKey);
    auto inCombat = std::make_shared<bool>(world.combatState->isInCombat);
    world.combatState.observeStored(this, [this, inCombat](const CombatState& combat) {
        if (combat.isInCombat == *inCombat)
            return;
        *inCombat = combat.isInCombat;
        combatMusicChanged(combat.isInCombat);
        refreshPanelRows();
    });
    world.tutorialStep.observeStored(this, [this](const std::optional<TutorialStep>& step) {
        if (m_coach)
            m_coach->applyServerStep(step);
    });
    const auto invalidate = [this](const auto&) { Q_EMIT suggestionsInvalidated(); };
    world.inspectedContainer.observeStored(this, invalidate);
    world.characterProgress.observeStored(this, invalidate);
    world.currentExits.observeStored(this, invalidate);
    world.roomActions.observeStored(this, [this](const auto&) {
        Q_EMIT suggestionsInvalidated();
        Q_EMIT generatedSuggestionsWanted();
    });
    // A new room clears the description before its own arrives in the same burst: the
    // rows are laid out once the burst is applied, so no row blinks out and back (and
    // tools are not told it went and came).
    const auto rows = [this](const auto&) { UpdateBatch::request(this, 0, [this] { refreshPanelRows(); }); };
    world.currentRoomDescription.observeStored(this, rows);
    world.characterQuests.observeStored(this, rows);
    world.dailyObjective.observeStored(this, rows);
    m_coach->observeActiveStored(this, rows);
}

void RoomView::bindRouter()
{
    HelpIntentRouter* router = m_context.router;
    const auto questLog = [this, router](bool requested) {
        if (!requested)
            return;
        m_state.showQuestLog = true;
        router->setQuestLogRequested(false);
    };
    const auto groupPanel = [this, router](bool requested) {
        if (!requested)
            return;
        m_state.showGroupPanel = true;
        router->setGroupPanelRequested(false);
    };
    const auto seed = [this, router](const std::optional<QString>& text) {
        if (!text)
            return;
        m_state.commandText = *text + QLatin1Char(' ');
        m_state.composeFocus = true;
        router->setComposerSeed(std::nullopt);
    };
    router->observeQuestLogRequestedStored(this, questLog);
    router->observeGroupPanelRequestedStored(this, groupPanel);
    router->observeComposerSeedStored(this, seed);
    // A request made before the view existed is honoured now.
    questLog(router->questLogRequested());
    groupPanel(router->groupPanelRequested());
    seed(router->composerSeed());
}

void RoomView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        prepareOnAppear();
}

void RoomView::prepareOnAppear()
{
    m_context.world.setSendCommand(m_context.commands.playerSender());
    playRoomMusic();
    Q_EMIT suggestionsInvalidated();
    Q_EMIT generatedSuggestionsWanted();
    if (m_context.openBankOnAppear)
        m_state.showBank = true;
    // Closing a sheet opened from nowhere brings the keyboard back to the command field.
    sheetHost()->setFallbackFocus(m_input->field());
    // After the screens have switched (the focus may have landed on any button on the way).
    QMetaObject::invokeMethod(this, &RoomView::takeStartingFocus, Qt::QueuedConnection);
    Q_EMIT appeared();
}

void RoomView::takeStartingFocus()
{
    if (!isVisible() || SheetHost::isSheetOpenIn(window()))
        return;
    // A card that holds the focus (the coach, the level-up card) keeps it.
    const QWidget* coachSlot = m_slots.value(RoomSlot::coachCard);
    for (const QWidget* walk = QApplication::focusWidget(); walk; walk = walk->parentWidget())
        if (walk == coachSlot || m_overlays->contains(walk))
            return;
    m_input->field()->setFocus(Qt::OtherFocusReason);
}

void RoomView::roomChanged()
{
    if (m_coach)
        m_coach->noteMoved();
    m_state.descriptionExpanded = false;
}

void RoomView::roomKeyChanged()
{
    playRoomMusic();
    Q_EMIT generatedSuggestionsWanted();
}

void RoomView::playRoomMusic()
{
    const std::optional<Room>& room = m_context.world.currentLocalRoom;
    if (room)
        m_context.music->playMusic(backdropKey(room->title, room->sectorType));
}

void RoomView::combatMusicChanged(bool inCombat)
{
    // The engine fades the current track, if any; without one it only records the state.
    if (m_context.music->isDucked() != inCombat)
        m_context.music->setDucked(inCombat);
}

void RoomView::refreshPanelRows()
{
    if (m_panelHeld) {
        m_rowsWaiting = true;
        return;
    }
    WorldState& world = m_context.world;
    const bool combat = world.combatState->isInCombat;
    const bool coaching = m_coach && m_coach->isActive();
    m_description->setVisible(!world.currentRoomDescription->isEmpty());
    m_slots.value(RoomSlot::combatBar)->setVisible(combat && hasContent(m_slots.value(RoomSlot::combatBar)));
    m_slots.value(RoomSlot::actionChips)->setVisible(!combat && hasContent(m_slots.value(RoomSlot::actionChips)));
    for (RoomSlot slot : {RoomSlot::partyBar, RoomSlot::playerChips})
        m_slots.value(slot)->setVisible(hasContent(m_slots.value(slot)));
    const bool coachShown = coaching || m_heldSlots.contains(RoomSlot::coachCard);
    m_slots.value(RoomSlot::coachCard)->setVisible(coachShown && hasContent(m_slots.value(RoomSlot::coachCard)));
    m_slots.value(RoomSlot::socialTip)->setVisible(!coaching && hasContent(m_slots.value(RoomSlot::socialTip)));
    m_objective->setVisible(!coaching);
    m_objective->setContent(gamescreen::objectiveChip(world.characterQuests, world.dailyObjective));
}

SheetHost* RoomView::sheetHost()
{
    // The host of the layout around the view when there is one, else one of its own.
    for (QWidget* ancestor = parentWidget(); !m_sheets && ancestor; ancestor = ancestor->parentWidget())
        m_sheets = ancestor->findChild<SheetHost*>(QString(), Qt::FindDirectChildrenOnly);
    if (!m_sheets)
        m_sheets = new SheetHost(this, m_context.scheduler);
    // A sheet that opens while the player types leaves the focus where it is, so nothing
    // tells a screen reader of it but this.
    connect(m_sheets, &SheetHost::sheetAnnounced, this, &RoomView::announceSheet, Qt::UniqueConnection);
    connect(m_sheets, &SheetHost::sheetRetold, this, &RoomView::retellSheet, Qt::UniqueConnection);
    return m_sheets;
}

void RoomView::announceSheet(const QString& title)
{
    // A sheet's words that arrive soon after it opened replace what it said first.
    if (m_announcer && !title.isEmpty())
        m_announcer->announce(title, kSheetNews);
}

void RoomView::retellSheet(const QString& text)
{
    // Words still waiting to be said are what the sheet shows when they go.
    if (m_announcer && !text.isEmpty() && m_announcer->isPending(kSheetNews))
        m_announcer->announce(text, kSheetNews);
}

void RoomView::openLink(const QString& link)
{
    if (m_context.openLink)
        m_context.openLink(link);
    else
        LinkRouter(LinkRouter::sendingThrough(&m_context.commands)).open(link);
}

void RoomView::applySceneMinimum()
{
    // Nested: the layout requests handled below come back here.
    if (m_fitting)
        return;
    m_fitting = true;
    // The rules are lowerpanel's; the scene takes what the panel leaves. Rows that changed
    // measure anew once laid out (a card at its new width, a line joined), so the panel is
    // laid out then and fitted again, at once rather than over the next turns, until the
    // fit changes nothing. It runs on every layout request: a pass that changes nothing
    // asks for no other.
    constexpr int kMostRounds = 4;
    for (int round = 0; round < kMostRounds; ++round) {
        const int view = height() - kHairlinePx;
        m_chipLines->setAvailableWidth(width());
        m_noticeLines->setAvailableWidth(width());
        const int sceneMinimum =
            m_fit->fit(view, width(), gamescreen::sceneFloorPx(), sceneMinimumHeight(), allTighteningRows());
        if (m_sceneContainer->minimumHeight() != sceneMinimum)
            m_sceneContainer->setMinimumHeight(sceneMinimum);
        if (!m_fit->changedRows())
            break;
        // A layout request climbs one widget at a time: from a row's own layout through
        // its line or slot and the panel to this view.
        constexpr int kPanelDepth = 5;
        for (int level = 0; level < kPanelDepth; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    m_fitting = false;
}

QList<TighteningRow*> RoomView::allTighteningRows() const
{
    // In the order they give: the players' row, the party bar and the command field first,
    // the tour card's insets last (its words are what the player reads).
    QList<TighteningRow*> rows;
    for (const RoomSlot slot : {RoomSlot::playerChips, RoomSlot::partyBar}) {
        if (TighteningRow* row = slotRow(slot))
            rows << row;
    }
    rows << m_input << m_statusBar << m_description << m_banner << m_objective;
    for (const RoomSlot slot : {RoomSlot::socialTip, RoomSlot::coachCard}) {
        if (TighteningRow* row = slotRow(slot))
            rows << row;
    }
    return rows;
}

TighteningRow* RoomView::slotRow(RoomSlot slot) const
{
    // The slots hold later pieces; those that can give are found by their kind.
    QWidget* container = m_slots.value(slot);
    if (!container)
        return nullptr;
    if (auto* card = container->findChild<CoachCard*>())
        return card;
    if (auto* players = container->findChild<PlayerChipRow*>())
        return players;
    if (auto* party = container->findChild<PartyBar*>())
        return party;
    if (auto* tip = container->findChild<SocialTipBanner*>())
        return tip;
    return nullptr;
}

bool RoomView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && m_lowerPanel && watched != this)
        applySceneMinimum();
    return QWidget::eventFilter(watched, event);
}

bool RoomView::event(QEvent* event)
{
    // A row of the lower panel grew or shrank.
    if (event->type() == QEvent::LayoutRequest && m_lowerPanel)
        applySceneMinimum();
    return QWidget::event(event);
}

qsizetype RoomView::panelFitsMade() const
{
    return m_fit->fitsMade();
}

int RoomView::sceneMinimumHeight() const
{
    return gamescreen::sceneMinimumHeight(size(), m_state.logExpanded);
}

void RoomView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applySceneMinimum();
}

void RoomView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::background());
}
