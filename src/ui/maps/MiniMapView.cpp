/*
 * Keeps an interactive minimap of rooms in step with the world state, and lets the user pan, zoom,
 * pinch, select a room to open its card and ask to autowalk there. World observers feed the model:
 * rebuild runs when the zone or visited count changes, and roomChanged runs when the room key
 * changes. After each model change, setCard fades the card, syncTargets keeps one focusable hit
 * target per room for the keyboard and screen readers, and placeTargets lays the targets out.
 * On-screen pan and zoom trail the model through a tween between m_viewportFrom and m_viewportTo,
 * so targets, taps and painting all use the shown transform. Lines and rooms are cached as
 * pixmaps; each paint draws only the halo, the pin and the card anew.
 */
#include "ui/maps/MiniMapView.h"

#include "core/UpdateBatch.h"
#include "ui/kit/Announce.h"

#include "ui/kit/ArrowKeyRules.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/OnScreen.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Tween.h"
#include "ui/kit/Theme.h"
#include "ui/maps/MapChipLabel.h"
#include "ui/maps/MapHitTarget.h"
#include "ui/maps/MapRoundButton.h"
#include "ui/maps/MiniMapEmptyState.h"
#include "ui/maps/MiniMapLegend.h"
#include "ui/maps/MiniMapPainter.h"
#include "world/AutowalkController.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace {

using PlacedRoom = MiniMapModel::PlacedRoom;

// Used both for the rounded clip and for the corner squares in paintEvent, where r = ceil(10.0) =
// 10 pixels.
constexpr qreal kCornerRadius = 10.0;
constexpr int kOverlayPaddingPx = 8;
constexpr int kOverlaySpacingPx = 4;
constexpr int kHelpSidePx = 30;
constexpr int kHelpSymbolPx = 15;
// Qt's angleDelta for one ordinary wheel notch, so a delta of 240 gives two zoom steps and -60
// gives half a step out.
constexpr qreal kWheelNotch = 120.0;
constexpr QSize kPreferredSize {300, 240};
constexpr int kMinimumWidthPx = 160;
const QString kWalkHereIdentifier = QStringLiteral("minimap_walk_here");
// The room a cell's target stands for.
constexpr const char* kRoomIdProperty = "minimapRoomId";

QPointF lerp(const QPointF& from, const QPointF& to, qreal progress)
{
    return from + (to - from) * progress;
}

// Two empty optionals count as the same, and an empty one never matches a set one. Two set ones
// compare by id only, so a room whose other fields changed still counts as the same card.
bool sameRoom(const std::optional<PlacedRoom>& a, const std::optional<PlacedRoom>& b)
{
    return a.has_value() == b.has_value() && (!a || a->id() == b->id());
}

// The room card, drawn by the map over its own children. Mouse events are left unhandled,
// so Qt hands them on to the map, which decides what a tap on the card does.
class CardLayer final : public QWidget {
public:
    // Starts hidden and never takes focus; placeCard alone sizes, shows and raises it.
    CardLayer(std::function<void(QPainter&)> paint, QWidget* parent)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        setObjectName(QStringLiteral("minimap_card"));
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The callback draws in the map's coordinates, so the painter is shifted back by the
        // layer's own position. With the layer at (50,40), a map point (60,45) lands at (10,5)
        // inside the layer.
        painter.translate(-QPointF(pos()));
        m_paint(painter);
    }

private:
    std::function<void(QPainter&)> m_paint;
};

} // namespace

// Delegates to the main constructor with the shared TimerScheduler; the other constructor lets a
// caller supply any Scheduler for the tweens, the pulse and the clock.
MiniMapView::MiniMapView(WorldState* world, AutowalkController* autowalk, QWidget* parent)
    : MiniMapView(world, autowalk, TimerScheduler::instance(), parent)
{
}

MiniMapView::MiniMapView(WorldState* world, AutowalkController* autowalk, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_world(world)
    , m_autowalk(autowalk)
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("minimap"));
    setAccessibleName(tr("Map"));
    setMinimumHeight(kMinimumHeightPx);
    // The map paints its rounded corners' surroundings itself, so the pulse's many small
    // repaints do not reach the layout and splitters behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    grabGesture(Qt::PinchGesture);
    // Both tweens run on the given scheduler. The viewport tween reports progress from 0 to 1 to
    // stepViewport, and the card tween reports opacity to the card layer.
    m_viewportTween = new Tween(scheduler, this);
    connect(m_viewportTween, &Tween::valueChanged, this, &MiniMapView::stepViewport);
    m_cardTween = new Tween(scheduler, this);
    connect(m_cardTween, &Tween::valueChanged, this, [this](qreal opacity) {
        m_cardOpacity = opacity;
        m_cardLayer->update();
    });
    // When a fade-out, whose target is 0, finishes, the shown card is dropped so placeCard hides
    // the layer. A finished fade-in keeps it.
    connect(m_cardTween, &Tween::finished, this, [this] {
        if (m_cardTween->target() <= 0.0)
            m_shownCard.reset();
        placeCard();
    });
    // Turning reduced motion on cancels the beat task and turning it off restarts it, with
    // startPulse still checking visibility. update is needed because pulse() returns a flat 1.0
    // while motion is reduced.
    connect(&MotionPreference::instance(), &MotionPreference::reducesMotionChanged, this, [this](bool reduce) {
        reduce ? stopPulse() : startPulse();
        update();
    });
    // Children must exist before the observers or rebuild touch them, and rebuild must come after
    // bindWorld has cached the counts.
    buildChildren();
    bindWorld();
    rebuild();
}

