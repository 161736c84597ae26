#include "ui/social/MailVisit.h"

#include "ui/social/MailRules.h"
#include "world/WorldState.h"

MailVisit::MailVisit(WorldState& world, Send send, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_world(&world)
    , m_send(std::move(send))
    , m_scheduler(scheduler)
    , m_lastMailbox(world.mailbox)
{
    world.mailbox.observeStored(this, [this](const QList<MailMessage>& mailbox) { mailboxStored(mailbox); });
}

void MailVisit::open()
{
    if (!m_world)
        return;
    // The snapshot is the visit's: the panel hidden and shown again (a rail switch)
    // keeps the notes that were new when it first opened marked new.
    if (!m_opened)
        m_lastReadAtOpen = m_world->mailLastReadTs;
    m_opened = true;
    m_world->markMailRead();
    if (!m_didInitialFetch) {
        m_didInitialFetch = true;
        if (m_send) {
            // The panel shows the answer; it is no news to read out over it.
            m_world->sendOwn(QStringLiteral("mail"), m_send);
        }
    }
}

std::optional<QString> MailVisit::takePendingRecipient()
{
    if (!m_world || !m_world->pendingMailRecipient.get())
        return std::nullopt;
    const QString name = *m_world->pendingMailRecipient.get();
    m_world->pendingMailRecipient = std::nullopt;
    return name;
}

bool MailVisit::requestDelete(qsizetype number)
{
    if (!m_world || number < 1 || number > m_world->mailbox->size())
        return false;
    m_chosen = m_world->mailbox->at(number - 1);
    return true;
}

std::optional<qsizetype> MailVisit::chosenNumber() const
{
    if (!m_chosen || !m_world)
        return std::nullopt;
    return mailrules::numberOf(m_world->mailbox, *m_chosen);
}

QString MailVisit::deleteTitle() const
{
    return mailrules::deleteTitle(m_world ? m_world->mailbox.get() : QList<MailMessage>(), chosenNumber());
}

void MailVisit::confirmDelete()
{
    const std::optional<qsizetype> number = chosenNumber();
    m_chosen.reset();
    if (m_deleteInFlight || !number)
        return;
    setDeleteInFlight(true);
    // Released after the gate or by the next mailbox, whichever comes first.
    m_gate = m_scheduler.schedule(kDeleteGate, this, [this] {
        m_gate = {};
        setDeleteInFlight(false);
    });
    if (m_send)
        m_send(mailrules::deleteCommand(*number));
}

void MailVisit::cancelDelete()
{
    m_chosen.reset();
}

void MailVisit::mailboxStored(const QList<MailMessage>& mailbox)
{
    if (mailbox == m_lastMailbox)
        return;
    m_lastMailbox = mailbox;
    cancelTask(m_scheduler, m_gate);
    setDeleteInFlight(false);
    if (m_chosen && !mailrules::numberOf(mailbox, *m_chosen)) {
        m_chosen.reset();
        Q_EMIT chosenNoteGone();
    }
}

void MailVisit::setDeleteInFlight(bool inFlight)
{
    if (inFlight == m_deleteInFlight)
        return;
    m_deleteInFlight = inFlight;
    Q_EMIT deleteInFlightChanged(inFlight);
}
