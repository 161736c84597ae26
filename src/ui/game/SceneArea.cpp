#include "ui/game/SceneArea.h"

#include "core/UpdateBatch.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Tween.h"
#include "world/WorldState.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

using scenearea::SceneTransition;

namespace {

bool slides(SceneTransition transition)
{
    return transition == SceneTransition::fromTop || transition == SceneTransition::fromBottom
        || transition == SceneTransition::fromLeading || transition == SceneTransition::fromTrailing;
}

// The offset of the incoming scene at progress p, and of the leaving one (opposite side).
QPoint slideOffset(SceneTransition transition, const QSize& size, qreal remaining)
{
    switch (transition) {
    case SceneTransition::fromTop:
        return {0, -qRound(size.height() * remaining)};
    case SceneTransition::fromBottom:
        return {0, qRound(size.height() * remaining)};
    case SceneTransition::fromTrailing:
        return {qRound(size.width() * remaining), 0};
    case SceneTransition::fromLeading:
        return {-qRound(size.width() * remaining), 0};
    default:
        return {};
    }
}

QRect scaledAboutCentre(const QRect& rect, qreal scale)
{
    const QSizeF size = QSizeF(rect.size()) * scale;
    QRectF scaled(QPointF(), size);
    scaled.moveCenter(QRectF(rect).center());
    return scaled.toRect();
}

} // namespace

SceneArea::SceneArea(WorldState& world, SceneFactory factory, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_world(world)
    , m_factory(std::move(factory))
    , m_progress(new Tween(scheduler, this))
{
    setObjectName(QStringLiteral("scene_area"));
    setMinimumHeight(1);
    // Reduced motion turns the move into a fade, which still plays.
    m_progress->setPlaysUnderReducedMotion(true);
    connect(m_progress, &Tween::valueChanged, this, &SceneArea::placeScenes);
    connect(m_progress, &Tween::finished, this, [this] {
        m_leaving = QPixmap();
        if (m_fade && m_scene)
            m_scene->setGraphicsEffect(nullptr);
        placeScenes();
    });
    m_roomKey = world.currentRoomKey();
    if (m_factory)
        m_scene = m_factory(this);
    m_progress->jumpTo(1);
    // The new room's title, exits, figures and things arrive in one burst: the scene is
    // made once it is whole, so that it comes into view (and before assistive tools)
    // as the room is, not changing control by control.
    const auto follow = [this](const auto&) { UpdateBatch::request(this, 0, [this] { followRoom(); }); };
    world.currentRoomTitle.observeStored(this, follow);
    world.currentLocalRoom.observeStored(this, follow);
    world.currentZoneId.observeStored(this, follow);
    placeScenes();
}

bool SceneArea::isTransitioning() const
{
    return m_progress->isRunning();
}

void SceneArea::followRoom()
{
    const QString key = m_world.currentRoomKey();
    if (key == m_roomKey)
        return;
    m_roomKey = key;
    replaceScene();
}

void SceneArea::replaceScene()
{
    m_transition = scenearea::sceneTransition(m_world.lastTravelDirection, MotionPreference::reduced());
    m_leaving = (m_scene && isVisible()) ? m_scene->grab() : QPixmap();
    // Later, not now: the change of room may be told to the old scene in this very turn.
    if (QWidget* old = m_scene) {
        old->hide();
        old->deleteLater();
    }
    m_scene = m_factory ? m_factory(this) : nullptr;
    if (!m_scene)
        return;
    m_scene->show();
    if (!slides(m_transition)) {
        m_fade = new QGraphicsOpacityEffect(m_scene);
        m_fade->setOpacity(0);
        m_scene->setGraphicsEffect(m_fade);
    }
    m_progress->start(0, 1, MotionCurve::easeInOut(kTransition));
    placeScenes();
    Q_EMIT sceneReplaced(m_scene);
}

QRect SceneArea::sceneGeometry() const
{
    const qreal p = std::clamp(m_progress->value(), 0.0, 1.0);
    if (slides(m_transition))
        return restingRect().translated(slideOffset(m_transition, size(), 1 - p));
    if (m_transition == SceneTransition::scaleUp)
        return scaledAboutCentre(restingRect(), kScaleUpFrom + (1 - kScaleUpFrom) * p);
    if (m_transition == SceneTransition::scaleDown)
        return scaledAboutCentre(restingRect(), kScaleDownFrom + (1 - kScaleDownFrom) * p);
    return restingRect();
}

void SceneArea::placeScenes()
{
    if (m_scene)
        m_scene->setGeometry(isTransitioning() ? sceneGeometry() : restingRect());
    if (m_fade)
        m_fade->setOpacity(std::clamp(m_progress->value(), 0.0, 1.0));
    update();
}

void SceneArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeScenes();
}

void SceneArea::paintEvent(QPaintEvent*)
{
    if (m_leaving.isNull() || !isTransitioning())
        return;
    // The still of the old room leaves the opposite way, or fades out.
    QPainter painter(this);
    const qreal p = std::clamp(m_progress->value(), 0.0, 1.0);
    QRect target = restingRect();
    if (slides(m_transition))
        target.translate(-slideOffset(m_transition, size(), p));
    else
        painter.setOpacity(1 - p);
    painter.drawPixmap(target, m_leaving);
}
