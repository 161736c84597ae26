#pragma once

#include <QString>

// Text rules of the sign-in flow: what of a server message is logged, shown as a
// notice or gathered as help, and how the password call is cut out. All pure.
namespace signin {

// The first `count` user-perceived characters.
QString leftCharacters(const QString& text, int count);
// The first 200 characters with every line feed written as "\n", for log lines.
QString logSnippet(const QString& text);
// Scripts and tags removed, then white space and line breaks trimmed.
QString visibleText(const QString& raw);
// Line-break tags as line feeds, tags removed, "&nbsp;" as a space, trimmed.
QString helpText(const QString& raw);
// Whether the text, with line-break tags as line feeds and tags removed, has a line
// such as "a) Something" or "3) Something".
bool looksLikeServerMenu(const QString& raw);
// The text without the script elements that carry the password call.
QString withoutPasswordCall(const QString& raw);

// What the sign-in keeps of the server menu's text and of the help text: the newest
// 64 KiB each.
inline constexpr qsizetype kMaxGatheredBytes = 64 * 1024;
// More server text for the server menu: it starts on a line of its own, and only the
// newest kMaxGatheredBytes stay.
QString appendedServerText(const QString& gathered, const QString& raw);
// More help text (each piece already ends its line); only the newest kMaxGatheredBytes
// stay.
QString appendedHelpText(const QString& gathered, const QString& help);
// The newest `maxBytes` of the text, starting after the first line break inside what
// is kept (or after a tag cut in two) so that no half line or half tag leads.
QString newestLines(const QString& text, qsizetype maxBytes);

// A typed answer as one line: every line break (LF, VT, FF, CR, NEL, LS, PS) becomes a
// space, so a pasted break never reaches the server as a second line.
QString oneLine(const QString& typed);

} // namespace signin
