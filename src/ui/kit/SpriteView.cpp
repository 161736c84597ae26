/*
 * Draws one frame of a sprite strip, picked by the mode that modeFor derives from the frame count
 * and the play-once and hold flags. Each setter stores its field and, when timing may change,
 * calls restartTimer. restartTimer cancels the shared m_timer and schedules stepPlayback for a
 * running one-shot or loopTick for a loop on screen. paintEvent asks the SpriteManager for the
 * frame at currentFrameIndex. One-shot state lives in m_playing and m_playbackFrame, and
 * startPlayback must set m_playing before it calls restartTimer, or no step timer is scheduled.
 */
#include "ui/kit/SpriteView.h"

#include "ui/kit/OnScreen.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "world/SceneLayout.h"

#include <QPainter>

#include <cmath>

namespace {

// A frame is never held longer than this, however slow a caller asks for.
constexpr std::chrono::milliseconds kMaxFrameInterval = std::chrono::hours(1);

} // namespace

// Worked case: 4 frames at 0.25 s each, a phase fraction of 0.5 and t = 1.1 give steps = floor(2 +
// 4.4) = 6, and 6 mod 4 is frame 2.
qint64 SpriteView::loopIndex(double sceneSeconds, const QString& phaseID, qint64 frames, double secondsPerFrame)
{
    // A NaN speed fails the > 0 test and an infinite one fails isfinite, so neither can divide the
    // time below.
    if (frames < 1 || !(secondsPerFrame > 0) || !std::isfinite(secondsPerFrame))
        return 0;
    // Negative, NaN or infinite scene times count as 0, so before the scene starts the strip rests
    // at its phase offset.
    const double t = std::isfinite(sceneSeconds) ? std::max(sceneSeconds, 0.0) : 0.0;
    const double n = static_cast<double>(frames);
    const double steps = std::floor(SceneLayout::stableFraction(phaseID) * n + t / secondsPerFrame);
    // t / secondsPerFrame can overflow to infinity for a tiny speed and a large time; fmod of that
    // would be NaN.
    if (!std::isfinite(steps))
        return 0;
    // In double, so that a huge step count cannot overflow; the remainder is exact.
    double index = std::fmod(steps, n);
    // fmod keeps the sign of steps, and steps is negative only when the phase term is, so this
    // folds it into [0, n).
    if (index < 0)
        index += n;
    // The clamp covers any rounding at the top edge, so the result is always a valid index for
    // frames >= 1.
    return std::clamp(static_cast<qint64>(index), qint64(0), frames - 1);
}

// Hold wins even with zero frames, and a one-frame strip is still even when play-once is asked
// for.
SpriteView::Mode SpriteView::modeFor(qint64 frames, bool playOnce, bool holdLastFrame)
{
    if (holdLastFrame)
        return Mode::hold;
    if (frames <= 1)
        return Mode::still;
    return playOnce ? Mode::once : Mode::loop;
}

bool SpriteView::isMirrored(const std::optional<QString>& artFacing, Facing facing)
{
    // A missing value or any other spelling counts as west art, so art "east" shown facing west is
    // mirrored.
    const Facing art = artFacing == QStringLiteral("east") ? Facing::east : Facing::west;
    return art != facing;
}

QImage SpriteView::silhouette(const QImage& image)
{
    // Format_ARGB32 is not premultiplied, so each pixel's alpha can be kept while its colour is
    // set to white.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = qRgba(255, 255, 255, qAlpha(row[x]));
    }
    return out;
}

// Worked case: a 32×16 image in 100×100 bounds scales to 100×50 and sits at y = 25.
QRectF SpriteView::fittedRect(const QSizeF& image, const QRectF& bounds)
{
    if (image.isEmpty() || bounds.isEmpty())
        return {};
    const QSizeF size = image.scaled(bounds.size(), Qt::KeepAspectRatio);
    return {bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2, size.width(),
            size.height()};
}

SpriteView::SpriteView(QWidget* parent, SpriteManager& sprites, Scheduler& scheduler, SceneClock& sceneClock)
    : QWidget(parent)
    , m_sprites(sprites)
    , m_scheduler(scheduler)
    , m_sceneClock(sceneClock)
{
    // Areas outside the fitted frame stay see-through to whatever lies behind the widget.
    setAttribute(Qt::WA_TranslucentBackground);
}

void SpriteView::setSpriteInfo(const SpriteManager::SpriteInfo& info)
{
    // An equal entry returns early, so re-sending the same info neither restarts a loop nor
    // cancels a one-shot.
    if (info == m_info)
        return;
    m_info = info;
    restartTimer();
    // sizeHint reads m_info.size, so layouts must be told it may have changed.
    updateGeometry();
    update();
}

void SpriteView::setAnimationType(const QString& type)
{
    if (type == m_animationType)
        return;
    m_animationType = type;
    restartTimer();
    update();
}

void SpriteView::setAnimationSpeed(double secondsPerFrame)
{
    if (secondsPerFrame == m_secondsPerFrame)
        return;
    m_secondsPerFrame = secondsPerFrame;
    restartTimer();
    update();
}

void SpriteView::setPhaseID(const QString& phaseID)
{
    // No timer change is needed: the phase only shifts loopIndex, which is read again at the next
    // tick or paint.
    m_phaseID = phaseID;
    update();
}

void SpriteView::setFacing(Facing facing)
{
    m_facing = facing;
    update();
}

void SpriteView::setFlashWhite(bool flash)
{
    m_flashWhite = flash;
    update();
}

void SpriteView::setPlayOnce(bool playOnce)
{
    if (playOnce == m_playOnce)
        return;
    m_playOnce = playOnce;
    restartTimer();
    update();
}

