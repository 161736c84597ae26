#pragma once

#include <QString>

#include <optional>

struct ActionFail;

// The sentences the failure toast shows. The server's own refusals are terse and
// sometimes archaic, and its failure frame carries only a reason code; these rules
// word them for the player. Reporting a failure once is the world model's job.

// The friendlier text for one exact server sentence, or none. Nothing is trimmed.
std::optional<QString> friendlyFailureText(const QString& serverSentence);

// The friendlier sentence, else the reason code's text, else the message as sent.
QString actionFailureMessage(const QString& reason, const QString& message);

// The text an action-failure frame shows; a full hand counts what it could not take.
QString actionFailureFrameMessage(const ActionFail& frame);
