/*
 * Turns the body of one pre element into a PreformattedDocument. parse strips inline mark-up,
 * splits the text into lines, expands tabs and trims line ends, then hands over to parseLines.
 * parseLines drops blank edge lines, classifies each line, counts the kinds and either keeps the
 * whole block verbatim or picks a document kind. It then runs a single BlockBuilder pass that
 * turns the lines into headings, sign lines, rows and paragraphs. Paragraph text collects in a
 * pending list until a break or a non-prose line flushes it.
 */
#include "ui/sheets/PreformattedParser.h"

#include "core/Text.h"
#include "ui/sheets/PreformattedText.h"

#include <algorithm>
#include <cmath>

namespace PreformattedParser {

namespace {

using namespace pretext;
using Block = PreformattedDocument::Block;
using Kind = PreformattedDocument::Kind;

} // namespace

QString stripInlineMarkup(const QString& text)
{
    // Matches colour codes such as "{cred}"; "{cmd:...}" link openers contain a colon, so this
    // pattern does not match them and they get their own pattern.
    static const QRegularExpression colourCode(QStringLiteral("\\{c[a-z]*\\}"));
    static const QRegularExpression linkOpener(QStringLiteral("\\{cmd:[^}]*\\}"));
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString out = text;
    out.remove(colourCode);
    out.remove(QStringLiteral("{/}"));
    out.remove(linkOpener);
    out.remove(QStringLiteral("{/cmd}"));
    // Line-break tags become newlines before the general tag removal below, which would otherwise
    // delete them and merge lines.
    out.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    out.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    out.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    out.remove(tag);
    // Entities are decoded only after the tags have gone, so an escaped "&lt;b&gt;" survives as
    // the literal text "<b>".
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // &amp; comes last so that "&amp;lt;" becomes "&lt;" and is not decoded a second time into
    // "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    qsizetype start = 0;
    qsizetype end = out.size();
    // Only newlines are trimmed here; spaces at the ends are kept because leading spaces feed the
    // indent of the first line.
    while (start < end && out[start] == u'\n')
        ++start;
    while (end > start && out[end - 1] == u'\n')
        --end;
    return out.sliced(start, end - start);
}

PreformattedDocument parse(const QString& body)
{
    // Tabs are expanded with the default width of 8 before trailing spaces are trimmed, so a tab
    // at the end of a line also disappears.
    QStringList lines = stripInlineMarkup(body).split(u'\n');
    for (QString& line : lines)
        line = trimTrailing(expandTabs(line));
    return parseLines(lines);
}

void flushParagraph(QStringList& pending, QList<Block>& blocks)
{
    static const QRegularExpression spaces = pattern(QStringLiteral("\\s{2,}"));
    if (pending.isEmpty())
        return;
    // Lines are joined with one space and any run of two or more blanks becomes one: ["The gate",
    // "  opens"] gives "The gate opens".
    blocks.append(Block::paragraph(pending.join(u' ').replace(spaces, QStringLiteral(" "))));
    pending.clear();
}

namespace {

// Tallies of classified lines that decide between verbatim and the document kinds.
struct LineCounts {
    int commands = 0;
    int listItems = 0;
    int prose = 0;
    int strongPairs = 0;
    int decorations = 0;
    // content excludes blank and decoration lines; nonBlank excludes only blank lines.
    int content = 0;
    int nonBlank = 0;
    int columnar = 0;
    int art = 0;
    int weakRuns = 0;
};

LineCounts countLines(const QList<LineClass>& classes)
{
    using LineKind = LineClass::Kind;
    LineCounts counts;
    int weakRun = 0;
    for (const LineClass& line : classes) {
        switch (line.kind) {
        case LineKind::command:
            ++counts.commands;
            break;
        case LineKind::keyValue:
            counts.strongPairs += line.strong ? 1 : 0;
            break;
        case LineKind::listItem:
            ++counts.listItems;
            break;
        case LineKind::prose:
            ++counts.prose;
            counts.columnar += line.columnar ? 1 : 0;
            counts.art += isArtLine(line.text) ? 1 : 0;
            break;
        case LineKind::decoration:
            ++counts.decorations;
            break;
        case LineKind::blank:
            break;
        }
        if (line.kind != LineKind::blank && line.kind != LineKind::decoration)
            ++counts.content;
        if (line.kind != LineKind::blank)
            ++counts.nonBlank;
        // Two or more weak pairs in a row (blank lines between them allowed) count once.
        if (line.kind == LineKind::keyValue && !line.strong) {
            // Only the second weak pair of a run counts. The kinds weak, blank, weak, weak, prose,
            // weak, weak give two runs, because the prose line resets the run and blank lines do
            // not.
            if (++weakRun == 2)
                ++counts.weakRuns;
        } else if (line.kind != LineKind::blank) {
            weakRun = 0;
        }
    }
    return counts;
}

bool isVerbatim(const LineCounts& counts, qsizetype total)
{
    constexpr int kMinNonBlank = 4;
    constexpr int kMinContent = 2;
    constexpr qsizetype kMinArtLines = 8;
    // The first test catches decoration-heavy blocks: at least four non-blank lines but fewer than
    // two content lines.
    if (counts.nonBlank >= kMinNonBlank && counts.content < kMinContent)
        return true;
    // The art test applies to blocks of at least 8 lines, and needs a quarter of the non-blank
    // lines, but never fewer than 3: 20 non-blank lines need 5 art lines, while 8 need 3.
    const int artNeeded = std::max(static_cast<int>(std::floor(counts.nonBlank * 0.25)), 3);
    if (total >= kMinArtLines && counts.art >= artNeeded)
        return true;
    // The columnar test needs 30% of the prose lines, but at least 2: 10 prose lines need 3
    // columnar lines, while 4 need 2. A block with no prose still needs 2.
    const int columnsNeeded = std::max(static_cast<int>(std::floor(std::max(counts.prose, 1) * 0.3)), 2);
    return counts.columnar >= columnsNeeded;
}

Kind kindOf(const LineCounts& counts, int headingLines)
{
    // The order sets the priority: any bracket heading or two decorations make a sign, ahead of
    // usage, pairs and lists.
    if (headingLines >= 1 || counts.decorations >= 2)
        return Kind::sign;
    // Commands must be at least a third as many as the prose lines: 2 commands with 6 prose lines
    // make usage, with 7 they do not.
    if (counts.commands >= 2 && 3 * counts.commands >= counts.prose)
        return Kind::usage;
    // A single run of weak pairs is worth two strong pairs, so one run or two strong pairs make a
    // key/value document.
    if (counts.strongPairs + (counts.weakRuns > 0 ? 2 : 0) >= 2)
        return Kind::keyValue;
    if (counts.listItems >= 2)
        return Kind::list;
    return Kind::prose;
}

bool isBlankLine(const QString& line)
{
    return text::trimmedWhitespace(line).isEmpty();
}

} // namespace

PreformattedDocument parseLines(const QStringList& lines)
{
    qsizetype first = 0;
    qsizetype end = lines.size();
    // Blank edge lines are dropped in both directions; a body that is all blank returns a default
    // document of kind prose with no blocks and no lines.
    while (first < end && isBlankLine(lines[first]))
        ++first;
    while (end > first && isBlankLine(lines[end - 1]))
        --end;
    const QStringList kept = lines.mid(first, end - first);
    if (kept.isEmpty())
        return {};

    QList<LineClass> classes;
    QList<bool> headingFlags;
    classes.reserve(kept.size());
    headingFlags.reserve(kept.size());
    for (const QString& line : kept) {
        classes.append(classify(line));
        // Headings are flagged from the raw line because the LineClass from classify keeps no
        // record that its line was unwrapped.
        headingFlags.append(unwrapHeading(line).has_value());
    }
    const int headingLines = static_cast<int>(std::count(headingFlags.begin(), headingFlags.end(), true));
    const LineCounts counts = countLines(classes);

    PreformattedDocument document;
    // Set before the kind is chosen, so every non-empty document carries the trimmed lines
    // whatever its kind.
    document.verbatimLines = kept;
    if (isVerbatim(counts, kept.size())) {
        document.kind = Kind::verbatim;
        document.blocks = {Block::monospace(kept)};
        return document;
    }
    document.kind = kindOf(counts, headingLines);
    qsizetype firstMarkIndex = kept.size();
    // Finds the first decoration or bracket heading line; in a sign document, prose lines after it
    // are handled differently by isHeading.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (classes[i].kind == LineClass::Kind::decoration || headingFlags[i]) {
            firstMarkIndex = i;
            break;
        }
    }
    document.blocks = buildBlocks(classes, document.kind, counts.weakRuns > 0, firstMarkIndex, headingFlags);
    return document;
}

