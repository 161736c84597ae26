/*
 * Remembers whether the coach was active and calls onFreed only when a stored change turns it from
 * active to inactive; repeated inactive stores call nothing.
 */
#include "ui/game/CoachFreedTipHook.h"

#include "world/OnboardingCoach.h"

CoachFreedTipHook::CoachFreedTipHook(OnboardingCoach& coach, std::function<void()> onFreed, QObject* parent)
    : QObject(parent)
    , m_onFreed(std::move(onFreed))
    , m_active(coach.isActive())
{
    coach.observeActiveStored(this, [this](const bool& active) {
        const bool freed = m_active && !active;
        m_active = active;
        if (freed && m_onFreed)
            m_onFreed();
    });
}
