#pragma once

#include <QColor>
#include <QFont>

// The look of a preformatted document: six colours for the game's dark sheets or for a
// reading's parchment, and the faces its blocks are set in. Each palette is built once.
struct PreformattedPalette {
    QColor text;          // body text
    QColor secondary;     // keys, descriptions, inactive icons
    QColor heading;       // headings
    QColor accent;        // commands, list numbers, active icons
    QColor rowBackground; // fill of rows and of the sign card
    QColor border;        // outline of the sign card

    static const PreformattedPalette& game();
    static const PreformattedPalette& parchment();

    friend bool operator==(const PreformattedPalette&, const PreformattedPalette&) = default;
};

// Faces of the blocks, in pixel sizes.
namespace preformattedfonts {
QFont heading();    // 17 bold serif
QFont signLine();   // 15 medium serif
QFont paragraph();  // 15 regular
QFont command();    // 14 semibold monospaced
QFont detail();     // 14 regular: keys and descriptions
QFont value();      // 14 semibold
QFont listNumber(); // 14 semibold monospaced
QFont monospace();  // 12 monospaced
} // namespace preformattedfonts
