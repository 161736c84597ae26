#pragma once

#include <QString>

// The one-line form of what a player typed into a chat field: every character of the
// platform's newline set, and every other control character (which no sent line may
// hold), becomes one space; nothing is trimmed (a CR LF pair gives two spaces).
namespace chatline {

// A character of the newline set, or any other control character.
bool breaksLine(QChar c);
QString joined(const QString& text);

} // namespace chatline
