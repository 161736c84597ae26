#pragma once

#include "data/GraphemeBreaks.h"

#include <QtGlobal>

#include <optional>
#include <vector>

// Where a "dilbegin" block that starts at a given position closes, for every position
// at once. The tokenizer scans a block by walking forward; a text full of blocks that
// never close would make each walk run to the end of the text. This index answers the
// same question in one pass: each unit of the block scanner (a quoted run, a word, one
// character) changes the depth by -1, 0 or +1, so the closing point of a scan from
// one unit follows from the closing point of the next.
class ScriptBlockIndex final {
public:
    explicit ScriptBlockIndex(const GraphemeBreaks& text);

    // The position right after the "dilend" (and its "^") that closes a block whose
    // contents start at `start`; nothing when the text ends first.
    std::optional<qsizetype> closingEnd(qsizetype start) const;

private:
    // Character boundaries of the text, the end included; units are indexed by them.
    std::vector<qsizetype> m_boundaries;
    // For each boundary: the boundary where the block scan from it closes, or -1.
    std::vector<qsizetype> m_close;
};
