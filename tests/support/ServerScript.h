#pragma once

#include <QString>

#include <optional>

class ScriptedServer;

// Reads a script file for the scripted server and gives it to a server. One instruction
// per line; "#" at the start makes a comment line, blank lines are skipped:
//   greet <text>     sent to every new connection right after the handshake
//   answer <line>    the reply lines that follow answer a received line equal to <line>;
//                    a <line> ending in "*" answers every line beginning with the text
//                    before it, and "{*}" in its replies stands for the rest (escaped);
//                    "{now}" in any reply stands for the time in seconds since 1970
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
namespace serverscript {

// The error ("file:line: what"), or nothing when the whole script was applied. A script
// with an error applies nothing.
std::optional<QString> apply(const QString& path, ScriptedServer& server);

} // namespace serverscript
