#pragma once

#include "connection/Records.h"

#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

// The short-lived sessions in which a sheet claims the server's next reply.

// Phase of a reading or examination sheet: the reply's mark-up, still waiting, or timed out.
struct SessionPhase {
    enum class Kind { content, loading, error };
    Kind kind = Kind::loading;
    QString html; // only for content

    static SessionPhase content(QString html) { return {Kind::content, std::move(html)}; }
    static SessionPhase loading() { return {Kind::loading, {}}; }
    static SessionPhase error() { return {Kind::error, {}}; }

    friend bool operator==(const SessionPhase& a, const SessionPhase& b)
    {
        return a.kind == b.kind && (a.kind != Kind::content || a.html == b.html);
    }
};

Q_DECLARE_METATYPE(SessionPhase)

struct ReadingSession {
    using Phase = SessionPhase;
    QUuid id;
    QString title;
    Phase phase;
    friend bool operator==(const ReadingSession&, const ReadingSession&) = default;
};

struct ExamineSession {
    using Phase = SessionPhase;
    QUuid id;
    QString keyword;
    QString title;
    Phase phase;
    friend bool operator==(const ExamineSession&, const ExamineSession&) = default;
};

struct FingerSession {
    // The player-information reply as plain lines.
    struct Phase {
        enum class Kind { content, loading, error };
        Kind kind = Kind::loading;
        QStringList lines; // only for content

        static Phase content(QStringList lines) { return {Kind::content, std::move(lines)}; }
        static Phase loading() { return {Kind::loading, {}}; }
        static Phase error() { return {Kind::error, {}}; }

        friend bool operator==(const Phase& a, const Phase& b)
        {
            return a.kind == b.kind && (a.kind != Kind::content || a.lines == b.lines);
        }
    };
    QUuid id;
    QString name;
    Phase phase;
    friend bool operator==(const FingerSession&, const FingerSession&) = default;
};

// The information frame whose text echo the world model holds back.
enum class InfoSurface { score, quests };

inline size_t qHash(InfoSurface surface, size_t seed = 0)
{
    return ::qHash(static_cast<int>(surface), seed);
}

// The open container sheet. `id` stays through every refresh of the frame.
struct ContainerSession {
    QUuid id;
    ContainerFrame frame;
    QSet<QString> inFlight;     // takes sent, not yet confirmed by a frame
    QSet<QString> stowInFlight; // puts sent, not yet confirmed
    // How many of the player's looks the sheet answered while open: each is told again.
    quint64 looksAnswered = 0;
    friend bool operator==(const ContainerSession&, const ContainerSession&) = default;
};