MiniMapView::~MiniMapView()
{
    // Cancels the scheduled beat so updatePulseArea is not called on a destroyed map.
    stopPulse();
}

void MiniMapView::buildChildren()
{
    m_empty = new MiniMapEmptyState(this);
    m_zoneChip = new MapChipLabel(this);
    m_zoneChip->setObjectName(QStringLiteral("minimap_zone_name"));
    m_legend = new MiniMapLegend(this);

    m_zoomIn = new MapRoundButton(QStringLiteral("plus"), QStringLiteral("minimap_zoom_in"), tr("Zoom in"), this);
    m_zoomOut = new MapRoundButton(QStringLiteral("minus"), QStringLiteral("minimap_zoom_out"), tr("Zoom out"), this);
    m_recenter = new MapRoundButton(QStringLiteral("location.fill"), QStringLiteral("minimap_recenter"), tr("Recenter"),
                                    this);
    connect(m_zoomIn, &QAbstractButton::clicked, this, &MiniMapView::zoomIn);
    connect(m_zoomOut, &QAbstractButton::clicked, this, &MiniMapView::zoomOut);
    connect(m_recenter, &QAbstractButton::clicked, this, &MiniMapView::recenter);

    // Stands in for the help link button until help is wired: it asks for the article.
    m_help = new QToolButton(this);
    m_help->setObjectName(QStringLiteral("help_link_") + kHelpArticle);
    m_help->setAccessibleName(tr("Map help"));
    PlainToolTip::set(m_help, tr("Map help"));
    m_help->setAutoRaise(true);
    m_help->setCursor(Qt::PointingHandCursor);
    m_help->setIcon(SymbolIcon::icon(QStringLiteral("questionmark.circle"), Theme::textSecondary()));
    m_help->setIconSize(QSize(kHelpSymbolPx, kHelpSymbolPx));
    m_help->setFixedSize(kHelpSidePx, kHelpSidePx);
    connect(m_help, &QToolButton::clicked, this, [this] { Q_EMIT helpRequested(kHelpArticle); });

    // A single button is shared by whichever card is open. syncTargets renames it and moves it in
    // the tab order, and placeTargets moves it onto the card.
    m_walkTarget = new MapHitTarget(this);
    m_walkTarget->setObjectName(kWalkHereIdentifier);
    m_walkTarget->setAccessibleName(tr("Walk here"));
    m_walkTarget->setText(tr("Walk here"));
    connect(m_walkTarget, &QAbstractButton::clicked, this, &MiniMapView::walkHere);

    // The layer paints through paintCard, so the card comes from the same model and frame as the
    // map beneath it.
    m_cardLayer = new CardLayer([this](QPainter& painter) { paintCard(painter); }, this);
}

void MiniMapView::bindWorld()
{
    // Without a world nothing is observed, and rebuild and refresh work from an empty room,
    // visited set and zone map.
    if (!m_world)
        return;
    // These cached values let each observer skip notifications that change nothing the map uses:
    // the room key, the zone count and the visited count.
    m_roomKey = MiniMapModel::roomKeyText(m_world->currentLocalRoom.get());
    m_zoneCount = m_world->zones->size();
    m_visitedCount = m_world->visitedRooms->size();
    m_world->currentLocalRoom.observeStored(this, [this](const std::optional<Room>& room) {
        const QString key = MiniMapModel::roomKeyText(room);
        if (key == m_roomKey)
            return;
        m_roomKey = key;
        roomChanged();
    });
    // Only the size is compared, so a zone map whose contents change while its size stays the same
    // does not rebuild the map.
    m_world->zones.observeStored(this, [this](const ZoneMap& zones) {
        if (zones.size() == m_zoneCount)
            return;
        m_zoneCount = zones.size();
        rebuild();
    });
    m_world->visitedRooms.observeStored(this, [this](const QSet<QString>& visited) {
        if (visited.size() == m_visitedCount)
            return;
        m_visitedCount = visited.size();
        rebuild();
    });
    // Other players change only the current room's badge description and the painted count, so the
    // model is left alone.
    m_world->otherPlayers.observeStored(this, [this](const QList<ScenePC>&) {
        syncTargets();
        update();
    });
}

