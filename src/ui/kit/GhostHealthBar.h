#pragma once

#include "core/Clock.h"
#include "world/CombatJuice.h"

#include <QWidget>

#include <chrono>
#include <optional>

class Tween;

// The small health bar under figures: when health drops the coloured fill shrinks at
// once while a pale ghost behind it drains down to the new value, so the player sees what
// was lost; a rise moves the ghost up at once. The caller sets its size and identifier.
class GhostHealthBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFillDuration {100};
    static constexpr std::chrono::milliseconds kDrainDuration {600};

    // Green from 51, yellow from 21, red below and without a value; from the unclamped value.
    static QColor fillColor(std::optional<qint64> percent);
    // 0 without a value, else the value clamped to 0…100.
    static qint64 shownPercent(std::optional<qint64> percent);

    // A new bar shows no ghost beyond its fill.
    GhostHealthBar(std::optional<qint64> percent, int width, int height, QWidget* parent = nullptr,
                   Scheduler& scheduler = TimerScheduler::instance());

    std::optional<qint64> percent() const { return m_percent; }
    void setPercent(std::optional<qint64> percent);
    const CombatJuice::GhostDrain& drain() const { return m_drain; }

    // The widths drawn now, in percent of the bar, with the animations where they stand.
    qreal shownFill() const;
    qreal shownGhost() const;
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    std::optional<qint64> m_percent;
    CombatJuice::GhostDrain m_drain;
    Tween* m_fill = nullptr;
    Tween* m_ghost = nullptr;
};
