#include "ui/scene/SceneView.h"

#include "ui/scene/RoomRoster.h"
#include "ui/scene/RoomRosterSheet.h"
#include "ui/scene/SceneDamage.h"
#include "ui/scene/SceneDirector.h"
#include "ui/scene/SceneHotspotControl.h"
#include "ui/scene/SceneModifiers.h"
#include "ui/scene/ScenePainter.h"
#include "ui/scene/SceneTimeline.h"
#include "core/Text.h"
#include "core/UpdateBatch.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "data/SpriteManager.h"
#include "world/SceneClock.h"
#include "world/WorldState.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

Scheduler& schedulerOf(const SceneServices& services)
{
    return services.scheduler ? *services.scheduler : TimerScheduler::instance();
}

SpriteManager& spritesOf(const SceneServices& services)
{
    return services.sprites ? *services.sprites : SpriteManager::shared();
}

// A named, announced-only place over the scene (the time badge, the banner).
QWidget* announcement(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

} // namespace

SceneView::SceneView(WorldState& world, SceneInputs inputs, QWidget* parent, SceneServices services)
    : QWidget(parent)
    , m_world(world)
    , m_scheduler(schedulerOf(services))
    , m_sprites(spritesOf(services))
    , m_director(new SceneDirector(world, std::move(inputs), schedulerOf(services),
                                   services.sceneClock ? *services.sceneClock : SceneClock::shared(), this))
    , m_timeline(new SceneTimeline(schedulerOf(services), this))
    , m_art(m_sprites)
    , m_composer(*m_director, m_sprites)
{
    setObjectName(QStringLiteral("room_scene"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    m_director->setChoreography(&m_choreography);
    m_director->setCelebrationMapper([this](const SceneSlot& slot) { return celebrationPoint(slot.x, slot.y); });

    // A burst of changes composes one frame, at its end.
    connect(m_director, &SceneDirector::changed, this, [this] { UpdateBatch::request(this, 0, [this] { refresh(); }); });
    connect(m_timeline, &SceneTimeline::frame, this, &SceneView::refresh);
    connect(m_timeline, &SceneTimeline::housekeeping, m_director, &SceneDirector::tick);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (m_followsApplicationState)
                applyApplicationActive(state == Qt::ApplicationActive);
        });
        applyApplicationActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    }
    MotionPreference& motion = MotionPreference::instance();
    connect(&motion, &MotionPreference::reducesMotionChanged, this, &SceneView::applyMotionPreference);
    applyMotionPreference(motion.reducesMotion());
}

SceneView::~SceneView()
{
    // The roster may sit in the game layout's host; it leaves with its scene, which no
    // longer redraws for it.
    disconnect(m_director, nullptr, this, nullptr);
    // The director outlives this view's members by a moment; it plays nothing more.
    m_director->setChoreography(nullptr);
    if (m_rosterSheet)
        m_rosterSheet->dismiss();
}

void SceneView::applyMotionPreference(bool reduce)
{
    m_director->setReduceMotion(reduce);
    m_timeline->setMotionAllowed(!reduce);
}

void SceneView::setSheetHost(SheetHost* host)
{
    m_sheetHost = host;
}

SheetHost& SceneView::sheetHost()
{
    if (!m_sheetHost)
        m_sheetHost = new SheetHost(this, m_scheduler);
    return *m_sheetHost;
}

void SceneView::setApplicationActive(bool active)
{
    m_followsApplicationState = false;
    applyApplicationActive(active);
}

void SceneView::applyApplicationActive(bool active)
{
    // Scene time stands still while the application is in the background, so the scene
    // and its effects resume where they were.
    m_director->sceneClock().setActive(active, m_scheduler.clock().now());
    m_timeline->setActive(active);
}

void SceneView::setCoachHighlight(OnboardingHighlight highlight)
{
    m_director->setCoachHighlight(highlight);
}

void SceneView::setChoreography(SceneChoreography* choreography)
{
    m_director->setChoreography(choreography);
}

void SceneView::setCelebrations(SceneCelebrations* celebrations, QWidget* space)
{
    m_director->setCelebrations(celebrations);
    m_celebrationSpace = space;
}

QPointF SceneView::celebrationPoint(double x, double y) const
{
    const QPointF local(x * width(), y * height());
    if (!m_celebrationSpace)
        return local;
    return m_celebrationSpace->mapFromGlobal(mapToGlobal(local));
}

QString SceneView::spokenSummary() const
{
    const CombatState& combat = m_world.combatState;
    std::optional<QString> targetTitle;
    std::optional<qint64> targetHealth;
    if (combat.targetKeyword && !combat.targetKeyword->isEmpty()) {
        const QString target = text::lowercased(*combat.targetKeyword);
        for (const SceneNPC& npc : m_world.sceneNPCs.get()) {
            if (npc.matches(target)) {
                targetTitle = npc.title;
                targetHealth = npc.hpPercent;
                break;
            }
        }
    }
    return SceneModifiers::sceneSummary(m_world.currentRoomTitle, m_world.otherPlayers->size(),
                                        m_world.sceneNPCs->size(), combat.isInCombat, targetTitle, targetHealth);
}

