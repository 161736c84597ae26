#pragma once

#include "connection/Records.h"
#include "world/CombatState.h"

#include <QDateTime>
#include <QString>

// Small records of the world model's own bookkeeping, never shown by a view.

// A hit frame waiting for its figure to appear in the scene.
struct PendingCombatHit {
    CombatHit hit;
    QDateTime receivedAt;
    friend bool operator==(const PendingCombatHit&, const PendingCombatHit&) = default;
};

// The failure a command is expected to be refused with, and by which road.
struct ActionFailureEcho {
    QString key;
    ActionFailureTransport transport = ActionFailureTransport::frame;
    QDateTime at;
    friend bool operator==(const ActionFailureEcho&, const ActionFailureEcho&) = default;
};

// An offer to switch the open conversation to a peer with unread tells.
struct TellSwitch {
    QString peerKey;
    qint64 count = 0;
    friend bool operator==(const TellSwitch&, const TellSwitch&) = default;
};

// An outgoing tell waiting for the server's acknowledgement or refusal.
struct PendingTellEcho {
    QString peerKey; // the word the sent line addressed, lower-cased: what the echo names
    QString normalisedText;
    double sentAt = 0; // seconds since 1970
    qint64 messageId = 0;
    QString threadKey; // the conversation the message was recorded in
    friend bool operator==(const PendingTellEcho&, const PendingTellEcho&) = default;
};
