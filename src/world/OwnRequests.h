#pragma once

#include "connection/ServerEvent.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The lines the client sends by itself (the block list on entering the game, a panel
// asking for the frame it shows, the container sheet's look after a take) and which of
// the server's messages answer them. Such an answer is the client's: it shows in the log
// but is no news to read out, and a container it lists opens no sheet.
//
// An answer is known by the echo of its line, and runs from there to the next prompt or
// echo (at most kAnswerLasts). A line answered without an echo is known by the frame it
// asks for, but only while nothing else was sent just before it, whose answer may carry
// the same frame (the inventory after a purchase).
//
//     requests.expect(QStringLiteral("inventory"), now);   // before sending it
//     requests.noteSent(line, now);                        // every line sent
//     const bool own = requests.answers(events, now);      // every message
class OwnRequests final {
public:
    static constexpr std::chrono::milliseconds kAnswerWithin {4500};
    static constexpr std::chrono::milliseconds kAnswerLasts {1000};
    // More than this many waiting lines lose the oldest.
    static constexpr qsizetype kMostWaiting = 32;

    // The line `command` is the client's own and goes out now.
    void expect(const QString& command, qint64 nowMs);
    // Any line that went out; one the client did not expect() is another's (the player's).
    void noteSent(const QString& command, qint64 nowMs);
    // Whether the message `events`, arriving at `nowMs`, answers one of the client's own
    // lines; the line it answers is no longer waited for.
    bool answers(const QList<ServerEvent>& events, qint64 nowMs);
    // Forgets everything (a new character).
    void clear();

    qsizetype waiting() const { return m_waiting.size(); }
    // The frame a line asks for, when it asks for one.
    static std::optional<ServerEventKind> frameAskedFor(const QString& command);

private:
    struct Request {
        QString command;
        std::optional<ServerEventKind> frame;
        qint64 sentMs = 0;
        bool sent = false;
        // Nothing else went out shortly before it, so its frame alone tells its answer.
        bool knownByFrame = false;
    };

    void forgetOld(qint64 nowMs);

    QList<Request> m_waiting;
    std::optional<qint64> m_lastOtherMs;
    // Since when the messages are the answer to one of the client's own lines.
    std::optional<qint64> m_answerSinceMs;
};
