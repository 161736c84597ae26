/*
 * Builds the room screen's controls into the room view's slots and keeps them in step with the
 * world model. The constructor first gives every unset service a fallback and creates the
 * generated-content source. It then runs the build steps in a fixed order: chips, combat bar,
 * party and player chips, coaching, overlays, and last the bindings to generated content. Commands
 * from these controls leave through sendAsPlayer, which tags them with the player origin.
 * Callbacks that can run after the assembly, world, router or coach is gone hold QPointer guards
 * and do nothing once the guard is null.
 */
#include "ui/room/RoomScreenAssembly.h"

#include "connection/ConnectionState.h"
#include "core/Settings.h"
#include "core/UpdateBatch.h"
#include "generated/RoomGeneratedContent.h"
#include "ui/game/ActionChipRow.h"
#include "ui/game/CoachCard.h"
#include "ui/game/CoachFreedTipHook.h"
#include "ui/game/CombatActionBar.h"
#include "ui/game/LevelUpCard.h"
#include "ui/game/LevelUpPresenter.h"
#include "ui/game/RoomSheetRouter.h"
#include "ui/game/RoomView.h"
#include "ui/game/RoomViewWiring.h"
#include "ui/kit/OnScreen.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/social/PartyBar.h"
#include "ui/social/PlayerChipRow.h"
#include "ui/social/SocialTip.h"
#include "ui/social/SocialTipBanner.h"
#include "ui/social/WhisperComposerView.h"
#include "world/AutowalkController.h"
#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"
#include "world/OnboardingCoach.h"
#include "world/WorldState.h"

#include <QSettings>

namespace {

const QString kSpendCommand = QStringLiteral("practice auto");

} // namespace

RoomScreenAssembly::RoomScreenAssembly(RoomView& view, RoomScreenServices services)
    : QObject(&view)
    , m_view(view)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("room_screen_assembly"));
    if (!m_services.settings)
        m_services.settings = &settings::userSettings();
    if (!m_services.socialTip)
        m_services.socialTip = &SocialTip::shared();
    if (!m_services.gameHost) {
        // The host callback outlives this constructor, so the connection state is held weakly;
        // once it is destroyed the callback returns a null QString.
        const QPointer<ConnectionState> connection(&view.context().connectionState);
        m_services.gameHost = [connection] { return connection ? connection->serviceHost() : QString(); };
    }
    // The assembly is the parent, so the content is destroyed with the assembly and therefore with
    // the view.
    m_generated = new RoomGeneratedContent(view.context().world, m_services.gameHost, view.context().scheduler, this);
    // A factory replaces the content's own client only when one is supplied.
    if (m_services.clientFactory)
        m_generated->setClientFactory(m_services.clientFactory);

    // The room's sheets are the room view's (its sheet router): shops open there, and its
    // whispers go where this screen sends them.
    const QPointer<RoomScreenAssembly> self(this);
    // Without wiring there is no router: shopLookup stays unset unless supplied, and the chips'
    // openStore handler then does nothing.
    if (RoomSheetRouter* sheets = roomSheets()) {
        const QPointer<RoomSheetRouter> router(sheets);
        // A caller-supplied lookup wins; the fallback answers false once the router is destroyed.
        if (!m_services.shopLookup)
            m_services.shopLookup = [router](const QString& keyword) { return router && router->openShop(keyword); };
        // Whispers the router opens come back to this assembly's openWhisper; after the assembly
        // is gone the call is dropped.
        sheets->setOpenWhisper([self](const QString& peer) {
            if (self)
                self->openWhisper(peer);
        });
    }

    // The order matters: buildChips already reads m_generated, and bindGenerated observes
    // suggestions that rebuildSuggestions pushes into the chip row built first.
    buildChips();
    buildCombat();
    buildSocial();
    buildCoaching();
    buildOverlays();
    bindGenerated();
}

RoomSheetRouter* RoomScreenAssembly::roomSheets() const
{
    // Null when the view has no wiring, and every caller checks for that.
    return m_view.wiring() ? m_view.wiring()->sheets() : nullptr;
}

RoomScreenAssembly::~RoomScreenAssembly() = default;

RoomView* RoomScreenAssembly::assemble(RoomView* view, RoomScreenServices services)
{
    // The view is dereferenced, so it must not be null; the assembly is parented to it and is
    // deleted with it.
    new RoomScreenAssembly(*view, std::move(services));
    return view;
}

void RoomScreenAssembly::sendAsPlayer(const QString& command)
{
    // Every control's command goes through here so that each one carries the player origin.
    m_view.context().commands.send(command, false, CommandOrigin::player);
}

