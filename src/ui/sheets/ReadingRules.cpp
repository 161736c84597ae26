/*
 * Decides how the reading sheet shows a text and which lines carry commands. content picks a
 * loading, error, blank, native or page view. Native is chosen only when some pre piece is of a
 * structured kind and no pre piece has a verbatim line that mentions a chapter. lineCommand tries
 * a "> prompt" first and then a chapter mention.
 */
#include "ui/sheets/ReadingRules.h"

#include "core/Text.h"
#include "ui/sheets/PreformattedParser.h"

#include <QRegularExpression>

namespace readingrules {

namespace {

// White space and word edges as the server's texts mean them: Unicode-wide.
QRegularExpression unicodePattern(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

constexpr int kTabWidth = 8;

} // namespace

Content content(const SessionPhase& phase)
{
    switch (phase.kind) {
    case SessionPhase::Kind::loading:
        return {CardView::loading, {}, {}};
    case SessionPhase::Kind::error:
        return {CardView::error, {}, {}};
    case SessionPhase::Kind::content:
        break;
    }
    Content result;
    result.plainText = PreformattedParser::stripInlineMarkup(phase.html);
    // Text that is empty once markup is stripped and trimmed gets the blank view before any
    // splitting.
    if (text::trimmed(result.plainText).isEmpty()) {
        result.view = CardView::blank;
        return result;
    }
    QList<PreformattedContent::Piece> pieces = PreformattedContent::split(phase.html);
    if (prefersNativeLayout(pieces)) {
        result.view = CardView::native;
        result.pieces = std::move(pieces);
    } else {
        result.view = CardView::page;
    }
    return result;
}

const QHash<QString, int>& chapterNumberWords()
{
    static const QHash<QString, int> s_words {
        {QStringLiteral("one"), 1},   {QStringLiteral("two"), 2},   {QStringLiteral("three"), 3},
        {QStringLiteral("four"), 4},  {QStringLiteral("five"), 5},  {QStringLiteral("six"), 6},
        {QStringLiteral("seven"), 7}, {QStringLiteral("eight"), 8}, {QStringLiteral("nine"), 9},
        {QStringLiteral("ten"), 10},
    };
    return s_words;
}

bool isNativeKind(PreformattedDocument::Kind kind)
{
    using Kind = PreformattedDocument::Kind;
    return kind == Kind::sign || kind == Kind::usage || kind == Kind::keyValue || kind == Kind::list;
}

bool prefersNativeLayout(const QList<PreformattedContent::Piece>& pieces)
{
    bool structured = false;
    // A chapter line in any pre piece rules out native layout at once, even if an earlier piece
    // was structured.
    for (const PreformattedContent::Piece& piece : pieces) {
        if (piece.kind != PreformattedContent::Piece::Kind::pre)
            continue;
        // A contents list reads best as a page whose chapter lines can be tapped.
        for (const QString& line : piece.pre.verbatimLines) {
            if (chapterCommand(line))
                return false;
        }
        if (isNativeKind(piece.pre.kind))
            structured = true;
    }
    return structured;
}

std::optional<QString> chapterCommand(const QString& line)
{
    static const QRegularExpression mention =
        unicodePattern(QStringLiteral("chapter\\s+([0-9]+|one|two|three|four|five|six|seven|eight|nine|ten)\\b"));
    // The match runs on the lower-cased line, so "Chapter Three" qualifies, and \b keeps "chapter
    // tenth" from being read as chapter 10.
    const QRegularExpressionMatch match = mention.match(text::lowercased(line));
    if (!match.hasMatch())
        return std::nullopt;
    // captured(0) is the whole match. For "chapter  7", removing "chapter" and trimming leaves
    // "7", which gives "read chapter 7"; "three" is not a number, so it is looked up in the word
    // table and gives "read chapter 3".
    QString rest = match.captured(0);
    rest.remove(QStringLiteral("chapter"));
    rest = text::trimmedSpacesAndTabs(rest);
    if (rest.isEmpty())
        return std::nullopt;
    std::optional<qint64> number = text::parseInteger(rest);
    if (!number) {
        const auto word = chapterNumberWords().constFind(rest);
        if (word == chapterNumberWords().constEnd())
            return std::nullopt;
        number = *word;
    }
    return QStringLiteral("read chapter ") + QString::number(*number);
}

std::optional<QString> promptCommand(const QString& line)
{
    static const QRegularExpression prompt = unicodePattern(QStringLiteral("^\\s*>\\s*"));
    static const QRegularExpression remark = unicodePattern(QStringLiteral("\\s+\\("));
    static const QRegularExpression gap = unicodePattern(QStringLiteral("\\s{2,}"));
    const QRegularExpressionMatch match = prompt.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    // Takes the text after the prompt. A parenthesised remark after white space is cut first;
    // failing that, a run of two or more spaces ends the command. For example, "> look at map
    // (free)" gives "look at map".
    QString offered = line.sliced(match.capturedEnd(0));
    qsizetype cut = offered.indexOf(remark);
    if (cut < 0)
        cut = offered.indexOf(gap);
    if (cut >= 0)
        offered.truncate(cut);
    offered = text::trimmedSpacesAndTabs(offered);
    if (offered.isEmpty())
        return std::nullopt;
    return offered;
}

std::optional<QString> lineCommand(const QString& line)
{
    // A line that opens with > but offers nothing still gets the chapter test.
    static const QRegularExpression promptStart = unicodePattern(QStringLiteral("^\\s*>"));
    if (promptStart.match(line).hasMatch()) {
        if (std::optional<QString> command = promptCommand(line))
            return command;
    }
    return chapterCommand(line);
}

QStringList pageLines(const QString& plainText)
{
    QStringList lines = plainText.split(u'\n');
    // Tabs are expanded with a tab width of 8, so that columns in the monospaced page stay
    // aligned.
    for (QString& line : lines)
        line = PreformattedParser::expandTabs(line, kTabWidth);
    return lines;
}

bool keepsSheetOpen(const QString& command)
{
    const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
    // Only a command whose first word is "read", in any case, keeps the sheet open; an empty or
    // blank command does not.
    return !words.isEmpty() && text::lowercased(words.first()) == u"read";
}

} // namespace readingrules
