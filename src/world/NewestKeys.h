#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <utility>

// Keeps a map the server can grow to its newest keys: it remembers when each key was
// last written and names the stalest once more than the limit are live. Every write
// costs constant time on average, however often keys repeat.
class NewestKeys final {
public:
    explicit NewestKeys(qsizetype limit);

    // Notes a write of the key; returns the keys that fall out, oldest first.
    QStringList touch(const QString& key);
    qsizetype size() const { return m_serials.size(); }
    void clear();

private:
    void compact();

    qsizetype m_limit;
    qint64 m_nextSerial = 0;
    QHash<QString, qint64> m_serials;
    // Writes in order; an entry whose serial is no longer its key's is a dead one.
    std::deque<std::pair<qint64, QString>> m_writes;
};
