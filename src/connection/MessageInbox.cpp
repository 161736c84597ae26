#include "connection/MessageInbox.h"

#include <algorithm>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// A reader that waits goes on once this share of the bound is free as well, not at the
// first message handled: a flood of small messages then wakes it once per batch.
constexpr qint64 kRefillDivisor = 4;
} // namespace

MessageInbox::MessageInbox(Limits limits)
    : m_limits(limits)
    , m_roomBytes(cost(QString(), limits.entryBytes)
                  + qint64(sizeof(QChar)) * (limits.largestMessage + limits.spareCharacters))
    , m_refillBytes(limits.maxBytes / kRefillDivisor)
{
}

void MessageInbox::giveBackFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

qint64 MessageInbox::cost(const QString& text, qint64 entryBytes)
{
    // The capacity, not the size: what the string really keeps allocated.
    return entryBytes + qint64(text.capacity()) * qint64(sizeof(QChar));
}

bool MessageInbox::hasRoom(qint64 spare) const
{
    const qint64 held = m_bytes + m_handlingBytes;
    return held == 0 || held + m_roomBytes + spare <= m_limits.maxBytes;
}

bool MessageInbox::stale(quint64 generation) const
{
    return m_closed || generation != m_generation.load(std::memory_order_relaxed);
}

MessageInbox::Offer MessageInbox::offer(quint64 generation, const QString& received)
{
    // A message put together from frames has grown by doubling, and the UTF-8 decoder
    // allocates a character for each byte: either may keep as much room again as the
    // text, or more. A waiting message keeps only its text.
    QString text = received;
    if (text.capacity() - text.size() > m_limits.spareCharacters) {
        // Shared with the socket's own string, so this allocates the text's size anew.
        text.squeeze();
    }
    const qint64 cost = MessageInbox::cost(text, m_limits.entryBytes);
    const std::lock_guard lock(m_mutex);
    if (stale(generation))
        return Offer::dropped;
    m_bytes += cost;
    m_peakBytes = std::max(m_peakBytes, m_bytes + m_handlingBytes);
    m_messages.push_back(std::move(text));
    return std::exchange(m_wakePending, true) ? Offer::taken : Offer::takenWake;
}

void MessageInbox::waitForRoom(quint64 generation, const std::function<bool()>& whileWaiting)
{
    std::unique_lock lock(m_mutex);
    // Once it had to wait, it waits for a batch's room.
    qint64 spare = 0;
    for (;;) {
        if (stale(generation))
            break;
        if (std::exchange(m_interrupted, false)) {
            lock.unlock();
            const bool goOn = whileWaiting();
            lock.lock();
            if (!goOn)
                break;
            continue;
        }
        if (hasRoom(spare))
            break;
        spare = m_refillBytes;
        m_readerWaiting = true;
        m_changed.wait(lock);
    }
    m_readerWaiting = false;
}

void MessageInbox::interrupt()
{
    {
        const std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_changed.notify_all();
}

void MessageInbox::reset(quint64 generation)
{
    {
        const std::lock_guard lock(m_mutex);
        m_generation.store(generation, std::memory_order_release);
        m_messages.clear();
        m_bytes = 0;
        m_handlingBytes = 0;
        m_wakePending = false;
    }
    m_changed.notify_all();
}

void MessageInbox::setGeneration(quint64 generation)
{
    {
        const std::lock_guard lock(m_mutex);
        m_generation.store(generation, std::memory_order_release);
    }
    m_changed.notify_all();
}

void MessageInbox::close()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

std::optional<QString> MessageInbox::take()
{
    const std::lock_guard lock(m_mutex);
    if (m_messages.empty())
        return std::nullopt;
    QString text = std::move(m_messages.front());
    m_messages.pop_front();
    const qint64 cost = MessageInbox::cost(text, m_limits.entryBytes);
    m_bytes -= cost;
    m_handlingBytes = cost;
    return text;
}

void MessageInbox::finishHandling()
{
    const std::lock_guard lock(m_mutex);
    m_handlingBytes = 0;
    // The reader checks again for itself.
    if (m_readerWaiting && hasRoom(m_refillBytes))
        m_changed.notify_all();
}

void MessageInbox::wakeHandled()
{
    const std::lock_guard lock(m_mutex);
    m_wakePending = false;
}

bool MessageInbox::releaseMemoryIfEmpty(qint64 bytes)
{
    const std::lock_guard lock(m_mutex);
    if (!m_messages.empty() || m_peakBytes < bytes)
        return false;
    m_peakBytes = 0;
    m_messages.shrink_to_fit();
    return true;
}

qsizetype MessageInbox::size() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<qsizetype>(m_messages.size());
}

qint64 MessageInbox::bytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

bool MessageInbox::isReaderWaiting() const
{
    const std::lock_guard lock(m_mutex);
    return m_readerWaiting;
}
