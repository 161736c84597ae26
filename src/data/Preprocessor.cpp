/*
 * Turns zone-file text into preprocessed text in two layers. Helpers split the text into logical
 * lines, joined either by trailing backslashes or by quotes left open at a line end, and trim
 * them. Preprocessor then walks those lines with a stack of conditional states. process computes
 * the logical lines, their trimmed views and the #if/#endif balance once, then decides for each
 * line whether it is a directive to consume, an excluded line or text to copy. Character tests go
 * through GraphemeBreaks, so a quote, backslash or slash carrying a combining mark is not taken as
 * syntax. Macros live in m_userMacros and are not cleared between process calls.
 */
#include "data/Preprocessor.h"

#include "data/GraphemeBreaks.h"

#include "core/Text.h"

#include <vector>

namespace {

// A prefix test that respects character boundaries, as "#if" must not match a line
// whose "f" carries a combining mark.
bool hasPrefix(QStringView text, QLatin1String prefix)
{
    // The code treats any unit below U+0300 as starting a new character. So when the text ends at
    // the prefix, or the next unit is below that, no grapheme analysis is built.
    if (!text.startsWith(prefix))
        return false;
    if (text.size() == prefix.size() || text[prefix.size()].unicode() < 0x300)
        return true;
    // Otherwise breaks are built for the whole text, and the test asks whether a character starts
    // right after the prefix.
    return GraphemeBreaks(text.toString()).isBoundary(prefix.size());
}

// Spaces (any space separator) and tabs off both ends, as the trimming of the core does.
QStringView trimmedView(QStringView s)
{
    // Walks inward from both ends by code point, pairing surrogates, so whitespace outside the
    // basic plane is recognized; an unpaired surrogate is tested as its own unit. The result is a
    // view into s and lives only as long as s.
    auto isBlank = [](char32_t c) { return text::isWhitespace(c); };
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end) {
        const bool pair = s[begin].isHighSurrogate() && begin + 1 < end && s[begin + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(s[begin], s[begin + 1]) : s[begin].unicode();
        if (!isBlank(c))
            break;
        begin += pair ? 2 : 1;
    }
    while (end > begin) {
        // end - 2 >= begin keeps a pair from reaching into the part already trimmed from the
        // front.
        const bool pair = s[end - 1].isLowSurrogate() && end - 2 >= begin && s[end - 2].isHighSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(s[end - 2], s[end - 1]) : s[end - 1].unicode();
        if (!isBlank(c))
            break;
        end -= pair ? 2 : 1;
    }
    return s.mid(begin, end - begin);
}

bool isDirective(QStringView trimmed)
{
    // Only a '#' as the first non-blank character marks a directive; callers then test the rest by
    // prefix.
    return !trimmed.isEmpty() && trimmed[0] == u'#';
}

// One logical line: a range of the text, unless a backslash joined lines, which
// changes the text and so needs a copy.
struct LogicalLine {
    // Offsets into the text from the start of the first physical line to the end of the last,
    // without its final line feed.
    qsizetype begin = 0;
    qsizetype end = 0;
    // Counts only line feeds kept because a quote was open, never those removed by a backslash
    // join; process emits this many for a consumed line so later line numbers stay in place.
    qsizetype lineFeeds = 0;
    bool isJoined = false;
    // Filled only when isJoined: the parts without their trailing backslashes.
    QString joined;