void SceneView::refresh()
{
    // A scene taken off the screen (the room left) composes nothing until it is back:
    // its controls would tell tools of a room the player no longer sees.
    if (m_offScreen)
        return;
    const SceneComposer::Moment moment {m_director->sceneNow(), m_director->nowMs()};
    SceneDisplayList next = m_composer.compose(QSizeF(size()), moment);
    // Most frames only a few figures breathe and a torch flickers: only their places
    // are drawn again. Updates add up until the paint, so frames composed in between
    // are covered too.
    const std::optional<QRegion> damage = SceneDamage::between(m_frame, next);
    m_frame = std::move(next);
    m_timeline->settleBy(std::max(m_director->state().settlesAtMs(), m_composer.figuresSettleAtMs()));
    syncHotspots();
    syncRoster();
    const QString summary = spokenSummary();
    if (summary != m_summary) {
        m_summary = summary;
        setAccessibleName(summary);
    }
    if (!damage)
        update();
    else if (!damage->isEmpty())
        update(*damage);
}

void SceneView::syncHotspots()
{
    QSet<QString> present;
    bool added = false;
    for (const SceneHotspot& hotspot : m_frame.hotspots) {
        present.insert(hotspot.identifier);
        QWidget* control = m_hotspots.value(hotspot.identifier);
        const bool made = !control;
        if (made) {
            control = hotspot.interactive ? new SceneHotspotControl(this) : announcement(this);
            control->setObjectName(hotspot.identifier);
            control->installEventFilter(this);
            m_hotspots.insert(hotspot.identifier, control);
            added = true;
        }
        // A new control takes its name and state before it shows, so that tools meet it
        // whole instead of hearing of each of its changes.
        if (auto* button = qobject_cast<SceneHotspotControl*>(control)) {
            button->apply(hotspot);
        } else {
            if (const QRect rect = hotspot.rect.toAlignedRect(); rect != control->geometry())
                control->setGeometry(rect);
            if (control->accessibleName() != hotspot.accessibleName)
                control->setAccessibleName(hotspot.accessibleName);
        }
        if (made)
            control->show();
    }
    for (auto it = m_hotspots.begin(); it != m_hotspots.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        // It may be inside its own click: it leaves now and is deleted afterwards.
        QWidget* gone = it.value();
        gone->hide();
        gone->setObjectName(QString());
        gone->deleteLater();
        it = m_hotspots.erase(it);
    }
    if (added)
        restackHotspots();
}

void SceneView::restackHotspots()
{
    // A control made later would lie above older ones: a character arriving would cover
    // an exit. The frame's order is the stacking order; the sheets stay above it all.
    for (const SceneHotspot& hotspot : std::as_const(m_frame.hotspots)) {
        if (QWidget* control = m_hotspots.value(hotspot.identifier))
            control->raise();
    }
    if (m_sheetHost && m_sheetHost->parentWidget() == this)
        m_sheetHost->raise();
}

void SceneView::syncRoster()
{
    if (!m_director->state().showRoster) {
        if (m_rosterSheet)
            m_rosterSheet->dismiss();
        return;
    }
    const std::optional<RoomActions>& actions = m_world.roomActions.get();
    const QList<RoomRoster::Section> sections =
        RoomRoster::sections(m_world.sceneNPCs, m_world.otherPlayers, actions ? actions->objects : QList<RoomObject>());
    if (!m_rosterSheet) {
        m_roster = new RoomRosterSheet;
        m_roster->setRoster(sections);
        connect(m_roster, &RoomRosterSheet::examineRequested, m_director,
                [this](const QString& keyword) { m_director->examineFromRoster(keyword); });
        SheetOptions options;
        options.identifier = QStringLiteral("room_roster_sheet");
        options.showsCloseButton = false; // the roster's own Done closes it
        options.preferredWidthPx = RoomRosterSheet::kWidthPx;
        m_rosterSheet = sheetHost().present(m_roster, options);
        m_rosterSheet->setAccessibleName(m_roster->accessibleName());
        connect(m_roster, &RoomRosterSheet::dismissRequested, m_rosterSheet, &Sheet::dismiss);
        // However it closes (Done, Escape, the backdrop), the scene's state follows.
        connect(m_rosterSheet, &Sheet::closed, m_director, [this] { m_director->setShowRoster(false); });
    }
    if (m_roster)
        m_roster->setRoster(sections);
}

QSize SceneView::sizeHint() const
{
    return {kPreferredWidth, kPreferredHeight};
}

QSize SceneView::minimumSizeHint() const
{
    return {0, kMinimumHeight};
}

void SceneView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    ScenePainter::paint(painter, m_frame, m_art, &event->region());
}

void SceneView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void SceneView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_offScreen = false;
    m_timeline->setShown(true);
    m_director->appear();
    refresh();
}

void SceneView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_offScreen = !event->spontaneous();
    m_timeline->setShown(false);
    m_drag.cancel();
}

bool SceneView::trackDrag(QEvent* event, const QPointF& scenePosition)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_drag.press(scenePosition);
        return false;
    case QEvent::MouseMove:
        m_drag.move(scenePosition);
        return false;
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        const std::optional<QPointF> swipe = m_drag.release(scenePosition);
        if (!swipe)
            return false;
        m_director->handleSwipe(*swipe);
        return true; // a swipe is no tap on what it started over
    }
    default:
        return false;
    }
}

void SceneView::mousePressEvent(QMouseEvent* event)
{
    trackDrag(event, event->position());
}

void SceneView::mouseMoveEvent(QMouseEvent* event)
{
    trackDrag(event, event->position());
}

void SceneView::mouseReleaseEvent(QMouseEvent* event)
{
    trackDrag(event, event->position());
}

bool SceneView::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || control->parentWidget() != this)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const QPointF at = control->mapTo(this, static_cast<QMouseEvent*>(event)->position());
    if (trackDrag(event, at)) {
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setDown(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
