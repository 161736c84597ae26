#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class Clock;

// The text rules every game panel shares: how ages, names and numbers read, and how
// what the player typed is cleaned before it becomes part of a command. Pure functions,
// so each panel's tests can table them.
namespace paneltext {

// The short age of a Unix time stamp (seconds) at `now` (seconds): the difference cut to
// whole seconds toward zero; under a minute "just now", then "5m ago", "3h ago",
// "2d ago". A time stamp in the future reads "just now". A difference that is not a
// number, or too large for 64-bit seconds, has no age to show: the text is empty.
QString relativeTimeAgo(double timestamp, double now);
// The same against the clock's current time.
QString relativeTimeAgo(double timestamp, const Clock& clock);
// Seconds since the Unix epoch on the clock, with milliseconds.
double unixSeconds(const Clock& clock);

// A player's name as titles and rows show it: in every word (runs of text between
// white space or line breaks) the first character upper case, the others lower case.
QString capitalized(QStringView name);

// Plain decimal digits, a minus sign when negative, never grouped or localised.
QString plainNumber(qint64 value);

// The first word of a name field, its letter case kept; empty when there is none.
// Words end at white space, line breaks and control characters.
QString cleanedName(QStringView field);
// A one-line note: every line break (and any other control character, which no sent
// line may hold) a space, ends trimmed. A CR LF pair is one break.
QString cleanedNote(QStringView text);
// A report reason: every run of white space, line breaks and control characters one
// space, ends trimmed.
QString cleanedReason(QStringView text);

// Short markers after an item's title: each in parentheses, joined by single spaces
// ("(glowing) (humming)"); empty for none.
QString parenthesizedFlags(const QStringList& flags);

} // namespace paneltext
