#pragma once

#include "app/GameContext.h"

#include <QPointer>
#include <QWidget>

class MUDSegmentedControl;
class QStackedWidget;
class ShellState;
struct ShellViews;

// The game layout's rail: a segmented control over the character pane and the social
// pane, following the root view's selectedTab (4 is social; the rail writes 1 for the
// character pane). The character pane always exists; the social pane is built the
// first time it is wanted and then kept, hidden while the other pane shows, so neither
// loses its inner state. The social segment counts unread mail and private messages.
class RightRail final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlSideInsetPx = 16;
    static constexpr int kControlTopInsetPx = 8;
    static constexpr int kSpacingPx = 8;

    RightRail(const GameContext& game, ShellState& state, const ShellViews& views, QWidget* parent = nullptr);

    MUDSegmentedControl* control() const { return m_control; }
    QWidget* characterPane() const { return m_characterPane; }
    // None until the social pane is first wanted.
    QWidget* socialPane() const { return m_socialPane; }
    QWidget* shownPane() const;

private:
    void refreshTitles();
    void showSelection();

    GameContext m_game;
    ShellState& m_state;
    const ShellViews& m_views;
    MUDSegmentedControl* m_control = nullptr;
    QStackedWidget* m_panes = nullptr;
    QWidget* m_characterPane = nullptr;
    QPointer<QWidget> m_socialPane;
};
