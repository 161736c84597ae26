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

} // namespace signin