void MiniMapView::rebuild()
{
    // Read before the model changes so that setCard can tell whether the card's room changed.
    const std::optional<PlacedRoom> before = m_model.cardRoom();
    if (m_world)
        m_model.rebuild(m_world->currentLocalRoom.get(), m_world->visitedRooms.get(), m_world->zones.get());
    else
        m_model.rebuild(std::nullopt, {}, {});
    // A new generation makes drawStillLayers repaint the cached lines and rooms on the next paint.
    ++m_layoutGeneration;
    setCard(before);
    refresh();
}

void MiniMapView::roomChanged()
{
    const std::optional<PlacedRoom> before = m_model.cardRoom();
    if (m_world)
        m_model.enterRoom(m_world->currentLocalRoom.get(), m_world->visitedRooms.get(), m_world->zones.get());
    ++m_layoutGeneration;
    setCard(before);
    refresh();
    // Unlike rebuild, entering a room slides the shown viewport to the model's new pan and zoom.
    animateViewport(MotionCurve::easeInOut(kSlideAnimation));
}

void MiniMapView::refresh()
{
    const bool empty = m_model.isEmpty();
    m_empty->setVisible(empty);
    const QString zone = m_world ? MiniMapModel::zoneName(m_world->currentLocalRoom.get(), m_world->zones.get())
                                 : QString();
    m_zoneChip->setText(zone);
    if (m_zoneChip->accessibleName() != zone)
        m_zoneChip->setAccessibleName(zone);
    // The chip shows only when the map has rooms and the room has a zone name.
    m_zoneChip->setVisible(!empty && !zone.isEmpty());
    m_legend->setVisible(!empty);
    for (QWidget* button : {static_cast<QWidget*>(m_zoomIn), static_cast<QWidget*>(m_zoomOut),
                            static_cast<QWidget*>(m_recenter)})
        button->setVisible(!empty);
    syncTargets();
    placeOverlays();
    placeTargets();
    update();
}

qsizetype MiniMapView::otherPlayerCount() const
{
    return m_world ? m_world->otherPlayers->size() : 0;
}

// One target per room, kept by the room across rebuilds (a room newly on the map, or
// the rooms in another order, leaves the others' targets and names as they were: every
// name a screen reader hears of costs it a query); the keyboard focus follows its room.
void MiniMapView::syncTargets()
{
    // Read before any target is created, renamed or deleted, so focus can go back to the target of
    // the same room.
    const QString focused = focusedIdentifier();
    const QList<PlacedRoom>& rooms = m_model.layout().rooms;
    QHash<QString, MapHitTarget*> byRoom;
    for (MapHitTarget* target : std::as_const(m_cellTargets))
        byRoom.insert(target->property(kRoomIdProperty).toString(), target);
    QList<MapHitTarget*> targets;
    targets.reserve(rooms.size());
    for (const PlacedRoom& room : rooms) {
        // take removes each matched target, so whatever is left in byRoom belongs to rooms no
        // longer on the map.
        MapHitTarget* target = byRoom.take(room.id());
        if (!target) {
            target = new MapHitTarget(this);
            target->setProperty(kRoomIdProperty, room.id());
            // The room is looked up by id at click time instead of captured, because the layout
            // may have been rebuilt since this target was made. An id no longer on the map does
            // nothing.
            connect(target, &QAbstractButton::clicked, this, [this, target] {
                const QString id = target->property(kRoomIdProperty).toString();
                for (const PlacedRoom& placed : m_model.layout().rooms) {
                    if (placed.id() == id) {
                        toggleSelection(placed);
                        return;
                    }
                }
            });
            // After the rooms already there, before help.
            target->stackUnder(m_help);
        }
        targets.append(target);
    }
    // Later, not now: a rebuild may run inside the click of the target it drops.
    for (MapHitTarget* spare : std::as_const(byRoom)) {
        spare->hide();
        // With its name cleared, a target waiting to be deleted can no longer match any lookup by
        // object name.
        spare->setObjectName(QString());
        spare->deleteLater();
    }
    m_cellTargets = targets;
    // Tab walks the map's children in their order: the rooms in the map's order, then
    // help. Restacked only when a rebuild changed that order.
    qsizetype previous = -1;
    // The targets' child indices must rise strictly. For indices 3, 5, 4 the check fails at 4, and
    // every target is restacked under help in list order, which leaves them in map order just
    // before help.
    bool inOrder = true;
    const QObjectList& children = this->children();
    for (MapHitTarget* target : std::as_const(m_cellTargets)) {
        const qsizetype at = children.indexOf(target);
        inOrder = inOrder && at > previous;
        previous = at;
    }
    if (!inOrder) {
        for (MapHitTarget* target : std::as_const(m_cellTargets))
            target->stackUnder(m_help);
    }
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        MapHitTarget* target = m_cellTargets.at(i);
        const PlacedRoom& room = rooms.at(i);
        const QString label = MiniMapModel::cellLabel(room);
        // The object name is the room's cell identifier, which focus restore, the card lookup and
        // closeCard compare against.
        target->setObjectName(MiniMapModel::cellIdentifier(room));
        // Only real changes: every name a screen reader hears of costs it a query, and a
        // step into a new room would otherwise bury what the game says under the map's.
        if (target->accessibleName() != label)
            target->setAccessibleName(label);
        target->setText(label);
        target->show();
        // Focus moves only if a map target held it before the sync, so keys elsewhere in the
        // window stay there.
        if (!focused.isEmpty() && target->objectName() == focused)
            target->setFocus();
    }
    // The players of the new room come in the same burst as the room, after it: the
    // badge waits for them rather than first naming the last room's.
    UpdateBatch::request(this, 0, [this] { describeTargets(); });
    // The walk target is renamed and moved in the tab order only while a card is open.
    // m_cardRoomIdentifier keeps the last card's room after it closes.
    const std::optional<PlacedRoom> card = m_model.cardRoom();
    if (card) {
        m_cardRoomIdentifier = MiniMapModel::cellIdentifier(*card);
        const QString walkLabel = MiniMapModel::walkHereLabel(*card);
        if (m_walkTarget->accessibleName() != walkLabel)
            m_walkTarget->setAccessibleName(walkLabel);
        placeWalkTargetInTabOrder();
    }
    // Walk here is offered only on the card of a room other than the player's current one.
    showWalkTarget(card && !card->isCurrent);
}