    QStringView view(const QString& text) const
    {
        return isJoined ? QStringView(joined) : QStringView(text).mid(begin, end - begin);
    }
};

// A line feed that is a character of its own (not the end of a CR LF pair).
bool isLineFeed(const QString& text, qsizetype at)
{
    return text[at] == u'\n' && (at == 0 || text[at - 1] != u'\r');
}

// Splits the text at lone line feeds into physical ranges, then merges ranges into logical lines.
// Example: the physical lines "a\", "b", "c" give the logical lines "a b" and "c". The lines "\"x"
// and "y\"" give one logical line spanning both, with lineFeeds 1 and no copy.
std::vector<LogicalLine> logicalLines(const QString& text)
{
    const GraphemeBreaks breaks(text);
    struct Range {
        qsizetype begin;
        qsizetype end;
    };
    std::vector<Range> physical;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineFeed(text, i)) {
            physical.push_back({ begin, i });
            begin = i + 1;
        }
    }
    // The last range always runs to the end, so a text ending in a line feed yields a final empty
    // line, and an empty text yields one empty line.
    physical.push_back({ begin, text.size() });

    std::vector<LogicalLine> lines;
    size_t next = 0;
    while (next < physical.size()) {
        LogicalLine line;
        line.begin = physical[next].begin;
        bool oddQuotes = false;
        bool previousEndedWithBackslash = false;
        bool first = true;
        for (;;) {
            const Range range = physical[next++];
            // A backslash counts only as the last code unit of the range and only when a character
            // starts there.
            const bool endsWithBackslash = range.end > range.begin && text[range.end - 1] == u'\\'
                && breaks.isBoundary(range.end - 1);
            const qsizetype end = endsWithBackslash ? range.end - 1 : range.end;
            // A part joined after a backslash adds no line feed, since that line feed is removed.
            if (!first && !previousEndedWithBackslash)
                ++line.lineFeeds;
            if (endsWithBackslash && !line.isJoined) {
                // The parts so far were joined by their line feeds, just as the text has them.
                line.isJoined = true;
                line.joined = text.mid(line.begin, range.begin - line.begin);
            } else if (line.isJoined) {
                // After the first copy, each further part is preceded by a space when a backslash
                // joined it, and by a line feed when an open quote did.
                line.joined += previousEndedWithBackslash ? u' ' : u'\n';
            }
            if (line.isJoined)
                line.joined += QStringView(text).mid(range.begin, end - range.begin);
            for (qsizetype i = range.begin; i < end; ++i) {
                // Quote parity runs over the whole logical line. Only quotes that are characters
                // of their own count, and a backslash does not change the parity here.
                if (text[i] == u'"' && breaks.isBoundary(i) && breaks.next(i) == i + 1)
                    oddQuotes = !oddQuotes;
            }
            line.end = range.end;
            first = false;
            previousEndedWithBackslash = endsWithBackslash;
            // Joining goes on while the part ends in a backslash or a quote is still open, but
            // never past the last physical line. So an unclosed quote pulls the rest of the text
            // into one logical line.
            if (!(endsWithBackslash || oddQuotes) || next >= physical.size())
                break;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Every directive starting with "#if" counts, so "#ifdef" and "#ifndef" do too; each is matched
// against "#endif". An "#endif" that drops the depth below zero fails at once, and leftover depth
// fails at the end. "#else" and "#elif" are not checked.
bool balanced(const std::vector<QStringView>& trimmedLines)
{
    qsizetype depth = 0;
    for (QStringView line : trimmedLines) {
        if (!isDirective(line))
            continue;
        if (hasPrefix(line, QLatin1String("#if"))) {
            ++depth;
        } else if (hasPrefix(line, QLatin1String("#endif"))) {
            if (--depth < 0)
                return false;
        }
    }
    return depth == 0;
}

// State of one open conditional. active means the current branch's lines are kept. branchTaken
// means a branch was already chosen, so later "#else" and "#elif" branches are off. parentActive
// records whether the enclosing region was kept.
struct Conditional {
    bool active = true;
    bool branchTaken = false;
    bool parentActive = true;
};

} // namespace

QString stripComments(const QString& text)
{
    const GraphemeBreaks breaks(text);
    const qsizetype n = text.size();
    const QChar* d = text.constData();
    // Only characters of their own count: a quote with a combining mark is no quote.
    auto single = [&](qsizetype at, char16_t c) {
        return at < n && d[at] == c && breaks.isBoundary(at) && breaks.next(at) == at + 1;
    };
    QString out;
    out.reserve(n);
    bool inString = false;
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = d[i].unicode();
        if ((c != u'"' && c != u'/') || !single(i, c)) {
            ++i;
            continue;
        }
        if (c == u'"') {
            // An escaped quote: the character before it in the input is a backslash.
            if (!(i > 0 && single(i - 1, u'\\')))
                inString = !inString;
            ++i;
            continue;
        }
        if (!inString && single(i + 1, u'*')) {
            out += QStringView(text).mid(runStart, i - runStart);
            qsizetype j = i + 2;
            while (j < n) {
                if (single(j, u'*') && single(j + 1, u'/')) {
                    j += 2;
                    break;
                }
                if (single(j, u'\n'))
                    out += u'\n';
                ++j;
            }
            i = runStart = j;
            continue;
        }
        if (!inString && single(i + 1, u'/')) {
            out += QStringView(text).mid(runStart, i - runStart);
            qsizetype j = i + 2;
            while (j < n && !single(j, u'\n'))
                ++j;
            i = runStart = j;
            continue;
        }
        ++i;
    }
    // Appends whatever follows the last comment, or the whole text when there was none.
    out += QStringView(text).mid(runStart, n - runStart);
    return out;
}

