#pragma once

#include "core/Clock.h"
#include "world/CombatMove.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class CapsuleButton;
class CombatBarModel;
class QHBoxLayout;
class QMenu;
class QScrollArea;
class QVBoxLayout;
class WorldState;

// The strip of combat controls shown instead of the action chips while fighting: target
// chips when there is a choice, then Attack, the skills, Cast, Level Up and Flee. Every
// control hands one line of game text to onCommand; the model decides the rest.
class CombatActionBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 8;
    static constexpr int kEdgePaddingPx = 12;
    static constexpr int kVerticalInsetPx = 4;
    static constexpr std::chrono::milliseconds kPendingFade {100};

    CombatActionBar(WorldState* world, std::function<void(const QString&)> onCommand, QWidget* parent = nullptr,
                    Scheduler& scheduler = TimerScheduler::instance());

    CombatBarModel* model() const { return m_model; }

    // The menus the Cast and ally buttons open, built from the state of now (the Cast
    // menu aims at the target that is current when it is built). The caller owns them.
    QMenu* buildCastMenu(QWidget* parent) const;
    QMenu* buildAllyMenu(const CombatMove& move, QWidget* parent) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    QWidget* buildTargetRow();
    QWidget* buildButtonRow();
    CapsuleButton* addButton(QHBoxLayout* row, const QString& identifier, const QString& symbol,
                             const QString& title, const QColor& colour, bool enabled, bool guarded);
    void addSkill(QHBoxLayout* row, const CombatMove& move, bool guarded);
    void popUp(CapsuleButton* button, QMenu* menu);
    QScrollArea* wrapInScroll(QWidget* strip);

    CombatBarModel* m_model = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_content;
};