// The player's own room tells how many other players stand in it.
void MiniMapView::describeTargets()
{
    // The badge is worked out once per call. The loop stops at the shorter of the two lists, and
    // any room other than the current one gets an empty description.
    const QString badge = MiniMapModel::badgeLabel(otherPlayerCount());
    const QList<PlacedRoom>& rooms = m_model.layout().rooms;
    for (qsizetype i = 0; i < rooms.size() && i < m_cellTargets.size(); ++i) {
        MapHitTarget* target = m_cellTargets.at(i);
        const QString description = rooms.at(i).isCurrent ? badge : QString();
        if (target->accessibleDescription() != description)
            target->setAccessibleDescription(description);
    }
}

// Tab reaches "Walk here" right after the room whose card shows it (the order of the
// map's children is the order Tab walks them).
void MiniMapView::placeWalkTargetInTabOrder()
{
    // Finds the card room's target by name. The walk target is stacked just before the next room's
    // target, or before help if the card room is last. If no target matches, the order is left
    // unchanged.
    for (qsizetype i = 0; i < m_cellTargets.size(); ++i) {
        if (m_cellTargets.at(i)->objectName() != m_cardRoomIdentifier)
            continue;
        m_walkTarget->stackUnder(i + 1 < m_cellTargets.size() ? static_cast<QWidget*>(m_cellTargets.at(i + 1))
                                                              : static_cast<QWidget*>(m_help));
        return;
    }
}

void MiniMapView::showWalkTarget(bool shown)
{
    if (!shown && m_walkTarget->hasFocus()) {
        // Before it hides: hiding the focused button would hand the keys to whatever
        // control comes next in the window.
        MapHitTarget* back = nullptr;
        // No break, so the last target matching the card room wins. Without a match, focus falls
        // back to the first room, and with no rooms it stays put.
        for (MapHitTarget* target : std::as_const(m_cellTargets)) {
            if (target->objectName() == m_cardRoomIdentifier)
                back = target;
        }
        if (!back && !m_cellTargets.isEmpty())
            back = m_cellTargets.first();
        if (back)
            back->setFocus(Qt::OtherFocusReason);
    }
    m_walkTarget->setVisible(shown);
}

void MiniMapView::placeTargets()
{
    // Uses the shown transform, not the model's, so during a tween the targets stay over what is
    // painted.
    const QTransform transform = shownTransform();
    const QList<PlacedRoom>& rooms = m_model.layout().rooms;
    for (qsizetype i = 0; i < rooms.size() && i < m_cellTargets.size(); ++i)
        m_cellTargets.at(i)->setGeometry(
            transform.mapRect(MiniMapPainter::cellSquare(rooms.at(i).cell, area())).toAlignedRect());
    if (const std::optional<PlacedRoom> card = m_model.cardRoom()) {
        const MiniMapPainter::CardGeometry geometry = MiniMapPainter::cardGeometry(*card, area());
        const QTransform cardTransform = MiniMapPainter::cardTransform(*card, area(), transform);
        // The walk target moves only when the card has a walk area; otherwise it keeps its
        // previous geometry.
        if (geometry.walk)
            m_walkTarget->setGeometry(cardTransform.mapRect(*geometry.walk).toAlignedRect());
    }
    placeCard();
}

