/*
 * Keeps the one rule ShellState enforces itself: socialEverShown latches to true the first time
 * selectedTab stores the social tab.
 */
#include "app/ShellState.h"

ShellState::ShellState(QObject* parent)
    : ObservableObject(parent)
{
    selectedTab.observeStored(this, [this](const int& tab) {
        // Checking get() first means true is stored only once.
        if (tab == kSocialTab && !socialEverShown.get())
            socialEverShown = true;
    });
}
