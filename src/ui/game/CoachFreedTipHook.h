#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class OnboardingCoach;

// Calls onFreed each time the onboarding coach ends (active turns false): the room view
// then offers the social tip for the players around. A coach that is already inactive
// when the hook is made offers nothing.
class CoachFreedTipHook final : public QObject {
    Q_OBJECT
public:
    CoachFreedTipHook(OnboardingCoach& coach, std::function<void()> onFreed, QObject* parent = nullptr);

private:
    std::function<void()> m_onFreed;
    bool m_active = false;
};
