#pragma once

#include "help/HelpContent.h"

#include <QList>
#include <QString>

#include <variant>

// One word of running text.
struct HelpWord {
    QString word;
    bool operator==(const HelpWord&) const = default;
};

// One item of a paragraph's flow: a word or a link, with the punctuation that follows a
// link drawn right after it.
struct HelpPiece {
    using Kind = std::variant<HelpWord, HelpChip, HelpPanelLink, HelpArticleLink, HelpComposerLink>;
    Kind kind;
    // Punctuation drawn after a link without a gap; words carry theirs in the word.
    QString trailing;
    bool operator==(const HelpPiece&) const = default;
};

// Turns the segments of a paragraph or list item into pieces, one per word or link, so
// that a flow can wrap them like running text. Punctuation that opens a text segment
// after another piece sticks to that piece, so a link never starts a line with ",".
class HelpPieces final {
public:
    HelpPieces() = delete;

    static QList<HelpPiece> build(const HelpSegments& segments);

    // The characters that attach to the piece before them.
    static bool isAttaching(QStringView grapheme);
    // The symbol drawn on a panel link.
    static QString symbolName(HelpUIIntent intent);
};