Preprocessor::Preprocessor(QHash<QString, QString> userMacros)
    : m_userMacros(std::move(userMacros))
{
}

// Uses the same splitting as process; lines joined by a backslash come back as their joined copy.
QStringList Preprocessor::joinLines(const QString& text)
{
    QStringList out;
    for (const LogicalLine& line : logicalLines(text))
        out.append(line.view(text).toString());
    return out;
}

// Trims each line as process does, so indented directives are counted too.
bool Preprocessor::isBalanced(const QStringList& logicalLines)
{
    std::vector<QStringView> trimmed;
    trimmed.reserve(size_t(logicalLines.size()));
    for (const QString& line : logicalLines)
        trimmed.push_back(trimmedView(line));
    return balanced(trimmed);
}

// Walks by character: it skips leading blanks, then the first word, then the blanks after it, and
// takes the next word. Example: "  #ifdef   FOO bar" gives "FOO"; "#endif" gives an empty string.
QString Preprocessor::macroName(const QString& directiveLine)
{
    const GraphemeBreaks breaks(directiveLine);
    const qsizetype n = directiveLine.size();
    auto isSpace = [&](qsizetype at) { return graphemeclass::isWhitespace(breaks.codePoint(at)); };
    qsizetype i = 0;
    while (i < n && isSpace(i))
        i = breaks.next(i);
    while (i < n && !isSpace(i))
        i = breaks.next(i);
    while (i < n && isSpace(i))
        i = breaks.next(i);
    const qsizetype start = i;
    while (i < n && !isSpace(i))
        i = breaks.next(i);
    return directiveLine.mid(start, i - start);
}

// Expects a trimmed line that starts with "#define": the first seven characters are skipped
// without being checked. Example: "#define FOO  bar baz " stores FOO with the value "bar baz".
// "#define F(x) x" and "#define FOO" store an empty value. A line with nothing after the keyword,
// or only "(...", stores nothing. A repeated name replaces the earlier value.
void Preprocessor::define(const QString& directiveLine)
{
    const QString line = text::trimmedWhitespace(directiveLine);
    qsizetype skip = 0;
    {
        const GraphemeBreaks breaks(line);
        constexpr int kDefineLength = 7; // "#define"
        for (int k = 0; k < kDefineLength; ++k)
            skip = breaks.next(skip);
    }
    const QString rest = text::trimmedWhitespace(QStringView(line).mid(skip));
    if (rest.isEmpty())
        return;
    const GraphemeBreaks breaks(rest);
    qsizetype end = 0;
    // The name ends at the first blank or "(", whichever comes first.
    while (end < rest.size() && !breaks.is(end, u'(') && !graphemeclass::isWhitespace(breaks.codePoint(end)))
        end = breaks.next(end);
    const QString name = rest.left(end);
    if (name.isEmpty())
        return;
    if (end >= rest.size() || breaks.is(end, u'(')) {
        m_userMacros.insert(name, QString());
        return;
    }
    m_userMacros.insert(name, text::trimmedWhitespace(QStringView(rest).mid(breaks.next(end))));
}