void MiniMapView::placeCard()
{
    // With no shown card, or on an empty map, the layer is hidden. This includes the moment a
    // fade-out finishes.
    if (!m_shownCard || m_model.isEmpty()) {
        m_cardLayer->hide();
        return;
    }
    const QTransform transform = MiniMapPainter::cardTransform(*m_shownCard, area(), shownTransform());
    const QRectF card = MiniMapPainter::cardGeometry(*m_shownCard, area()).card;
    // A pixel more on every side for the antialiased edge.
    const QRect shown = transform.mapRect(card).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (m_cardLayer->geometry() != shown)
        m_cardLayer->setGeometry(shown);
    m_cardLayer->show();
    // raise keeps the card above every room target, including targets created since it was last
    // placed.
    m_cardLayer->raise();
    m_cardLayer->update();
}

void MiniMapView::paintCard(QPainter& painter)
{
    MiniMapPainter(painter, m_model, m_symbols).paintLayer(MiniMapPainter::Layer::card, frame());
}

void MiniMapView::placeOverlays()
{
    // The empty state covers the whole map and is shown or hidden by refresh.
    m_empty->setGeometry(rect());
    int top = kOverlayPaddingPx;
    if (m_zoneChip->isVisibleTo(this)) {
        // The chip is held inside the side padding. At a width of 300 it can be at most 300 - 16 =
        // 284 pixels wide.
        const QSize chip = m_zoneChip->sizeHint().boundedTo(QSize(width() - 2 * kOverlayPaddingPx, height()));
        m_zoneChip->setGeometry(QRect(QPoint(kOverlayPaddingPx, top), chip));
        top += chip.height() + kOverlaySpacingPx;
    }
    m_legend->setGeometry(QRect(QPoint(kOverlayPaddingPx, top), m_legend->sizeHint()));

    // The controls' column, bottom-right: zoom in, zoom out, recenter, then help.
    const int centreX = width() - kOverlayPaddingPx - MapRoundButton::kSidePx / 2;
    int bottom = height() - kOverlayPaddingPx;
    // At a height of 240, help's top is 240 - 8 - 30 = 202 and the next bottom is 202 - 4 = 198,
    // so recenter's lower edge sits at 198. Each button above moves up by kSidePx + 4.
    m_help->move(centreX - kHelpSidePx / 2, bottom - kHelpSidePx);
    bottom -= kHelpSidePx + kOverlaySpacingPx;
    for (QWidget* button : {static_cast<QWidget*>(m_recenter), static_cast<QWidget*>(m_zoomOut),
                            static_cast<QWidget*>(m_zoomIn)}) {
        button->move(centreX - MapRoundButton::kSidePx / 2, bottom - MapRoundButton::kSidePx);
        bottom -= MapRoundButton::kSidePx + kOverlaySpacingPx;
    }
    // Keeps help above the room targets and the walk target, which are stacked under it.
    m_help->raise();
}

// The card on screen follows the model's selection: a new card fades in, a closed one
// fades out from wherever it stands.
void MiniMapView::setCard(const std::optional<PlacedRoom>& before)
{
    const std::optional<PlacedRoom> after = m_model.cardRoom();
    // While the card is open, Escape inside the map closes it before leading anywhere.
    setProperty(kAnswersEscapeProperty, after.has_value());
    // Same room, so no fade. The shown card still takes the model's new value, since its placement
    // may differ, and is laid out again.
    if (sameRoom(before, after)) {
        if (after)
            m_shownCard = after;
        placeCard();
        return;
    }
    if (after) {
        m_shownCard = after;
        // Switching straight from one room's card to another restarts the fade from opacity 0.
        m_cardTween->start(0.0, 1.0, MotionCurve::easeOut(kQuickAnimation));
    } else {
        m_cardTween->startFromCurrent(0.0, MotionCurve::easeOut(kQuickAnimation));
    }
    placeCard();
}

// The pan and zoom on screen travel from where they are to the model's.
void MiniMapView::animateViewport(const MotionCurve& curve)
{
    // Starts from the shown values, so a tween cut short continues from mid-flight instead of
    // jumping.
    m_viewportFrom = {m_shownOffset, m_shownZoom};
    m_viewportTo = {m_model.offset(), m_model.scale()};
    m_viewportTween->start(0.0, 1.0, curve);
}

void MiniMapView::stepViewport(qreal progress)
{
    m_shownOffset = lerp(m_viewportFrom.offset, m_viewportTo.offset, progress);
    // Zoom is interpolated linearly alongside the offset, so both arrive together when progress
    // reaches 1.
    m_shownZoom = motion::lerp(m_viewportFrom.zoom, m_viewportTo.zoom, progress);
    placeTargets();
    update();
}

