#pragma once

#include <QString>

// Reduces ordinary server output (div, span, a, br, pre and u tags with escaped
// text) to the client's text form before parsing: a line of a known class begins
// with "[class]", colour spans become "{colour}" … "{/}", command anchors become
// "{cmd:…}label{/cmd}", line-break tags become "\n", other tags go and the text
// references (space, quotes) are decoded; "&lt;", "&gt;" and "&amp;" stay escaped
// for the readers that strip tags and decode after. Messages that already carry the
// mark-up the parser reads pass unchanged. All searches are exact and case-sensitive;
// no state.

// True when the text carries structured mark-up (room title, prompt or echo class,
// password marker, paged block, data frame, login greeting): it is parsed as it is.
bool isStructuredServerMarkup(const QString& text);

// Elements of the 21 known line classes become "[class]" + their inner text.
QString convertClassMarkup(const QString& text);

// Colour spans and divs become "{colour}" + inner text + "{/}"; colours nest.
QString convertColorMarkup(const QString& text);

// Line breaks, command links, the remaining tags and the text references.
QString flattenServerMarkup(const QString& text);

// What the connection does with every received text: unchanged when structured,
// else the class, colour and flattening passes in that order.
QString normalizeServerMessage(const QString& text);
