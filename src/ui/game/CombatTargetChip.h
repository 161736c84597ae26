#pragma once

#include "world/SceneFigures.h"

#include <QAbstractButton>

class GhostHealthBar;

// One figure the player can aim at: its title over a small health bar, outlined in red
// while it is the current target.
class CombatTargetChip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeightPx = 44;
    static constexpr int kBarWidthPx = 44;
    static constexpr int kBarHeightPx = 3;
    static constexpr int kCornerRadiusPx = 6;

    explicit CombatTargetChip(const SceneNPC& npc, bool selected, QWidget* parent = nullptr);

    bool isSelectedTarget() const { return m_selected; }
    // Follows the figure's title, health and selection in place (a press in progress stays).
    void setTarget(const SceneNPC& npc, bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_title;
    bool m_selected = false;
    GhostHealthBar* m_bar = nullptr;
};
