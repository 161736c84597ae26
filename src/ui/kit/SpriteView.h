#pragma once

#include "core/Clock.h"
#include "data/SpriteManager.h"
#include "world/SceneClock.h"

#include <QImage>
#include <QMetaType>
#include <QWidget>

#include <chrono>

// Which way a figure looks.
enum class Facing { east, west };

// Draws one pixel-art sprite of the catalogue: it picks the animation strip, cuts the
// current frame, and loops it on scene time, plays it once per trigger or holds its last
// frame. It can face either way and flash as a white silhouette. It keeps no game state;
// the caller sets every field and gives it its size.
class SpriteView final : public QWidget {
    Q_OBJECT
public:
    enum class Mode { still, hold, once, loop };

    // Frames never step faster than this, whatever speed a caller asks for.
    static constexpr std::chrono::milliseconds kMinFrameInterval {16};
    static constexpr qreal kMissingOpacity = 0.2;
    static constexpr int kDefaultSidePx = 64;

    // The loop's frame at a scene time: the phase seed shifts it by a stable fraction of
    // the strip. 0 without frames or without a positive speed.
    static qint64 loopIndex(double sceneSeconds, const QString& phaseID, qint64 frames, double secondsPerFrame);
    static Mode modeFor(qint64 frames, bool playOnce, bool holdLastFrame);
    // The art faces east only when it says exactly "east".
    static bool isMirrored(const std::optional<QString>& artFacing, Facing facing);
    // Every pixel white, with its alpha kept.
    static QImage silhouette(const QImage& image);
    // The largest rectangle of the image's shape that fits, centred, inside bounds.
    static QRectF fittedRect(const QSizeF& image, const QRectF& bounds);

    explicit SpriteView(QWidget* parent = nullptr, SpriteManager& sprites = SpriteManager::shared(),
                        Scheduler& scheduler = TimerScheduler::instance(),
                        SceneClock& sceneClock = SceneClock::shared());

    void setSpriteInfo(const SpriteManager::SpriteInfo& info);
    const SpriteManager::SpriteInfo& spriteInfo() const { return m_info; }
    // The strip to show; "idle" is the entry's own.
    void setAnimationType(const QString& type);
    // Seconds per frame, for loops and one-shots alike.
    void setAnimationSpeed(double secondsPerFrame);
    void setPhaseID(const QString& phaseID);
    void setFacing(Facing facing);
    void setFlashWhite(bool flash);
    void setPlayOnce(bool playOnce);
    // Each change starts one playback (in play-once mode).
    void setPlayOnceTrigger(qint64 trigger);
    void setHoldLastFrame(bool hold);

    Mode mode() const;
    qint64 currentFrameIndex() const;
    // Whether a loop or a one-shot has its timer running.
    bool isTimerRunning() const { return m_timer.isValid(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SpriteManager::SpriteInfo strip() const;
    qint64 frameCount() const;
    std::optional<std::chrono::milliseconds> frameInterval() const;
    // Starts or stops the loop's timer for the current fields.
    void restartTimer();
    void startPlayback();
    void stepPlayback();
    void loopTick();

    SpriteManager& m_sprites;
    Scheduler& m_scheduler;
    SceneClock& m_sceneClock;
    SpriteManager::SpriteInfo m_info;
    QString m_animationType = QStringLiteral("idle");
    double m_secondsPerFrame = 0.2;
    QString m_phaseID;
    Facing m_facing = Facing::east;
    bool m_flashWhite = false;
    bool m_playOnce = false;
    qint64 m_trigger = 0;
    bool m_holdLastFrame = false;

    TaskHandle m_timer;
    // The one-shot's frame; 0 at rest.
    qint64 m_playbackFrame = 0;
    bool m_playing = false;
    qint64 m_shownLoopFrame = -1;
};

Q_DECLARE_METATYPE(Facing)
Q_DECLARE_METATYPE(SpriteView::Mode)
