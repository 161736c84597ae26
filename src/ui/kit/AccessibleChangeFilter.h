#pragma once

#include <QAccessible>

// Keeps screen readers from hearing of changes that change nothing: a name, description
// or value set again to what it was. Qt reports every such set, and a screen reader
// that gets a few hundred at once from one step of the player throws away what it has
// not read yet, the game's own news with it.
namespace AccessibleChangeFilter {

// Filters every later accessibility update of the process; once is enough. What passes
// goes to `next`, or with none to the platform's bridge.
void install(QAccessible::UpdateHandler next = nullptr);

} // namespace AccessibleChangeFilter
