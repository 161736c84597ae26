// The container sheet: frames open and refresh it, its buttons send commands that are
// followed by a fresh look, and it closes by itself once an open container is emptied.

#include "world/WorldState.h"

#include "world/CommandText.h"
#include "world/ContainerClosing.h"

void WorldState::applyContainerFrame(const ContainerFrame& frame)
{
    if (!containerSession->has_value()) {
        // The answer to the sheet's own look after the player closed it opens nothing.
        if (!m_applyingOwnAnswer)
            containerSession = ContainerSession {QUuid::createUuid(), frame, {}, {}};
        return;
    }
    ContainerSession session = *containerSession.get();
    const bool closes = containerclosing::closesSheet(session.frame, frame);
    // Every frame settles the takes and puts that were on their way.
    session.frame = frame;
    session.inFlight.clear();
    session.stowInFlight.clear();
    // A look the player typed is answered on the open sheet, whatever it shows now.
    if (!m_applyingOwnAnswer && m_answeringLine && CommandText::asksToSee(*m_answeringLine))
        ++session.looksAnswered;
    const QUuid id = session.id;
    containerSession = std::move(session);
    if (closes)
        m_scheduler.schedule(kContainerAutoCloseDelay, this,
                             [this, id, emptied = frame.container] { endContainerSessionIfEmptied(id, emptied); });
}

void WorldState::endContainerSessionIfEmptied(const QUuid& id, const ContainerInfo& emptied)
{
    // Another container looked into meanwhile shows on the sheet instead, and stays.
    const std::optional<ContainerSession>& session = containerSession.get();
    if (session && session->id == id && containerclosing::closeStillDue(emptied, session->frame))
        containerSession = std::nullopt;
}

void WorldState::relookContainer(const QString& keyword)
{
    m_scheduler.schedule(kContainerRelookDelay, this, [this, keyword] {
        if (!containerSession->has_value() || !m_sendCommand)
            return;
        sendOwn(QStringLiteral("look in ") + keyword, m_sendCommand);
    });
}

void WorldState::openContainer()
{
    if (!containerSession->has_value())
        return;
    const QString keyword = containerSession.get()->frame.container.keyword;
    if (m_sendCommand)
        m_sendCommand(QStringLiteral("open ") + keyword);
    relookContainer(keyword);
}

void WorldState::takeAllFromContainer()
{
    if (!containerSession->has_value())
        return;
    const QString keyword = containerSession.get()->frame.container.keyword;
    if (m_sendCommand)
        m_sendCommand(QStringLiteral("get all from ") + keyword);
    relookContainer(keyword);
}

void WorldState::takeFromContainer(const QString& item)
{
    if (!containerSession->has_value())
        return;
    const QString keyword = containerSession.get()->frame.container.keyword;
    containerSession.mutate([&item](std::optional<ContainerSession>& session) { session->inFlight.insert(item); });
    if (m_sendCommand)
        m_sendCommand(QStringLiteral("get ") + item + QStringLiteral(" from ") + keyword);
    relookContainer(keyword);
}

void WorldState::putInContainer(const QString& item)
{
    if (!containerSession->has_value() || !containerSession.get()->frame.container.open)
        return;
    const QString keyword = containerSession.get()->frame.container.keyword;
    containerSession.mutate([&item](std::optional<ContainerSession>& session) { session->stowInFlight.insert(item); });
    if (m_sendCommand)
        m_sendCommand(QStringLiteral("put ") + item + QStringLiteral(" in ") + keyword);
    relookContainer(keyword);
    // The stow picker lists the inventory, which the put has just changed.
    sendOwn(QStringLiteral("inventory"), m_sendCommand);
}
