#pragma once

#include "core/Clock.h"
#include "world/CombatMove.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class CapsuleButton;
class QAbstractButton;
class CombatBarModel;
class KeyedRow;
class QMenu;
class QScrollArea;
class WorldState;

// The strip of combat controls shown instead of the action chips while fighting: target
// chips when there is a choice, then Attack, the skills, Cast, Level Up and Flee. Every
// control hands one line of game text to onCommand; the model decides the rest. The
// controls stay while the model's set of controls stays and change their state, title
// and look in place, so a press survives a combat line, and so do the keyboard focus
// and the rows' scroll positions; only a control that appears or goes is added or taken
// out. While a control is held down nothing is added or taken out at all (the held one
// would move from under the pointer); that waits for the release. The bar says when a
// hold begins and ends, so the screen around it can keep still as well.
class CombatActionBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 8;
    static constexpr int kEdgePaddingPx = 12;
    static constexpr int kVerticalInsetPx = 4;
    static constexpr std::chrono::milliseconds kPendingFade {100};

    CombatActionBar(WorldState* world, std::function<void(const QString&)> onCommand, QWidget* parent = nullptr,
                    Scheduler& scheduler = TimerScheduler::instance());
    ~CombatActionBar() override;

    CombatBarModel* model() const { return m_model; }

    // The menus the Cast and ally buttons open, built from the state of now (the Cast
    // menu aims at the target that is current when it is built). The caller owns them.
    QMenu* buildCastMenu(QWidget* parent) const;
    QMenu* buildAllyMenu(const CombatMove& move, QWidget* parent) const;

    QSize sizeHint() const override;
    // A control of the bar is held down now.
    bool isHolding() const { return m_holding; }

Q_SIGNALS:
    // A control was pressed down (true), or the last press ended, however it ended (false).
    void holdChanged(bool held);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One control of the button row as the model wants it now.
    struct Control {
        QString identifier;
        QString symbol;
        QString title;
        QColor colour;
        bool enabled = true; // on its own; the guard may hold it back as well
        bool guarded = false;
        bool menu = false;
    };

    void refresh();
    // Both return false when a control would appear or go while one is held: then only
    // the kept controls follow the model.
    bool refreshTargets(bool keepPlaces);
    bool refreshButtons(bool keepPlaces);
    bool isHeld() const;
    void watchHold(QAbstractButton* control);
    void released();
    void followHold();
    QList<Control> controls() const;
    CapsuleButton* makeButton();
    void activate(const QString& identifier, CapsuleButton* button);
    void popUp(CapsuleButton* button, QMenu* menu);
    QScrollArea* makeScroll(QWidget* strip);

    CombatBarModel* m_model = nullptr;
    QScrollArea* m_targetScroll = nullptr;
    QScrollArea* m_buttonScroll = nullptr;
    std::unique_ptr<KeyedRow> m_targets;
    std::unique_ptr<KeyedRow> m_buttons;
    bool m_refreshOnRelease = false;
    bool m_holding = false;
    QPointer<QWidget> m_keepInView;
};