void SpriteView::setPlayOnceTrigger(qint64 trigger)
{
    if (trigger == m_trigger)
        return;
    // Any new value, larger or smaller, starts a playback; outside play-once mode startPlayback
    // ignores it and the value is just stored.
    m_trigger = trigger;
    startPlayback();
}

void SpriteView::setHoldLastFrame(bool hold)
{
    if (hold == m_holdLastFrame)
        return;
    m_holdLastFrame = hold;
    restartTimer();
    update();
}

SpriteManager::SpriteInfo SpriteView::strip() const
{
    return m_info.forAnimation(m_animationType);
}

qint64 SpriteView::frameCount() const
{
    return strip().frames;
}

SpriteView::Mode SpriteView::mode() const
{
    return modeFor(frameCount(), m_playOnce, m_holdLastFrame);
}

std::optional<std::chrono::milliseconds> SpriteView::frameInterval() const
{
    // A zero, negative or undefined speed never starts a timer.
    if (!(m_secondsPerFrame > 0) || !std::isfinite(m_secondsPerFrame))
        return std::nullopt;
    // The cap is applied in double before llround, so a huge speed cannot overflow the integer
    // count; 0.2 s gives 200 ms, and 0.001 s rounds to 1 ms and is raised to 16.
    const double ms = std::min(m_secondsPerFrame * 1000.0, static_cast<double>(kMaxFrameInterval.count()));
    return std::max(kMinFrameInterval, std::chrono::milliseconds(std::llround(ms)));
}

qint64 SpriteView::currentFrameIndex() const
{
    const qint64 frames = frameCount();
    switch (mode()) {
    // Hold shows the last frame; with zero or one frame that is frame 0.
    case Mode::hold: return frames >= 2 ? frames - 1 : 0;
    case Mode::once: return m_playbackFrame;
    case Mode::loop:
        return loopIndex(m_sceneClock.now(m_scheduler.clock().now()), m_phaseID, frames, m_secondsPerFrame);
    case Mode::still: break;
    }
    return 0;
}

void SpriteView::restartTimer()
{
    cancelTask(m_scheduler, m_timer);
    const std::optional<std::chrono::milliseconds> interval = frameInterval();
    const Mode now = mode();
    // Leaving play-once mode, or losing a usable speed, drops a playback in progress and rests it
    // on frame 0.
    if (now != Mode::once || !interval) {
        m_playing = false;
        m_playbackFrame = 0;
    }
    if (!interval)
        return;
    // In play-once mode with nothing playing, no timer runs until the next trigger; still and hold
    // never get one.
    if (now == Mode::once && m_playing) {
        m_timer = m_scheduler.scheduleRepeating(*interval, this, [this] { stepPlayback(); });
    } else if (now == Mode::loop && isOnScreen(this)) {
        // Seeding the shown frame lets the first tick skip a repaint when the frame has not
        // changed yet.
        m_shownLoopFrame = currentFrameIndex();
        m_timer = m_scheduler.scheduleRepeating(*interval, this, [this] { loopTick(); });
    }
}

void SpriteView::startPlayback()
{
    // A trigger arriving mid-playback passes this check and restarts from frame 1.
    if (mode() != Mode::once || !frameInterval())
        return;
    // Like a phase animator: the first step shows frame 1 at once, and the last step
    // comes back to rest on frame 0.
    m_playing = true;
    m_playbackFrame = 1;
    restartTimer();
    update();
}

void SpriteView::stepPlayback()
{
    ++m_playbackFrame;
    // With 4 frames: the trigger shows 1, ticks show 2 and 3, and the next tick reaches 4, rests
    // on 0 and stops its own timer.
    if (m_playbackFrame >= frameCount()) {
        m_playbackFrame = 0;
        m_playing = false;
        cancelTask(m_scheduler, m_timer);
    }
    update();
}

void SpriteView::loopTick()
{
    const qint64 index = currentFrameIndex();
    // Ticks are not aligned with frame boundaries because of the phase offset, so a repaint
    // happens only when the frame index actually moves.
    if (index == m_shownLoopFrame)
        return;
    m_shownLoopFrame = index;
    update();
}

void SpriteView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only loop timers follow visibility; a one-shot keeps stepping while hidden.
    if (mode() == Mode::loop)
        restartTimer();
}

void SpriteView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (mode() == Mode::loop)
        cancelTask(m_scheduler, m_timer);
}

QSize SpriteView::sizeHint() const
{
    // Each side is capped at 4 × 64 = 256 before doubling: a 32×48 sprite hints 64×96, and a
    // 1000×10 one hints 512×20.
    if (m_info.size.size() == 2 && m_info.size[0] > 0 && m_info.size[1] > 0) {
        const qint64 width = std::min<qint64>(m_info.size[0], 4 * kDefaultSidePx);
        const qint64 height = std::min<qint64>(m_info.size[1], 4 * kDefaultSidePx);
        return QSize(static_cast<int>(width), static_cast<int>(height)) * 2;
    }
    return {kDefaultSidePx, kDefaultSidePx};
}

void SpriteView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const std::optional<QImage> frame = m_sprites.frameImage(strip(), currentFrameIndex());
    if (!frame) {
        // A frame the manager cannot supply shows as a faint gray box instead of nothing.
        painter.fillRect(rect(), Theme::withOpacity(StandardColor::gray(), kMissingOpacity));
        return;
    }
    // Pixel art stays crisp: no smoothing when scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Translating by the width and then scaling x by −1 mirrors around the widget's centre, and
    // the centred target rect lands in the same place.
    if (isMirrored(m_info.artFacing, m_facing)) {
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    const QRectF target = fittedRect(QSizeF(frame->size()), QRectF(rect()));
    // The silhouette is rebuilt on every paint while flashing.
    painter.drawImage(target, m_flashWhite ? silhouette(*frame) : *frame);
}
