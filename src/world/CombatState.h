#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The summary of the player's fight. Combat rules fill it; the scene and the combat bar
// read it.
struct CombatState {
    enum class CombatEventType { none, playerHit, playerMiss, playerBlock, npcHit, npcMiss, spell };

    // The last classified combat line; the sequence id tells two equal exchanges apart.
    struct CombatEvent {
        CombatEventType type = CombatEventType::none;
        qint64 sequenceId = 0;
        friend bool operator==(const CombatEvent&, const CombatEvent&) = default;
    };

    bool isInCombat = false;
    std::optional<QString> targetKeyword;
    std::optional<QString> attackerKeyword;
    CombatEvent lastEvent;
    QDateTime lastEventTime = distantPast();
    bool isSpellCombat = false;

    // Earlier than any time a real combat line can carry.
    static QDateTime distantPast() { return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC); }

    friend bool operator==(const CombatState&, const CombatState&) = default;
};

// A failed action for the game screen to show once.
struct ActionFailureEvent {
    QString message;
    qint64 sequenceId = 0;
    QDateTime createdAt;
    friend bool operator==(const ActionFailureEvent&, const ActionFailureEvent&) = default;
};

// By which road a failure reached the client: the failure frame or a plain server line.
enum class ActionFailureTransport { frame, text };
