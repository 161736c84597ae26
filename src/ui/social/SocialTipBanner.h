#pragma once

#include "core/Clock.h"
#include "ui/kit/TighteningRow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class SocialTip;
class Tween;
class WorldState;

// The social tip in the room view's lower panel: a hand symbol, the hint and a dismiss
// button, on the dark panel grey with a hairline on top. Hidden while there is no hint;
// it fades in and out (at once with reduced motion).
class SocialTipBanner final : public QWidget, public TighteningRow {
    Q_OBJECT
public:
    SocialTipBanner(SocialTip& tip, Scheduler& scheduler, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return m_text; }

    // Short of room, the tip gives up part of its padding above and below.
    int tighteningPx() const override;
    int givenPx() const override { return m_givenPx; }
    void setGivenPx(int px) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(const std::optional<QString>& message);

    QPointer<SocialTip> m_tip;
    QLabel* m_text = nullptr;
    Tween* m_opacity = nullptr;
    int m_givenPx = 0;
};

// The room view's offer of the tip: on every change of the players in the room (not on
// the first appearance) and when the onboarding coach frees the lower panel.
class SocialTipOffer final : public QObject {
    Q_OBJECT
public:
    SocialTipOffer(WorldState& world, SocialTip& tip, std::function<bool()> coachActive, QObject* parent = nullptr);

    // The coach stopped being active: offer for the players in the room now.
    void coachFreed();

private:
    QPointer<WorldState> m_world;
    QPointer<SocialTip> m_tip;
    std::function<bool()> m_coachActive;
};
