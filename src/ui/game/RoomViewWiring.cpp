/*
 * Fills a room view with its interactive pieces, built in a fixed order: the sheet router first,
 * then the scene area, then the overlay layer. The scene area asks makeScene for each room's
 * scene, which reads the router's scene inputs, the numeric-HP setting and any celebrations set so
 * far. Observers of the settings and the coach then push later changes into whichever scene is
 * current. The overlays reuse the view's layer when it has one, and notices raised by sheets
 * become timed toasts on it.
 */
#include "ui/game/RoomViewWiring.h"

#include "connection/ConnectionState.h"
#include "core/Logging.h"
#include "ui/game/FeedbackOverlays.h"
#include "ui/game/FeedbackToast.h"
#include "ui/game/FeedbackToasts.h"
#include "ui/game/LevelUpCard.h"
#include "ui/game/LevelUpPresenter.h"
#include "ui/game/RoomView.h"
#include "ui/game/SceneArea.h"
#include "ui/kit/InterfaceSettings.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/scene/SceneDirector.h"
#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"
#include "world/WorldState.h"

RoomViewWiring::RoomViewWiring(RoomView& view, const RoomViewContext& context, RoomViewWiringOptions options)
    : QObject(&view)
    , m_view(&view)
    , m_options(std::move(options))
{
    // Scenes run on the context's scheduler unless the options name another.
    if (!m_options.sceneServices.scheduler)
        m_options.sceneServices.scheduler = &context.scheduler;
    // Sheets must come before the scene: the SceneArea constructor makes the first scene at once,
    // and makeScene dereferences m_sheets.
    buildSheets(context);
    buildScene(context);
    buildOverlays(context);
}

void RoomViewWiring::buildSheets(const RoomViewContext& context)
{
    ConnectionState* connection = &context.connectionState;
    // The host is looked up anew on every call through a guarded pointer, so a call after the view
    // is destroyed yields null instead of touching the view.
    const QPointer<RoomView> guard(m_view);
    RoomSheetContext sheets {context.world, context.commands, m_view->state(), context.scheduler,
                             [guard]() -> SheetHost* { return guard ? guard->sheetHost() : nullptr; },
                             [connection] { return connection->serviceHost(); }};
    sheets.helpStore = context.helpStore;
    sheets.router = context.router;
    sheets.coach = &m_view->coach();
    sheets.groupPanel = m_options.groupPanel;
    sheets.groupChat = m_options.groupChat;
    Scheduler* scheduler = &context.scheduler;
    // The callback holds this wiring weakly; notices raised after it is destroyed are dropped.
    sheets.showNotice = [self = QPointer<RoomViewWiring>(this), scheduler](const QString& text) {
        if (self)
            self->showNotice(text, *scheduler);
    };
    m_sheets = new RoomSheetRouter(sheets, this);
}

void RoomViewWiring::buildScene(const RoomViewContext& context)
{
    // Set before the scene area exists, because its constructor already calls makeScene, which
    // reads this setting.
    m_settings = context.settings;
    m_sceneArea = new SceneArea(
        context.world, [this](QWidget* parent) { return makeScene(parent); }, context.scheduler);
    m_view->setSlotContent(RoomSlot::scene, m_sceneArea);
    // The layout's sheet host is known once the view is shown in it.
    connect(m_view, &RoomView::appeared, this, [this] {
        // The view may now sit in its final layout, so its sheet host is handed to the current
        // scene.
        if (SceneView* current = scene(); current && m_view)
            current->setSheetHost(m_view->sheetHost());
    });
    // "Always show HP numbers": every scene starts with the setting and follows it.
    if (m_settings) {
        m_settings->numericHp().observeStored(this, [this](const bool& on) {
            if (SceneView* current = scene())
                current->director().setShowNumericHP(on);
        });
    }
    OnboardingCoach& coach = m_view->coach();
    // A change to the coach's activity, step or server step recomputes the current scene's
    // highlight.
    coach.observeActiveStored(this, [this](const bool&) { followCoach(); });
    coach.observeStepStored(this, [this](const auto&) { followCoach(); });
    coach.observeServerStepStored(this, [this](const auto&) { followCoach(); });
}