void MiniMapView::showViewportNow()
{
    // With equal endpoints every progress value gives the model's offset and zoom, so the jump
    // lands exactly there and any running slide stops.
    m_viewportFrom = m_viewportTo = {m_model.offset(), m_model.scale()};
    m_viewportTween->jumpTo(1.0);
}

void MiniMapView::zoomIn()
{
    m_model.zoomIn();
    animateViewport(MotionCurve::easeOut(kQuickAnimation));
}

void MiniMapView::zoomOut()
{
    m_model.zoomOut();
    animateViewport(MotionCurve::easeOut(kQuickAnimation));
}

void MiniMapView::recenter()
{
    const std::optional<PlacedRoom> before = m_model.cardRoom();
    // Recentering may change which card is open, so the card and targets follow before the
    // viewport slides.
    m_model.recenter();
    setCard(before);
    syncTargets();
    animateViewport(MotionCurve::easeInOut(kSlideAnimation));
}

void MiniMapView::toggleSelection(const PlacedRoom& room)
{
    const std::optional<PlacedRoom> before = m_model.cardRoom();
    m_model.toggleSelection(room);
    setCard(before);
    syncTargets();
    placeTargets();
    update();
    // The card shows beside the focus without taking it.
    announce::say(this, MiniMapModel::cardAnnouncement(m_model.cardRoom()), QStringLiteral("map_card"));
}

void MiniMapView::closeCard()
{
    const std::optional<PlacedRoom> before = m_model.cardRoom();
    if (!before)
        return;
    // Checked before the selection clears, because syncTargets then hides the walk target, which
    // may be the focused widget.
    const bool focusInside = isAncestorOf(QApplication::focusWidget());
    m_model.clearSelection();
    setCard(before);
    syncTargets();
    update();
    announce::say(this, MiniMapModel::cardAnnouncement(std::nullopt), QStringLiteral("map_card"));
    if (focusInside) {
        // m_cardRoomIdentifier still names the closed card's room, because syncTargets updates it
        // only while a card is open.
        for (MapHitTarget* target : std::as_const(m_cellTargets)) {
            if (target->objectName() == m_cardRoomIdentifier)
                target->setFocus(Qt::OtherFocusReason);
        }
    }
}

