#pragma once

#include "core/Clock.h"

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <optional>

// Speaks news to screen readers wherever the keyboard focus is: a zero-sized status bar
// that holds one notification per utterance and shows each new one. Screen readers
// present a notification coming into view without moving their focus, and inside a
// status bar without calling it a notification. Pieces given within the gathering delay
// are said together, in order, as few utterances as the length limit allows; sighted
// players see nothing of it. The news waits for the rest of the screen's accessibility
// events to settle (as the change filter sees them): a reader still busy with them
// throws queued news away when the focus moves, and the news told last and alone is
// what it reads.
class Announcer final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kGatherDelay {200};
    // The news goes once no other event went to assistive tools for this long…
    static constexpr std::chrono::milliseconds kQuietBefore {250};
    // …or at the latest this long after it was due, whatever else goes on.
    static constexpr std::chrono::milliseconds kMostHeld {1500};
    // An utterance ends at the piece that would carry it past this (a longer piece is cut).
    static constexpr qsizetype kMaxUtteranceChars = 1200;
    // What one gathering keeps: a flood beyond it loses its oldest pieces.
    static constexpr qsizetype kMaxPendingChars = 24 * 1024;
    // Notifications kept for tools that read them late; older ones go.
    static constexpr int kKeptUtterances = 16;

    // Where a piece goes in the next utterance: after what is waiting, or ahead of it
    // (news about the game itself, such as the connection coming back, before what the
    // game says).
    enum class Order : quint8 { inTurn, first };

    explicit Announcer(Scheduler& scheduler, QWidget* parent = nullptr);
    ~Announcer() override;

    // Adds a piece to the next utterance. A piece with a key replaces the pending piece
    // of that key and takes its place at the end (what the player stands in now); one
    // told first goes after the other first pieces, ahead of the rest.
    void announce(const QString& text, const QString& key = {}, Order order = Order::inTurn);
    // Whether a piece with the key waits for the next utterance.
    bool isPending(const QString& key) const;

    // The utterances the notifications now hold, oldest first.
    QStringList utterances() const;

    // Tools reach the notifications through these.
    int utteranceCount() const { return static_cast<int>(m_utterances.size()); }
    QAccessibleInterface* utteranceAccessible(int index) const;
    int indexOfUtterance(const QAccessibleInterface* child) const;

Q_SIGNALS:
    // One utterance was handed to listening tools.
    void spoke(const QString& utterance);

private:
    struct Piece {
        QString text;
        QString key;
        Order order = Order::inTurn;
    };

    void flushWhenQuiet();
    void flush();
    void speak(const QString& utterance);

    Scheduler& m_scheduler;
    TaskHandle m_flushTask;
    // When the pending news was first due, while it waits for quiet.
    std::optional<qint64> m_dueSinceMs;
    QList<Piece> m_pending;
    qsizetype m_pendingChars = 0;
    struct Utterance {
        QAccessible::Id id = 0;
        QString text;
    };
    QList<Utterance> m_utterances;
};
