#pragma once

#include "core/Clock.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

// Holds back a second withdrawal of one invitation: a name is in flight from its
// withdrawal until 2.0 s later, or until the guild frame changes (clear()), whichever
// comes first. Its timers die with it.
class GuildWithdrawGate final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHold {2000};

    explicit GuildWithdrawGate(Scheduler& scheduler, QObject* parent = nullptr);

    bool isInFlight(const QString& name) const { return m_inFlight.contains(name); }
    // The commands to send for a withdrawal ("guild withdraw <name>", "guild"); none
    // while the name was in flight when its row was drawn, or is now.
    QStringList withdraw(const QString& name, bool wasInFlight);
    // Everything in flight is released at once.
    void clear();

Q_SIGNALS:
    void changed();

private:
    Scheduler& m_scheduler;
    QHash<QString, TaskHandle> m_inFlight;
};
