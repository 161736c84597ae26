#pragma once

#include "connection/GameNotices.h"
#include "connection/QuestRecords.h"
#include "core/Clock.h"
#include "world/CombatState.h"

#include <functional>
#include <optional>

class FeedbackToast;

// The five feedback toasts and the client's short notice, each made from its event and a done callback: achievement,
// quest, item, hunger (with its Eat or Drink button when something is carried) and
// failure. Texts, symbols and times come from FeedbackRules; the look is the kit's.
namespace feedbacktoasts {

FeedbackToast* achievementToast(const Achievement& achievement, std::function<void()> onDone,
                                Scheduler& scheduler = TimerScheduler::instance());
FeedbackToast* questToast(const QuestUpdate& update, std::function<void()> onDone,
                          Scheduler& scheduler = TimerScheduler::instance());
FeedbackToast* itemToast(const ItemActionEvent& action, std::function<void()> onDone,
                         Scheduler& scheduler = TimerScheduler::instance());
FeedbackToast* hungerToast(const HungerWarning& warning, const std::optional<QString>& actionKeyword,
                           std::function<void()> onAction, std::function<void()> onDone,
                           Scheduler& scheduler = TimerScheduler::instance());
FeedbackToast* failureToast(const ActionFailureEvent& failure, std::function<void()> onDone,
                            Scheduler& scheduler = TimerScheduler::instance());
// A short notice of the client's own (what a closed conversation left unsent).
FeedbackToast* noticeToast(const QString& text, std::function<void()> onDone,
                           Scheduler& scheduler = TimerScheduler::instance());

} // namespace feedbacktoasts