void RoomViewWiring::buildOverlays(const RoomViewContext& context)
{
    m_overlays = m_view->overlays() ? m_view->overlays() : new OverlayLayer(m_view);
    m_overlays->setMargins({OverlayLayer::kEdgeMarginPx, FeedbackOverlays::kTopInsetPx, OverlayLayer::kEdgeMarginPx,
                            OverlayLayer::kEdgeMarginPx});
    m_overlays->setMaxItemWidth(kOverlayMaxWidthPx);
    // The level-up card first: the toasts that follow are drawn above it.
    CommandProcessor* commands = &context.commands;
    HelpIntentRouter* router = context.router;
    // The card's action sends "practice auto" as a command and, when a router exists, leaves the
    // skills help as its pending intent.
    m_levelUp = new LevelUpPresenter(
        &context.world, m_overlays,
        [commands, router] {
            commands->send(QStringLiteral("practice auto"));
            if (router)
                router->setPendingIntent(HelpUIIntent::skills);
        },
        context.scheduler, this);
    context.world.pendingLevelUp.observeStored(this, [this](const std::optional<LevelUpData>& pending) {
        // Logs only when a level-up is pending and the presenter actually has a card up.
        if (pending && m_levelUp->card())
            qCInfo(lcUi).noquote() << "[Game] shows levelup_card level" << pending->level;
    });
    m_feedback = new FeedbackOverlays(context.world, *m_overlays, context.scheduler, {}, this);
}

RoomViewWiring::~RoomViewWiring() = default;

void RoomViewWiring::showNotice(const QString& text, Scheduler& scheduler)
{
    if (!m_overlays || text.isEmpty())
        return;
    const QPointer<OverlayLayer> layer(m_overlays);
    // The dismissal callback must name the toast, which exists only after noticeToast returns; the
    // shared pointer is filled in afterwards. The weak pointers make removal do nothing if the
    // layer or the toast is already gone.
    auto shown = std::make_shared<QPointer<FeedbackToast>>();
    FeedbackToast* toast = feedbacktoasts::noticeToast(
        text,
        [layer, shown] {
            if (layer && *shown)
                layer->remove(*shown);
        },
        scheduler);
    *shown = toast;
    m_overlays->add(toast, OverlayRegion::Top);
}

QWidget* RoomViewWiring::makeScene(QWidget* parent)
{
    if (!m_view)
        return nullptr;
    auto* scene = new SceneView(m_view->context().world, m_sheets->sceneInputs(), parent, m_options.sceneServices);
    if (m_settings)
        scene->director().setShowNumericHP(m_settings->numericHp());
    // A hidden view's host may not be final yet; the appeared handler in buildScene sets it later.
    if (m_view->isVisible())
        scene->setSheetHost(m_view->sheetHost());
    // Celebrations given earlier through setCelebrations carry over to every new scene.
    if (m_celebrations)
        scene->setCelebrations(m_celebrations, m_celebrationSpace);
    return scene;
}

SceneView* RoomViewWiring::scene() const
{
    // Null when the area holds no scene or a widget that is not a SceneView.
    return qobject_cast<SceneView*>(m_sceneArea->scene());
}

void RoomViewWiring::setCelebrations(SceneCelebrations* celebrations, QWidget* space)
{
    m_celebrations = celebrations;
    m_celebrationSpace = space;
    if (SceneView* current = scene())
        current->setCelebrations(celebrations, space);
}

void RoomViewWiring::followCoach()
{
    SceneView* current = scene();
    if (!current || !m_view)
        return;
    const OnboardingCoach& coach = m_view->coach();
    // An inactive coach clears the highlight whatever its step.
    current->setCoachHighlight(coach.isActive() ? coach.highlight() : OnboardingHighlight::none);
}