ActionChips::TapHandlers RoomScreenAssembly::tapHandlers()
{
    // Autowalk is held weakly because the handlers may be kept past the context.
    const QPointer<AutowalkController> autowalk(&m_view.context().autowalk);
    ActionChips::TapHandlers handlers;
    handlers.recall = [autowalk] {
        if (autowalk)
            autowalk->recall(false);
    };
    const QPointer<RoomScreenAssembly> self(this);
    handlers.openStore = [self](const QString& keyword) {
        if (self && self->m_services.shopLookup)
            self->m_services.shopLookup(keyword);
    };
    // The bank opens through a flag on the view's state, not through a sheet call.
    handlers.openBank = [self] {
        if (self)
            self->m_view.state().showBank = true;
    };
    handlers.send = [self](const QString& command) {
        if (self)
            self->sendAsPlayer(command);
    };
    return handlers;
}

void RoomScreenAssembly::buildChips()
{
    m_chips = new ActionChipRow;
    connect(m_chips, &ActionChipRow::chipTapped, this,
            [this](const ActionSuggestion& chip) { ActionChips::handleTap(chip, tapHandlers()); });
    m_view.setSlotContent(RoomSlot::actionChips, m_chips);
    // A burst of server lines rebuilds the chips once, at its end.
    const auto rebuildOnce = [this] { UpdateBatch::request(this, 0, [this] { rebuildSuggestions(); }); };
    // Invalidations are batched through rebuildOnce, so several in one burst cost one rebuild.
    connect(&m_view, &RoomView::suggestionsInvalidated, this, rebuildOnce);
    const QPointer<WorldState> world(&m_view.context().world);
    // A new room's chips come with its frames; a room without frames still loses or
    // gains Recall.
    world->currentLocalRoom.observeStored(this, [rebuildOnce](const auto&) { rebuildOnce(); });
    // The first fill, so the row is right before any change arrives.
    rebuildSuggestions();
}

void RoomScreenAssembly::rebuildSuggestions()
{
    const QList<ActionSuggestion> list =
        ActionChips::forWorld(m_view.context().world, m_generated->suggestions().suggestions);
    m_chips->setSuggestions(list);
    // An empty row takes no room.
    m_chips->setVisible(!list.isEmpty());
}

void RoomScreenAssembly::buildCombat()
{
    WorldState& world = m_view.context().world;
    // A fresh bar for every fight: no pending guard or menu outlives the combat.
    const auto follow = [this](bool inCombat) {
        // The bar is changed only when combat and the bar's existence disagree, so repeated combat
        // updates during one fight keep the same bar.
        if (inCombat == (m_combatBar != nullptr))
            return;
        if (!inCombat) {
            // Cleared before the slot is emptied, so combatBar() answers null from here on.
            m_combatBar = nullptr;
            m_view.setSlotContent(RoomSlot::combatBar, nullptr);
            return;
        }
        const QPointer<RoomScreenAssembly> self(this);
        m_combatBar = new CombatActionBar(
            &m_view.context().world,
            [self](const QString& command) {
                if (self)
                    self->sendAsPlayer(command);
            },
            nullptr, m_view.context().scheduler);
        // Nothing on the screen moves a held control from under the pointer.
        connect(m_combatBar, &CombatActionBar::holdChanged, &m_view, &RoomView::setPanelHeld);
        m_view.setSlotContent(RoomSlot::combatBar, m_combatBar);
    };
    world.combatState.observeStored(this, [follow](const CombatState& combat) { follow(combat.isInCombat); });
    // Applies the current state at once, so a screen built during a fight starts with its bar.
    follow(world.combatState->isInCombat);
}

PlayerActionCallbacks RoomScreenAssembly::playerActionCallbacks()
{
    // Menus may outlive the screen (a reconnection takes it away under an open menu).
    const QPointer<RoomScreenAssembly> self(this);
    const QPointer<WorldState> world(&m_view.context().world);
    PlayerActionCallbacks callbacks;
    callbacks.onCommand = [self](const QString& command) {
        if (self)
            self->sendAsPlayer(command);
    };
    callbacks.onExamine = [world](const QString& keyword) {
        if (world)
            world->openExamine(keyword);
    };
    callbacks.onWhisper = [self](const QString& token) {
        if (self)
            self->openWhisper(token);
    };
    // Wraps a router member function so each menu entry looks the sheets up when it is used, doing
    // nothing when the assembly or its router is gone.
    const auto routed = [self](void (RoomSheetRouter::*open)(const ScenePC&)) {
        return [self, open](const ScenePC& player) {
            if (RoomSheetRouter* sheets = self ? self->roomSheets() : nullptr)
                (sheets->*open)(player);
        };
    };
    callbacks.onGive = routed(&RoomSheetRouter::give);
    callbacks.onBlock = routed(&RoomSheetRouter::block);
    callbacks.onReport = routed(&RoomSheetRouter::report);
    return callbacks;
}

SceneInputs RoomScreenAssembly::sceneInputs()
{
    // The scene is the room view's; its taps are routed by the room view's sheets.
    RoomSheetRouter* sheets = roomSheets();
    // Default, empty inputs when there is no wiring.
    return sheets ? sheets->sceneInputs() : SceneInputs {};
}