QString Preprocessor::process(const QString& text)
{
    const std::vector<LogicalLine> lines = logicalLines(text);
    std::vector<QStringView> trimmed;
    trimmed.reserve(lines.size());
    for (const LogicalLine& line : lines)
        trimmed.push_back(trimmedView(line.view(text)));
    // Balance is judged once for the whole text. When it fails, every "#ifdef" and "#ifndef"
    // counts as true, and each "#else" or "#elif" branch is kept whenever its parent is.
    const bool isFileBalanced = balanced(trimmed);

    std::vector<Conditional> stack;
    QString out;
    out.reserve(text.size());
    for (size_t index = 0; index < lines.size(); ++index) {
        const QStringView t = trimmed[index];
        const bool directive = isDirective(t);
        // Whether the region around this line is kept, read before this line changes the stack.
        const bool parent = stack.empty() || stack.back().active;
        bool handled = true;
        // This test must come before the plain "#if" one, because hasPrefix with "#if" also
        // matches "#ifdef" and "#ifndef".
        if (directive && (hasPrefix(t, QLatin1String("#ifdef")) || hasPrefix(t, QLatin1String("#ifndef")))) {
            bool condition = true;
            if (isFileBalanced) {
                // Definitions from earlier lines of this text, and from earlier calls, count here.
                const bool defined = m_userMacros.contains(macroName(t.toString()));
                condition = hasPrefix(t, QLatin1String("#ifdef")) ? defined : !defined;
            }
            // Inside an excluded region the new conditional is still pushed, though inactive, so
            // its "#endif" pops the right level.
            stack.push_back({ parent && condition, condition, parent });
        } else if (directive && hasPrefix(t, QLatin1String("#if"))) {
            // The expression of "#if" is not evaluated. Its first branch is kept when the parent
            // is, and branchTaken turns off any later "#else".
            stack.push_back({ parent, true, parent });
        } else if (directive && (hasPrefix(t, QLatin1String("#else")) || hasPrefix(t, QLatin1String("#elif")))) {
            if (!stack.empty()) {
                const Conditional e = stack.back();
                // "#elif" is handled like "#else". In a balanced file it becomes active only when
                // no earlier branch was, whatever its expression says. Example: "#ifdef X" with X
                // undefined, then "#elif Y", keeps the "#elif" branch and marks it taken, so a
                // later "#else" is dropped.
                const bool active = isFileBalanced ? e.parentActive && !e.branchTaken : e.parentActive;
                stack.back() = { active, true, e.parentActive };
            }
        } else if (directive && hasPrefix(t, QLatin1String("#endif"))) {
            // An unmatched "#else" or "#endif" leaves the stack alone but is still consumed.
            if (!stack.empty())
                stack.pop_back();
        } else if (!stack.empty() && !stack.back().active) {
            // An excluded line.
        } else if (directive && hasPrefix(t, QLatin1String("#include"))) {
            // Nothing is included.
        } else if (directive && hasPrefix(t, QLatin1String("#define"))) {
            define(t.toString());
        } else if (directive && hasPrefix(t, QLatin1String("#undef"))) {
            m_userMacros.remove(macroName(t.toString()));
        } else {
            // Plain text, and directives not listed above, pass through unchanged in kept regions.
            handled = false;
        }
        // Logical lines are rejoined with one line feed each. A consumed line becomes only its
        // kept inner line feeds, so a one-line directive leaves an empty line behind.
        if (index > 0)
            out += u'\n';
        if (handled)
            out += QString(lines[index].lineFeeds, u'\n');
        else
            out += lines[index].view(text);
    }
    return out;
}
