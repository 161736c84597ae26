/*
 * Keeps only the most recently written keys, up to a limit, by giving each write a rising serial.
 * The hash holds each live key's latest serial, and the deque logs every write in order. Eviction
 * pops entries from the front of the log, and an entry evicts its key only if its serial still
 * matches that key's live serial.
 */
#include "world/NewestKeys.h"

#include <algorithm>

NewestKeys::NewestKeys(qsizetype limit)
    : m_limit(std::max<qsizetype>(limit, 1))
{
}

QStringList NewestKeys::touch(const QString& key)
{
    // Serials start at 1, so the 0 that value() returns for an absent key never matches a logged
    // write.
    const qint64 serial = ++m_nextSerial;
    m_serials.insert(key, serial);
    m_writes.emplace_back(serial, key);

    QStringList fallen;
    while (m_serials.size() > m_limit && !m_writes.empty()) {
        const auto [written, name] = std::move(m_writes.front());
        m_writes.pop_front();
        const auto live = m_serials.constFind(name);
        // Example with limit 2: touching a, b, a logs (1,a),(2,b),(3,a). Then touching c pops
        // (1,a), which is skipped because a's serial is now 3, and pops (2,b), which evicts b.
        if (live != m_serials.cend() && *live == written) {
            m_serials.erase(live);
            fallen.append(name);
        }
    }
    // Rewrites of live keys leave dead entries behind; drop them once they dominate.
    if (qsizetype(m_writes.size()) > 2 * m_limit)
        compact();
    return fallen;
}

void NewestKeys::clear()
{
    m_serials.clear();
    m_writes.clear();
}

void NewestKeys::compact()
{
    std::erase_if(m_writes, [this](const std::pair<qint64, QString>& write) {
        return m_serials.value(write.second) != write.first;
    });
}