void MiniMapView::keyPressEvent(QKeyEvent* event)
{
    // A room or the card's button has the focus (they pass Escape on to the map).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_model.cardRoom()) {
        closeCard();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MiniMapView::walkHere()
{
    const std::optional<PlacedRoom> before = m_model.cardRoom();
    // The model gives the goal to walk to, or nothing, and may change the card. The screen follows
    // before the walk starts.
    const std::optional<QString> goal = m_model.walkHere();
    setCard(before);
    syncTargets();
    update();
    if (goal && m_autowalk)
        m_autowalk->walk(*goal, false);
}

qreal MiniMapView::pulse() const
{
    if (MotionPreference::reduced() || !m_pulseStartMs)
        return 1.0;
    // A triangle wave of period 2 * half, eased, mapped from 1.0 to kPulseScale. At elapsed 0.5 *
    // half and at 1.5 * half, swell is 0.5 on both the rising and the falling side.
    const qint64 half = kPulseHalfPeriod.count();
    // Clamped to 0 in case the clock reads earlier than the recorded start.
    const qint64 elapsed = std::max<qint64>(m_scheduler.clock().monotonicMs() - *m_pulseStartMs, 0);
    const qreal phase = qreal(elapsed % (2 * half)) / qreal(half);
    const qreal swell = phase <= 1.0 ? phase : 2.0 - phase;
    // Static, so the curve is built once and shared by every map.
    static const MotionCurve curve = MotionCurve::easeInOut(kPulseHalfPeriod);
    return motion::lerp(1.0, kPulseScale, curve.valueAt(swell));
}

void MiniMapView::startPulse()
{
    // Does nothing while motion is reduced, while a task is already running or while the map is
    // off screen; showEvent tries again.
    if (MotionPreference::reduced() || m_pulseTask.isValid() || !isOnScreen(this))
        return;
    // The start time is kept across stops and starts, so the pulse phase carries on where it was.
    if (!m_pulseStartMs)
        m_pulseStartMs = m_scheduler.clock().monotonicMs();
    // On the scene's beat, so that both repaint in one pass.
    m_pulseTask = m_scheduler.scheduleOnBeat(kPulseFrame, this, [this] { updatePulseArea(); });
}

void MiniMapView::stopPulse()
{
    cancelTask(m_scheduler, m_pulseTask);
}

// Only the halo and the pin move: repaint just around the current room.
void MiniMapView::updatePulseArea()
{
    if (m_model.isEmpty())
        return;
    // The first room in the layout is the one repainted. The rectangle spans a cell at full swell,
    // reaching 1.4 tiles above the centre for the pin and half a swollen cell below.
    const QPointF centre = MiniMapModel::cellCentre(m_model.layout().rooms.first().cell, area());
    const qreal half = (MiniMapModel::kTile + MiniMapPainter::kCellPadding) * kPulseScale / 2;
    const QRectF swell(centre.x() - half, centre.y() - 1.4 * MiniMapModel::kTile, 2 * half,
                       half + 1.4 * MiniMapModel::kTile);
    // Mapped through the shown transform, with two pixels more on each side for antialiasing.
    update(shownTransform().mapRect(swell).toAlignedRect().adjusted(-2, -2, 2, 2));
}

QString MiniMapView::focusedIdentifier() const
{
    // The focus now, not the map's last focused child (which it keeps after the keys
    // have gone elsewhere, to the command field): a rebuild must never pull them back.
    const QWidget* focus = QApplication::focusWidget();
    // Only a MapHitTarget that is a direct child counts. This includes the walk target, so its
    // name can come back too.
    if (!focus || focus->parentWidget() != this || !qobject_cast<const MapHitTarget*>(focus))
        return {};
    return focus->objectName();
}

QSize MiniMapView::sizeHint() const
{
    return kPreferredSize;
}

QSize MiniMapView::minimumSizeHint() const
{
    return {kMinimumWidthPx, kMinimumHeightPx};
}

void MiniMapView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // What the window shows around the rounded corners.
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);
    const auto edge = [this] {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        return clip;
    };
    // An empty map paints only its rounded background; the empty-state child draws over it.
    if (m_model.isEmpty()) {
        const QPainterPath clip = edge();
        painter.setClipPath(clip);
        painter.fillPath(clip, Theme::background());
        return;
    }
    const MiniMapPainter::Frame frame = this->frame();
    // The pulse redraws a small square many times a second: the lines and rooms come
    // from pictures, only the halo, the pin and the card are drawn anew.
    drawStillLayers(frame);
    painter.drawPixmap(QPointF(), m_still.lines);
    // Outside the rounded edge lie only the four corner squares: the pulse's small square
    // in the middle of the map needs no clipping to the edge.
    const QRect exposed = event->rect();
    // At a width of 300 the top-right corner square covers x from 290 to 299.
    const int r = static_cast<int>(std::ceil(kCornerRadius));
    const QRect area = rect();
    const bool reachesCorner = exposed.intersects(QRect(area.left(), area.top(), r, r))
        || exposed.intersects(QRect(area.right() - r + 1, area.top(), r, r))
        || exposed.intersects(QRect(area.left(), area.bottom() - r + 1, r, r))
        || exposed.intersects(QRect(area.right() - r + 1, area.bottom() - r + 1, r, r));
    const QPainterPath clip = reachesCorner ? edge() : QPainterPath();
    // save and restore keep the clip from reaching the pixmap draws between the layers.
    const auto clipped = [&](MiniMapPainter::Layer layer) {
        painter.save();
        if (reachesCorner)
            painter.setClipPath(clip);
        MiniMapPainter(painter, m_model, m_symbols).paintLayer(layer, frame);
        painter.restore();
    };
    // The order is lines, halo, rooms, then pin, so the halo sits under the rooms and the pin sits
    // over them.
    clipped(MiniMapPainter::Layer::halo);
    painter.drawPixmap(QPointF(), m_still.rooms);
    clipped(MiniMapPainter::Layer::pin);
}

MiniMapPainter::Frame MiniMapView::frame() const
{
    MiniMapPainter::Frame frame;
    frame.area = area();
    frame.transform = shownTransform();
    frame.pulse = pulse();
    frame.otherPlayers = otherPlayerCount();
    frame.card = m_shownCard;
    frame.cardOpacity = m_cardOpacity;
    // Focus is part of both the frame and the cache key, so moving focus between rooms redraws the
    // still layers.
    frame.focused = focusedIdentifier();
    return frame;
}

void MiniMapView::drawStillLayers(const MiniMapPainter::Frame& frame)
{
    const qreal ratio = devicePixelRatioF();
    // The cached pictures are reused only while size, pixel ratio, shown transform, focused room
    // and layout generation are all unchanged. Any tween step or drag that moves the transform
    // repaints them.
    if (!m_still.lines.isNull() && m_still.size == size() && qFuzzyCompare(m_still.ratio, ratio)
        && m_still.transform == frame.transform && m_still.focused == frame.focused
        && m_still.generation == m_layoutGeneration)
        return;
    m_still.size = size();
    m_still.ratio = ratio;
    m_still.transform = frame.transform;
    m_still.focused = frame.focused;
    m_still.generation = m_layoutGeneration;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    const auto picture = [&](MiniMapPainter::Layer layer, bool background) {
        // Sized in device pixels: 300 by 240 at ratio 2 gives 600 by 480.
        QPixmap pixmap(size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clip);
        // Only the lines picture carries the background, and the rooms picture is transparent so
        // it can be laid over the halo.
        if (background)
            painter.fillPath(clip, Theme::background());
        MiniMapPainter(painter, m_model, m_symbols).paintLayer(layer, frame);
        return pixmap;
    };
    m_still.lines = picture(MiniMapPainter::Layer::lines, true);
    m_still.rooms = picture(MiniMapPainter::Layer::rooms, false);
}

void MiniMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
    placeTargets();
}

void MiniMapView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each show rebuilds from the world and then tries the pulse, which can start now that the map
    // may be on screen.
    rebuild();
    startPulse();
}

void MiniMapView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopPulse();
}

void MiniMapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press only records where it happened; whether it becomes a tap or a drag is decided on
    // move and release.
    m_pressAt = event->position();
    m_dragging = false;
}

void MiniMapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt)
        return QWidget::mouseMoveEvent(event);
    const QPointF translation = event->position() - *m_pressAt;
    // The move must pass the threshold once. For example, (3,4) is 5 pixels away, and after that
    // every move drags.
    if (!m_dragging && std::hypot(translation.x(), translation.y()) <= kDragThresholdPx)
        return;
    m_dragging = true;
    const std::optional<PlacedRoom> before = m_model.cardRoom();
    m_model.dragChanged(translation);
    setCard(before);
    syncTargets();
    // A drag shows the model's viewport at once with no slide, so the map follows the pointer.
    showViewportNow();
}

void MiniMapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressAt || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // A release after a drag ends it in the model; otherwise the press counts as a tap at the
    // release point.
    if (m_dragging)
        m_model.dragEnded();
    else
        tap(event->position());
    m_pressAt.reset();
    m_dragging = false;
}

// A tap goes to the card's "Walk here" first, then to the room drawn on top.
void MiniMapView::tap(const QPointF& position)
{
    if (m_model.isEmpty())
        return;
    bool invertible = false;
    const QTransform transform = shownTransform();
    // The screen point is mapped back into map coordinates. A transform that cannot be inverted
    // makes the tap do nothing.
    const QPointF at = transform.inverted(&invertible).map(position);
    if (!invertible)
        return;
    if (const std::optional<PlacedRoom> card = m_model.cardRoom()) {
        const MiniMapPainter::CardGeometry geometry = MiniMapPainter::cardGeometry(*card, area());
        // The card has its own transform, so the tap is mapped through it separately before the
        // walk area is tested.
        const QPointF onCard = MiniMapPainter::cardTransform(*card, area(), transform).inverted().map(position);
        if (geometry.walk && geometry.walk->contains(onCard)) {
            m_walkTarget->click();
            return;
        }
    }
    const QList<PlacedRoom>& rooms = m_model.layout().rooms;
    // Walked from the last room down, so where cells overlap, the room drawn last wins.
    for (qsizetype i = rooms.size() - 1; i >= 0; --i) {
        if (i < m_cellTargets.size() && MiniMapPainter::cellSquare(rooms.at(i).cell, area()).contains(at)) {
            m_cellTargets.at(i)->click();
            return;
        }
    }
}

// The desktop's pinch: each notch of the wheel is one zoom step.
void MiniMapView::wheelEvent(QWheelEvent* event)
{
    // For example, a delta of -240 gives -2 notches, two steps out. A purely horizontal scroll
    // gives 0 and is passed on.
    const qreal notches = qreal(event->angleDelta().y()) / kWheelNotch;
    if (m_model.isEmpty() || notches == 0.0)
        return QWidget::wheelEvent(event);
    // Zooms by kZoomStep raised to the notch count, so two notches multiply the scale by kZoomStep
    // squared.
    m_model.setZoom(m_model.scale() * std::pow(MiniMapModel::kZoomStep, notches));
    showViewportNow();
    event->accept();
}

bool MiniMapView::event(QEvent* event)
{
    if (handlePinch(event))
        return true;
    return QWidget::event(event);
}

bool MiniMapView::handlePinch(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        // A native magnification is accumulated by multiplying. Values of 0.1 and then 0.1 give
        // 1.1 * 1.1 = 1.21.
        case Qt::BeginNativeGesture: m_pinchMagnification = 1.0; return true;
        case Qt::ZoomNativeGesture:
            m_pinchMagnification *= 1.0 + gesture->value();
            m_model.pinchChanged(m_pinchMagnification);
            showViewportNow();
            return true;
        case Qt::EndNativeGesture: m_model.pinchEnded(); return true;
        default: return false;
        }
    }
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        // totalScaleFactor is already cumulative, so it goes to the model as it is. An event
        // without a pinch falls through to the widget.
        auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture));
        if (!pinch)
            return false;
        m_model.pinchChanged(pinch->totalScaleFactor());
        // A finished or cancelled pinch is ended in the model after its last scale is applied.
        if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled)
            m_model.pinchEnded();
        showViewportNow();
        gestures->accept(pinch);
        return true;
    }
    return false;
}