namespace {

// The state of one pass over the lines.
class BlockBuilder final {
public:
    BlockBuilder(const QList<LineClass>& classes, Kind kind, qsizetype firstMarkIndex, const QList<bool>& headingFlags)
        : m_classes(classes)
        , m_kind(kind)
        , m_firstMarkIndex(firstMarkIndex)
        , m_headingFlags(headingFlags)
    {
    }

    void prose(qsizetype i)
    {
        const QString& t = m_classes[i].text;
        const CharacterCounts counts = countCharacters(t);
        constexpr int kLongLine = 45;
        // A line with 45 or more characters, an ellipsis, or at most two letters is never a
        // heading; it still goes on to the sign-line and paragraph checks.
        const bool plainLine = counts.characters >= kLongLine || t.contains(QStringLiteral("..."))
            || t.contains(QStringLiteral(". . .")) || counts.letters <= 2;
        if (!plainLine && isHeading(i)) {
            flush();
            m_blocks.append(Block::heading(t));
            m_headingEmitted = true;
            return;
        }
        constexpr int kMaxSignLineCharacters = 44;
        constexpr qsizetype kMaxSignLineWords = 8;
        // Only bracketed lines of a sign document with at most 44 characters and 8 words become
        // sign lines; QList::value gives false for an index out of range.
        if (m_kind == Kind::sign && m_headingFlags.value(i) && counts.characters <= kMaxSignLineCharacters
            && wordCount(t) <= kMaxSignLineWords) {
            flush();
            m_blocks.append(Block::signLine(t));
            return;
        }
        // A line that does not continue the pending text flushes it, so the line starts a new
        // paragraph.
        if (!continuesParagraph(t))
            flush();
        joinPending(t);
    }

