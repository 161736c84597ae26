#pragma once

#include "core/Clock.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class QWidget;

// Repaints a widget at a fixed interval while it is shown and its animation is wanted,
// and not at all otherwise: the timeline of a decoration or an indicator. It follows the
// widget's showing and hiding by itself; call refresh() when what `wanted` reads changed.
class FrameTimer final : public QObject {
    Q_OBJECT
public:
    // Without `wanted` the widget animates whenever it is shown. Dies with the widget.
    FrameTimer(QWidget* widget, Scheduler& scheduler, std::chrono::milliseconds interval,
               std::function<bool()> wanted = {});

    bool isRunning() const { return m_tick.isValid(); }
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_widget;
    Scheduler& m_scheduler;
    std::chrono::milliseconds m_interval;
    std::function<bool()> m_wanted;
    TaskHandle m_tick;
};
