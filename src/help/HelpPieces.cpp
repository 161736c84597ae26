/*
 * Breaks the text segments of a paragraph into word pieces and passes link segments through as
 * single pieces. Leading punctuation of a text segment joins the piece before it. Words are split
 * only on plain spaces.
 */
#include "help/HelpPieces.h"

#include <QTextBoundaryFinder>

namespace {

// Closing punctuation, brackets, closing quotation marks and the ellipsis are the marks that hold
// onto the piece before them.
constexpr QStringView kAttachSet = u",.;:!?)]}\u201D\u2019\u2026";

// The length of the leading run of attaching graphemes.
qsizetype attachingPrefixLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The walk goes grapheme by grapheme and stops at the first grapheme that does not attach. It
    // also stops when no further boundary is found, for example at the end of the text. For ",
    // then" the result is 1.
    for (qsizetype end = finder.toNextBoundary(); end > start; end = finder.toNextBoundary()) {
        if (!HelpPieces::isAttaching(QStringView(text).mid(start, end - start)))
            break;
        start = end;
    }
    return start;
}

void attach(HelpPiece& last, const QString& run)
{
    // Punctuation after a word joins the word's own text, and punctuation after a link goes into
    // its trailing text.
    if (auto* word = std::get_if<HelpWord>(&last.kind))
        word->word += run;
    else
        last.trailing += run;
}

void appendText(QList<HelpPiece>& pieces, QString text)
{
    // Text that starts a paragraph has nothing before it to attach to, so its punctuation becomes
    // a word of its own.
    if (!pieces.isEmpty()) {
        const qsizetype run = attachingPrefixLength(text);
        if (run > 0) {
            attach(pieces.last(), text.left(run));
            text.remove(0, run);
        }
    }
    // Only the plain space separates words; tabs and line breaks belong to a word.
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts))
        pieces.append(HelpPiece {HelpWord {part}, {}});
}

} // namespace

bool HelpPieces::isAttaching(QStringView grapheme)
{
    // Only a single UTF-16 unit counts, so a mark followed by a combining character forms a longer
    // grapheme and does not attach.
    return grapheme.size() == 1 && kAttachSet.contains(grapheme.front());
}

QList<HelpPiece> HelpPieces::build(const HelpSegments& segments)
{
    QList<HelpPiece> pieces;
    for (const HelpSegment& segment : segments) {
        std::visit(
            [&pieces](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, HelpText>)
                    appendText(pieces, value.text);
                else
                    pieces.append(HelpPiece {value, {}});
            },
            segment);
    }
    return pieces;
}

QString HelpPieces::symbolName(HelpUIIntent intent)
{
    switch (intent) {
    case HelpUIIntent::character:
    case HelpUIIntent::score: return QStringLiteral("person.fill");
    case HelpUIIntent::inventory: return QStringLiteral("bag.fill");
    case HelpUIIntent::equipment: return QStringLiteral("shield.lefthalf.filled");
    case HelpUIIntent::skills: return QStringLiteral("sparkles");
    case HelpUIIntent::quests:
    case HelpUIIntent::daily: return QStringLiteral("scroll.fill");
    case HelpUIIntent::map: return QStringLiteral("map.fill");
    case HelpUIIntent::friends: return QStringLiteral("person.2.fill");
    case HelpUIIntent::guild: return QStringLiteral("flag.fill");
    case HelpUIIntent::mail: return QStringLiteral("envelope.fill");
    case HelpUIIntent::group: return QStringLiteral("person.3.fill");
    case HelpUIIntent::blocked: return QStringLiteral("person.slash");
    }
    // This is reached only for a value outside the enum's cases, and it falls back to the
    // character symbol.
    return QStringLiteral("person.fill");
}
