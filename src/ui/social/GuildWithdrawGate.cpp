/*
 * Keeps the invitation names with a withdrawal under way, each with a scheduler task that releases
 * it after kHold. withdraw adds a name and returns its commands, clear cancels every task, and
 * each change emits changed.
 */
#include "ui/social/GuildWithdrawGate.h"

#include "ui/social/GuildPanelRules.h"

GuildWithdrawGate::GuildWithdrawGate(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

QStringList GuildWithdrawGate::withdraw(const QString& name, bool wasInFlight)
{
    if (wasInFlight || isInFlight(name))
        return {};
    m_inFlight.insert(name, m_scheduler.schedule(kHold, this, [this, name] {
        // Emits only if this task still held the name.
        if (m_inFlight.remove(name) > 0)
            Q_EMIT changed();
    }));
    Q_EMIT changed();
    return guildpanel::thenRefresh(QStringLiteral("guild withdraw ") + name);
}

void GuildWithdrawGate::clear()
{
    if (m_inFlight.isEmpty())
        return;
    for (TaskHandle handle : std::as_const(m_inFlight))
        m_scheduler.cancel(handle);
    m_inFlight.clear();
    Q_EMIT changed();
}
