/*
 * scenePhaseFor maps Qt's application state and the window's state and visibility to a scene
 * phase. The watcher records application state changes and filters the window's state-change, show
 * and hide events. Each of these schedules one queued reevaluation per event-loop turn. That
 * reevaluation recomputes the phase and emits phaseChanged only when the phase differs.
 */
#include "app/ScenePhase.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

const char* scenePhaseName(ScenePhase phase)
{
    switch (phase) {
    case ScenePhase::active:
        return "active";
    case ScenePhase::inactive:
        return "inactive";
    case ScenePhase::background:
        return "background";
    }
    // Reached only for a value outside the enum, for example one produced by a cast.
    return "?";
}

ScenePhase scenePhaseFor(Qt::ApplicationState applicationState, Qt::WindowStates windowStates, bool windowVisible)
{
    // Hidden or minimised wins over focus. A minimised window of an active application is
    // background; a visible window of an inactive application is inactive.
    if (!windowVisible || windowStates.testFlag(Qt::WindowMinimized) || applicationState == Qt::ApplicationHidden
        || applicationState == Qt::ApplicationSuspended)
        return ScenePhase::background;
    return applicationState == Qt::ApplicationActive ? ScenePhase::active : ScenePhase::inactive;
}

ScenePhaseWatcher::ScenePhaseWatcher(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_applicationState(QGuiApplication::applicationState())
    , m_phase(scenePhaseFor(m_applicationState, window ? window->windowState() : Qt::WindowNoState,
                            window && window->isVisible()))
{
    // With a null window there is no filter, and every reevaluation returns early.
    if (window)
        window->installEventFilter(this);
    // qobject_cast fails under a plain QCoreApplication, so no application signal is connected
    // there.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                &ScenePhaseWatcher::applicationStateChanged);
    }
}

void ScenePhaseWatcher::applicationStateChanged(Qt::ApplicationState state)
{
    m_applicationState = state;
    scheduleReevaluation();
}

// A window coming back sends a burst of state, hide and show events; only the state
// they settle in counts.
void ScenePhaseWatcher::scheduleReevaluation()
{
    // The flag limits the queue to one reevaluation, however many events arrive before it runs.
    if (m_reevaluationPending)
        return;
    m_reevaluationPending = true;
    QMetaObject::invokeMethod(this, &ScenePhaseWatcher::reevaluate, Qt::QueuedConnection);
}

bool ScenePhaseWatcher::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        // Events of any other object the filter is installed on are ignored.
        if (watched == m_window)
            scheduleReevaluation();
        break;
    default:
        break;
    }
    // The event is passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

void ScenePhaseWatcher::reevaluate()
{
    // Cleared first, so an event that arrives after this call schedules a fresh reevaluation.
    m_reevaluationPending = false;
    // The window has been destroyed; the phase stays as it was.
    if (!m_window)
        return;
    const ScenePhase next = scenePhaseFor(m_applicationState, m_window->windowState(), m_window->isVisible());
    if (next == m_phase)
        return;
    m_phase = next;
    Q_EMIT phaseChanged(next);
}
