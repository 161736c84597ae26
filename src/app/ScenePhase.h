#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Whether the player is looking at the game: active (the window has the focus),
// inactive (another window is active) or background (the window is minimised or
// hidden).
enum class ScenePhase { active, inactive, background };

const char* scenePhaseName(ScenePhase phase);

// The phase from Qt's application state and the window's state.
ScenePhase scenePhaseFor(Qt::ApplicationState applicationState, Qt::WindowStates windowStates, bool windowVisible);

// Follows the application state and one window's state and reports each change of the
// scene phase once (never the phase it starts with), on the next event-loop turn after
// the events that caused it.
class ScenePhaseWatcher final : public QObject {
    Q_OBJECT
public:
    explicit ScenePhaseWatcher(QWidget* window, QObject* parent = nullptr);

    ScenePhase phase() const { return m_phase; }
    // Qt's application state changed (connected to the application; tests call it).
    void applicationStateChanged(Qt::ApplicationState state);

Q_SIGNALS:
    void phaseChanged(ScenePhase phase);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleReevaluation();
    void reevaluate();

    QPointer<QWidget> m_window;
    Qt::ApplicationState m_applicationState;
    ScenePhase m_phase;
    bool m_reevaluationPending = false;
};
