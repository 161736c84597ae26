#pragma once

#include <QString>
#include <QStringView>

// Text functions on the server's light mark-up, shared by the parser, the command
// links, the world model and the sign-in flow. All pure.

// Decodes "&nbsp;" (to a plain space), "&#39;", "&quot;", "&lt;", "&gt;" and, last,
// "&amp;". Nothing else; a doubly encoded reference is decoded once.
QString decodeHTMLEntities(const QString& text);

// Turns <br>, <br/> and <br /> into line ends (when convertLineBreaks), removes every
// tag ("<" to the next ">", at least one character between) and then decodes the
// references (when decodeReferences). Matching is case-sensitive.
QString stripHTMLTags(const QString& text, bool convertLineBreaks = true, bool decodeReferences = true);

// The content of quoted section number `index` (from 0), single or double quotes; an
// unclosed quote is an ordinary character. Empty when there is no such section.
QString quotedArgument(QStringView text, qsizetype index);
