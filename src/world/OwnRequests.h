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
// Only a line that went out from the client is its own: one it planned but did not send
// matches nothing, and a line the player sent is the player's whatever its words. Every
// line sent is kept in order, the player's too, because the server answers them in turn:
// an echo answers the oldest line of its words still unanswered, whoever sent it.
//
// An answer is known by the echo of its line, and runs from there to the next prompt or
// echo (at most kAnswerLasts), the player's as well as the client's: a frame inside the
// player's answer is the player's, even when the client asked for that frame too. One
// message may hold the end of one answer and the whole of the next: each event belongs
// to the answer running where it stands. A line answered without an echo is known by the
// frame it asks for, but only while no answer runs and nothing else was sent just before
// it, whose answer may carry the same frame (the inventory after a purchase).
//
//     requests.plan(QStringLiteral("inventory"));   // the client is about to send it
//     requests.noteSent(line, now);                  // every line sent
//     requests.endPlan();                            // sent or not, the plan is over
//     const QList<OwnRequests::Share> shares = requests.answers(events, now); // every message
class OwnRequests final {
public:
    static constexpr std::chrono::milliseconds kAnswerWithin {4500};
    static constexpr std::chrono::milliseconds kAnswerLasts {1000};
    // More than this many unanswered lines lose the oldest.
    static constexpr qsizetype kMostWaiting = 32;

    // The client is about to send `command` by itself: the next line noted sent is its
    // own when it is this line. Ends with that line, or with endPlan().
    void plan(const QString& command);
    void endPlan();
    // Any line that went out: the client's own when `own` is set or it is the planned
    // line, else another's (the player's).
    void noteSent(const QString& command, qint64 nowMs, bool own = false);
    // What one event of a message answers: the line, whoever sent it (none when no line
    // is known to be answered), and whether that line is one of the client's own.
    struct Share {
        std::optional<QString> line;
        bool own = false;
    };
    // The share of each event of the message `events`, arriving at `nowMs`, in order; the
    // lines answered are no longer waited for.
    QList<Share> answers(const QList<ServerEvent>& events, qint64 nowMs);
    // Forgets everything (a new character).
    void clear();

    // The client's own lines still unanswered.
    qsizetype waiting() const;
    // The frame a line asks for, when it asks for one.
    static std::optional<ServerEventKind> frameAskedFor(const QString& command);

private:
    struct Line {
        QString command;
        std::optional<ServerEventKind> frame;
        qint64 sentMs = 0;
        bool own = false;
        // Nothing else went out shortly before it, so its frame alone tells its answer.
        bool knownByFrame = false;
    };

    void forgetOld(qint64 nowMs);
    // The oldest unanswered line asking for one of the frames `events` carry, which is
    // then answered; nothing when no such line waits or its answer cannot be told.
    std::optional<Line> answeredByFrame(const QList<ServerEvent>& events);

    QList<Line> m_sent;
    std::optional<QString> m_planned;
    // The other lines sent lately, answered or not: what their answers carry is unknown.
    struct Other {
        std::optional<ServerEventKind> frame;
        qint64 sentMs = 0;
    };
    QList<Other> m_recentOthers;
    // The answer running since an echo: its line, whose it is and since when.
    struct Answer {
        QString command;
        bool own = false;
        qint64 sinceMs = 0;
    };
    std::optional<Answer> m_answer;
};
