#pragma once

#include <QString>

// One-shot events of the room scene. Each carries a sequence id from its own counter of
// the world model, bumped before the event is made, so two equal events in a row differ.

// "__player__" is the figure id of the player's own character.
inline const QString kPlayerFigureId = QStringLiteral("__player__");

struct DamageNumberEvent {
    QString targetId;
    qint64 amount = 0;
    qint64 sequenceId = 0;
    friend bool operator==(const DamageNumberEvent&, const DamageNumberEvent&) = default;
};

struct XPGainEvent {
    qint64 amount = 0;
    qint64 sequenceId = 0;
    friend bool operator==(const XPGainEvent&, const XPGainEvent&) = default;
};

struct ChatBubbleEvent {
    QString targetId;
    QString text;
    qint64 sequenceId = 0;
    bool isPrivate = false;
    friend bool operator==(const ChatBubbleEvent&, const ChatBubbleEvent&) = default;
};

struct NPCKillEvent {
    QString keyword;
    qint64 sequenceId = 0;
    friend bool operator==(const NPCKillEvent&, const NPCKillEvent&) = default;
};