    void joinPending(const QString& text)
    {
        m_pending.append(text);
        m_lastLine = text;
        // Recording the last line lets continuesParagraph judge the next line against it; flush
        // clears it again.
        m_hasLastLine = true;
    }

    void flush()
    {
        flushParagraph(m_pending, m_blocks);
        m_lastLine.clear();
        m_hasLastLine = false;
    }

    QList<Block>& blocks() { return m_blocks; }

private:
    bool isBreak(qsizetype i) const
    {
        const LineClass::Kind kind = m_classes[i].kind;
        return kind == LineClass::Kind::blank || kind == LineClass::Kind::decoration;
    }

    bool isHeading(qsizetype i) const
    {
        constexpr int kHeadingIndent = 6;
        // After the first mark of a sign document, the first prose line that reaches this check
        // becomes a heading and every later one is refused, whatever its indent or case.
        if (m_kind == Kind::sign && m_firstMarkIndex < i)
            return !m_headingEmitted;
        const LineClass& line = m_classes[i];
        if (line.indent < kHeadingIndent && !isAllUppercase(line.text))
            return false;
        const qsizetype last = m_classes.size() - 1;
        // A heading needs an indent of at least 6 or all upper-case text, and must stand at an end
        // of the block or beside a blank or decoration line: "WELCOME" between blank lines
        // qualifies.
        return i == 0 || isBreak(i - 1) || i == last || isBreak(i + 1);
    }

    bool continuesParagraph(const QString& t) const
    {
        constexpr int kWrappedLine = 44;
        if (!m_hasLastLine)
            return true;
        // A line continues the pending text when the previous line was longer than 44 characters
        // (read as wrapped), ended in "," or ";", or when the new line starts in lower case. After
        // the short "The hall is quiet." the line "Doors lead north." starts a new paragraph.
        return characterCount(m_lastLine) > kWrappedLine || m_lastLine.endsWith(u',') || m_lastLine.endsWith(u';')
            || startsLowerCase(t);
    }

    const QList<LineClass>& m_classes;
    Kind m_kind;
    qsizetype m_firstMarkIndex;
    const QList<bool>& m_headingFlags;
    QList<Block> m_blocks;
    QStringList m_pending;
    QString m_lastLine;
    bool m_hasLastLine = false;
    bool m_headingEmitted = false;
};

} // namespace

QList<Block> buildBlocks(const QList<LineClass>& classes, Kind kind, bool hasWeakRun, qsizetype firstMarkIndex,
                         const QList<bool>& headingFlags)
{
    BlockBuilder builder(classes, kind, firstMarkIndex, headingFlags);
    for (qsizetype i = 0; i < classes.size(); ++i) {
        const LineClass& line = classes[i];
        switch (line.kind) {
        case LineClass::Kind::command:
            builder.flush();
            builder.blocks().append(Block::commandRow(line.command, line.description));
            break;
        case LineClass::Kind::listItem:
            builder.flush();
            builder.blocks().append(Block::listItem(line.index, line.text));
            break;
        case LineClass::Kind::blank:
        case LineClass::Kind::decoration:
            builder.flush();
            break;
        case LineClass::Kind::keyValue:
            // Without any run of weak pairs, a lone weak pair is read as prose and joined into the
            // pending paragraph as "key: value".
            if (line.strong || hasWeakRun) {
                builder.flush();
                builder.blocks().append(Block::keyValue(line.key, line.value));
            } else {
                builder.joinPending(line.key + QStringLiteral(": ") + line.value);
            }
            break;
        case LineClass::Kind::prose:
            builder.prose(i);
            break;
        }
    }
    // The last flush emits the paragraph still pending when the lines run out.
    builder.flush();
    return std::move(builder.blocks());
}

} // namespace PreformattedParser
