#pragma once

#include "core/Clock.h"

#include <QAccessible>

#include <chrono>

// Keeps screen readers from hearing of changes that change nothing: a name, description
// or value set again to what it was, or a value that moves on its way somewhere (told
// once it has had kValueSettle to get there). Qt reports every such set, and a screen reader
// that gets a few hundred at once from one step of the player throws away what it has
// not read yet, the game's own news with it.
namespace AccessibleChangeFilter {

// Longer than the log's glide to its newest line.
inline constexpr std::chrono::milliseconds kValueSettle {150};

// Filters every later accessibility update of the process; once is enough (with a
// QCoreApplication). What passes goes to `next`, or with none to the platform's bridge.
void install(QAccessible::UpdateHandler next = nullptr, Scheduler& scheduler = TimerScheduler::instance());

} // namespace AccessibleChangeFilter
