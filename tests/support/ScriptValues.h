#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// What a scripted world remembers for one connection and how its answers use it: numbers
// that answers check and change (a purse, a bank balance, what is carried), words kept
// from what the connection said (the name it signed in with), and named pieces of text
// the replies are put together from.
namespace scriptvalues {

// Counters stay within this much either way, whatever a script adds up.
constexpr qint64 kLargest = 1'000'000'000'000;

struct Values;

// A number an answer works with: `base`, or `base` times the number the received line
// held in place of "#", or the value of a counter (script text "12", "#", "3#", "purse").
struct Amount {
    qint64 base = 0;
    bool timesNumber = false;
    QString counter;

    static std::optional<Amount> parse(QStringView text);
    qint64 value(std::optional<qint64> number, const Values& values) const;
};

// The answer holds only while the counter is at least the amount.
struct Need {
    QString counter;
    Amount amount;
};

// The answer adds the amount to the counter (or takes it away).
struct Change {
    QString counter;
    bool subtract = false;
    Amount amount;
};

// How a received line matched an answer's line: its rank (2 exactly, 1 with holes), the
// text in place of "*" and the number in place of "#".
struct Match {
    int rank = 0;
    QString rest;
    std::optional<qint64> number;
};

// A line of the script matched against a received one, ignoring letter case (the text
// in place of "*" keeps it). "*" stands for any text (once);
// "#" as a word of its own for a whole number of up to nine digits. Nothing when the line
// does not match.
std::optional<Match> match(const QString& pattern, const QString& text);

struct Values {
    QHash<QString, qint64> counters;
    QHash<QString, QString> words; // escaped as they are filled in
    qint64 began = 0;              // seconds since 1970 when this world began
};

bool holds(const QList<Need>& needs, const Values& values, const Match& match);
void apply(const QList<Change>& changes, Values& values, const Match& match);

// A received word made safe to stand in replies: in markup and in JSON strings.
QString escaped(const QString& text);

// The reply text with its holes filled: "{*}" (the rest, escaped), "{#}", "{now}",
// "{began}" (when the values began, in seconds since 1970: a time that stays), and
// "{name}" for a kept word, a counter or a piece of text (pieces filled in turn);
// "{counter/n}" is the counter divided by n, "{counter?piece}" the piece while the
// counter is above 0 and nothing otherwise. A piece that begins with a comma loses it
// right after "[" or "{": pieces that may or may not be there make a JSON list. Unknown
// holes stay as they are.
QString fill(const QString& text, const Values& values, const QHash<QString, QString>& pieces, const Match& match);

} // namespace scriptvalues
