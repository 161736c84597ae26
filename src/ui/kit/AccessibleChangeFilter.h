#pragma once

#include "core/Clock.h"

#include <QAccessible>

#include <chrono>
#include <optional>

// Keeps screen readers from hearing of changes that change nothing: a name, description
// or value set again to what it was, or a value that moves on its way somewhere (told
// once it has had kValueSettle to get there). Qt reports every such set, and a screen reader
// that gets a few hundred at once from one step of the player throws away what it has
// not read yet, the game's own news with it. Nor do they hear of a focus that a sheet
// on its way out passed straight on (SheetHost): only where the keys went.
namespace AccessibleChangeFilter {

// Longer than the log's glide to its newest line.
inline constexpr std::chrono::milliseconds kValueSettle {150};

// Filters every later accessibility update of the process; once is enough (with a
// QCoreApplication). What passes goes to `next`, or with none to the platform's bridge.
void install(QAccessible::UpdateHandler next = nullptr, Scheduler& scheduler = TimerScheduler::instance());

// Stops filtering: later updates go straight to the platform's bridge, and nothing
// counts as passed.
void uninstall();

// When the last event that assistive tools hear of went on, in the installing
// scheduler's monotonic milliseconds; none before the first, or with no filter
// installed. A screen reader works through what it was sent in order, so news told
// once this lies a moment back meets a reader that has caught up.
std::optional<qint64> lastPassedMs();
// Whether the Linux bridge passes an event of this kind on (a widget's place or parent
// it does not).
bool reachesTools(QAccessible::Event type);

} // namespace AccessibleChangeFilter
