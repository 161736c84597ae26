#pragma once

#include "core/Observable.h"
#include "ui/social/WhisperTarget.h"

#include <optional>

// The root view's interface state that outlives one visit to the game: which pane the
// rail shows, whether the social pane was ever built, a conversation asked for by a
// toast, and whether the settings sheet is open. The game layout reads and writes it;
// it keeps its values while the sign-in screens are shown.
class ShellState final : public ObservableObject {
    Q_OBJECT
public:
    // Values of selectedTab the rail writes: 4 is the social pane, anything else the
    // character pane.
    static constexpr int kCharacterTab = 1;
    static constexpr int kSocialTab = 4;

    explicit ShellState(QObject* parent = nullptr);

    Published<int> selectedTab {this, 0};
    // Becomes true the first time selectedTab turns to the social pane, whoever wrote
    // it, and stays true.
    Published<bool> socialEverShown {this, false};
    Published<std::optional<WhisperTarget>> toastWhisperTarget {this, std::nullopt};
    Published<bool> showSettings {this, false};

    bool showsSocialPane() const { return selectedTab.get() == kSocialTab; }
};
