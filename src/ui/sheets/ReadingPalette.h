#pragma once

#include <QColor>
#include <QFont>

// The look of the reading sheet: a parchment card under a dark header, its inks, and
// the serif and monospaced faces it writes in (pixel sizes). The three inks are those
// of the preformatted view's parchment palette, so blocks and prose match.
namespace readingpalette {

const QColor& parchmentTop();
const QColor& parchmentBottom();
const QColor& ink();
const QColor& inkSoft();
const QColor& commandInk();
// The title in the header.
const QColor& cream();

QFont serif(int pixelSize, QFont::Weight weight = QFont::Normal);
// The page of lines.
QFont pageFont();
// "YOU OPEN": small capitals spaced apart.
QFont overlineFont();

} // namespace readingpalette
