#pragma once

#include <QString>

#include <optional>

class ScriptedServer;

// Reads a script file for the scripted server and gives it to a server. One instruction
// per line; "#" at the start makes a comment line, blank lines are skipped:
//   greet <text>     sent to every new connection right after the handshake
//   answer <line>    the reply lines that follow answer a received line equal to <line>
//                    (letter case aside); a "*" in <line> stands for any text (once),
//                    and "{*}" in its replies for that text (escaped); a word "#" for a
//                    whole number, "{#}" in its replies; "{now}" in any reply stands
//                    for the time in seconds since 1970
//   turn             the reply lines that follow answer the next line a connection
//                    sends, whatever it says (turns are used in order, one per line,
//                    before any answer; empty frames take no turn)
//   otherwise        the reply lines that follow answer any line nothing else takes
//   reply <text>     one reply of the answer, turn or catch-all above it
//   pause <ms>       the replies after it go out that many milliseconds later (1..60000)
//   again            the replies that follow answer the next use of the answer above on
//                    the same connection, in place of those before; the last round
//                    answers every use after it (a purse that empties, a fight won once)
//   place <name>     the answers that follow hold only while a connection is in that
//                    place, and win there over answers that hold anywhere; "place"
//                    alone: anywhere again
//   go <name>        after the answer or turn above, the connection is in that place
//   keep <word>      after a turn: what the connection said is kept; "{word}" in later
//                    replies stands for it (escaped): the name it signed in with
//   count <name> <n> every connection starts with a counter of that name at n; "{name}"
//                    in replies stands for its value, "{name/k}" for the value divided
//                    by k, and "{name?piece}" for the piece while the value is above 0
//   need <name> <a>  the answer above holds only while the counter is at least a; when
//                    it does not, the next answer for the line takes it
//   change <name> +<a> or -<a>: each use of the answer above adds a to the counter (or
//                    takes it away) before its replies are filled in
//                    (an amount a is a number n, "#" for the line's number, "n#" for n
//                    times it, or the name of a counter for its value)
//   text <name> <t>  a piece of text; "{name}" in replies stands for it, holes filled
//   world <word>     each character's world lasts as long as the server: a connection
//                    that keeps <word> takes up the counters, answer rounds and words
//                    of the earlier ones that kept the same text (ignoring case), the
//                    text as first spelt among them; "{began}" in
//                    replies is the time that world began
namespace serverscript {

// The error ("file:line: what"), or nothing when the whole script was applied. A script
// with an error applies nothing.
std::optional<QString> apply(const QString& path, ScriptedServer& server);

} // namespace serverscript
