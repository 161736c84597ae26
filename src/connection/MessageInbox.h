#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// The messages read from the game's socket and not yet handled, shared by the thread that
// reads the socket, which adds them, and the main thread, which takes them in order.
// What they hold, together with the one being handled, is bounded, and no message is ever
// refused for it: after adding a message the reader waits until there is room for the
// largest the socket can deliver, reading nothing meanwhile, so the next always fits.
// Waiting there, before the socket puts the next message together, keeps that message's
// memory out of the process too.
//
// Only the current socket's generation may add; a message of an older one is dropped, and
// a reader waiting for one is let go at once.
class MessageInbox {
public:
    enum class Offer {
        // Taken; the main thread already knows that messages wait.
        taken,
        // Taken, and the main thread must be told (once until it calls wakeHandled).
        takenWake,
        // Not taken: its socket is no longer current, or the inbox is closing.
        dropped,
    };

    struct Limits {
        // What the waiting messages and the one being handled may count together.
        qint64 maxBytes = 0;
        // What a message counts for its place, besides its characters.
        qint64 entryBytes = 0;
        // A message keeping more room than this beyond its text waits as a squeezed copy.
        qsizetype spareCharacters = 0;
        // The most characters one message can hold.
        qsizetype largestMessage = 0;
    };

    explicit MessageInbox(Limits limits);

    // What one message counts: its place and the UTF-16 it has allocated.
    static qint64 cost(const QString& text, qint64 entryBytes);

    // Reader side. Adds the message (a message is always taken while the reader keeps to
    // waitForRoom). Dropped only when its generation is no longer current.
    Offer offer(quint64 generation, const QString& text);
    // Waits until the largest message would fit. `whileWaiting` runs each time interrupt()
    // is called meanwhile, and the wait ends when it returns false; it also ends when the
    // generation is no longer current or the inbox closes.
    void waitForRoom(quint64 generation, const std::function<bool()>& whileWaiting);
    // Has a waiting reader run its whileWaiting (or the next wait, before it waits).
    void interrupt();
    quint64 generation() const { return m_generation.load(std::memory_order_acquire); }

    // Main side.
    // Empties the inbox for a new socket: from now on only `generation` adds.
    void reset(quint64 generation);
    // Lets no older generation add any more, keeping what already waits.
    void setGeneration(quint64 generation);
    // Drops every later offer and lets a waiting reader go: the reader is closing.
    void close();
    // The oldest message, which now counts as being handled until finishHandling.
    std::optional<QString> take();
    void finishHandling();
    // The next message added tells the main thread again.
    void wakeHandled();
    // Once empty after holding at least `bytes`, gives its memory back; true if it did.
    bool releaseMemoryIfEmpty(qint64 bytes);
    // Hands the heap's free pages back to the system where the allocator keeps them (a
    // flood's many small blocks, or a large message freed on the other thread).
    static void giveBackFreeMemory();

    qsizetype size() const;
    // What the waiting messages count (not the one being handled).
    qint64 bytes() const;
    // Whether the reader waits for room, reading nothing.
    bool isReaderWaiting() const;

private:
    // Whether the largest message and `spare` bytes more would fit.
    bool hasRoom(qint64 spare) const;
    bool stale(quint64 generation) const;

    const Limits m_limits;
    // What the largest message counts: kept free before the reader reads the next.
    const qint64 m_roomBytes;
    // Free beyond that before a reader that had to wait goes on.
    const qint64 m_refillBytes;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QString> m_messages;
    std::atomic<quint64> m_generation {0};
    qint64 m_bytes = 0;
    qint64 m_handlingBytes = 0;
    // The most held since the inbox was last empty.
    qint64 m_peakBytes = 0;
    bool m_readerWaiting = false;
    bool m_wakePending = false;
    bool m_interrupted = false;
    bool m_closed = false;
};
