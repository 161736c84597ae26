#pragma once

#include "connection/Direction.h"

#include <QString>
#include <QStringView>

#include <optional>

// What a line of game text asks for, read the way the command processor arms its
// replies, and the one-line rule every sent command obeys. Verbs are compared in lower
// case; keywords keep the case they were typed in. Every function takes a line that is
// already trimmed.
class CommandText final {
public:
    CommandText() = delete;

    // "read <target>": the target, unless it is a message number ("3", "+3").
    static std::optional<QString> readKeyword(const QString& line);
    // "examine <keyword>": the keyword.
    static std::optional<QString> examineKeyword(const QString& line);
    // "look …", "examine …" or "read …": the player asks to see something, and its
    // answer is to be told whatever sheet it lands on.
    static bool asksToSee(const QString& line);
    // "finger <name> …": the first word after the verb.
    static std::optional<QString> fingerName(const QString& line);
    // A direction word ("n", "North", "enter") or "swim" and one direction word.
    static std::optional<Direction> moveDirection(const QString& line);

    // A C0 or C1 control character, or a line or paragraph separator: a line holding
    // one could carry a second command.
    static bool hasControlCharacter(QStringView line);
    // Free text from a single-line field: every line break becomes a space.
    static QString joinLines(QStringView text);
};
