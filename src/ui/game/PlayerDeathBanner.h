#pragma once

#include "core/Clock.h"

#include <QWidget>

#include <functional>
#include <optional>

class DisplayTimer;
class Tween;

// The card in the middle of the game screen when the character dies: a broken heart,
// "YOU HAVE DIED" and where the character awakens once that is known. It stays 4.0 s
// from the moment it came up (a later room only changes its second line) and calls
// onDone once, then or at once when taken away earlier. It has no action: clicks pass.
// Given more room than its size hint, it draws the card in the middle of it.
class PlayerDeathBanner final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDisplayTime {4000};
    static constexpr std::chrono::milliseconds kFade {300};
    static constexpr int kGlowPx = 18;
    static constexpr int kRadiusPx = 18;
    static constexpr int kSymbolPx = 44;

    PlayerDeathBanner(const std::optional<QString>& respawnRoom, std::function<void()> onDone,
                      Scheduler& scheduler = TimerScheduler::instance(), QWidget* parent = nullptr);
    ~PlayerDeathBanner() override;

    const std::optional<QString>& respawnRoom() const { return m_room; }
    void setRespawnRoom(const std::optional<QString>& room);
    QString line() const;
    bool isDone() const;
    void leave();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:

    std::optional<QString> m_room;
    Scheduler& m_scheduler;
    DisplayTimer* m_timer = nullptr;
    Tween* m_appear = nullptr;
    Tween* m_lineFade = nullptr;
};