void RoomScreenAssembly::buildSocial()
{
    WorldState& world = m_view.context().world;
    PartyBar::Callbacks party;
    party.onCommand = [this](const QString& command) { sendAsPlayer(command); };
    party.onWhisper = [this](const QString& name) { openWhisper(name); };
    // Group chat and the group panel open through flags on the view's state.
    party.onOpenChat = [this] { m_view.state().showGroupChat = true; };
    party.onOpenPanel = [this] { m_view.state().showGroupPanel = true; };
    m_view.setSlotContent(RoomSlot::partyBar, new PartyBar(world, std::move(party)));
    // At most kMaxVisiblePlayerChips (3) players get chips.
    m_view.setSlotContent(RoomSlot::playerChips,
                          new PlayerChipRow(world, playerActionCallbacks(), kMaxVisiblePlayerChips));
}

void RoomScreenAssembly::buildCoaching()
{
    OnboardingCoach& coach = m_view.coach();
    Scheduler& scheduler = m_view.context().scheduler;
    m_coachCard = new CoachCard(&coach, nullptr, &scheduler);
    // The slot's held flag follows the card's presence: it is set now from presence() and again on
    // every change.
    connect(m_coachCard, &CoachCard::presenceChanged, this,
            [this](bool present) { m_view.setSlotHeld(RoomSlot::coachCard, present); });
    m_view.setSlotContent(RoomSlot::coachCard, m_coachCard);
    m_view.setSlotHeld(RoomSlot::coachCard, m_coachCard->presence() > 0);
    m_view.setSlotContent(RoomSlot::socialTip, new SocialTipBanner(*m_services.socialTip, scheduler));
    const QPointer<OnboardingCoach> guard(&coach);
    // The offer asks through a guarded callback whether the tour is active; a destroyed coach
    // counts as inactive.
    m_tipOffer = new SocialTipOffer(
        m_view.context().world, *m_services.socialTip, [guard] { return guard && guard->isActive(); }, this);
    // The tour ending (active turning false, not merely staying so) frees the lower
    // panel: the tip may show for who is here.
    new CoachFreedTipHook(coach, [this] { m_tipOffer->coachFreed(); }, this);
}

void RoomScreenAssembly::buildOverlays()
{
    // The room view's one layer, and the level-up card its wiring hosts beside the toasts.
    m_overlays = m_view.overlays() ? m_view.overlays() : new OverlayLayer(&m_view);
    // With wiring, the level-up card is the wiring's and no second presenter is made; without it,
    // the assembly makes one over its overlays.
    if (RoomViewWiring* wiring = m_view.wiring()) {
        m_levelUp = wiring->levelUp();
        return;
    }
    const QPointer<HelpIntentRouter> router(m_view.context().router);
    m_levelUp = new LevelUpPresenter(
        &m_view.context().world, m_overlays,
        [this, router] {
            // Spending sends the practice command, then points the help router, if it still
            // exists, at the skills view.
            sendAsPlayer(kSpendCommand);
            if (router)
                router->setPendingIntent(HelpUIIntent::skills);
        },
        m_view.context().scheduler, this);
}

void RoomScreenAssembly::bindGenerated()
{
    // The view's request for generated suggestions goes straight to the content.
    connect(&m_view, &RoomView::generatedSuggestionsWanted, m_generated,
            &RoomGeneratedContent::refreshGeneratedSuggestions);
    // New generated suggestions rebuild the chips directly, without the batching used for server
    // lines.
    m_generated->suggestions().suggestions.observeStored(this, [this](const auto&) { rebuildSuggestions(); });
    // The repeating task has this assembly as its context object.
    m_view.context().scheduler.scheduleRepeating(RoomGeneratedContent::kAmbientInterval, this,
                                                 [this] { ambientTick(); });
}

void RoomScreenAssembly::ambientTick()
{
    // Lines are for a screen someone looks at.
    if (!isOnScreen(&m_view))
        return;
    // The settings' ambient switch and the coach's activity are both read anew on each tick.
    m_generated->ambientTick(RoomGeneratedContent::isAmbientEnabled(*m_services.settings), m_view.coach().isActive());
}

void RoomScreenAssembly::openWhisper(const QString& peer)
{
    // A supplied opener replaces the built-in composer entirely.
    if (m_services.openWhisper) {
        m_services.openWhisper(peer);
        return;
    }
    // One presenter is made on first use and kept; later peers only change its target.
    auto* presenter = qobject_cast<WhisperSheetPresenter*>(m_whispers);
    if (!presenter) {
        // The view must have a sheet host by the time a whisper opens.
        presenter = new WhisperSheetPresenter(*m_view.sheetHost(), m_view.context().world,
                                              [this](const QString& line) { sendAsPlayer(line); }, this);
        m_whispers = presenter;
    }
    presenter->setTarget(WhisperTarget::forName(peer));
}

void RoomScreenAssembly::talkTo(const QString& keyword, const QString& name)
{
    // Without wiring the talk is dropped.
    if (RoomSheetRouter* sheets = roomSheets())
        sheets->talkTo(keyword, name);
}
