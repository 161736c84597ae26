#include "data/Preprocessor.h"

#include "data/GraphemeBreaks.h"

#include "core/Text.h"

#include <vector>

namespace {

// A prefix test that respects character boundaries, as "#if" must not match a line
// whose "f" carries a combining mark.
bool hasPrefix(const QString& text, QLatin1String prefix)
{
    if (!text.startsWith(prefix))
        return false;
    if (text.size() == prefix.size() || text[prefix.size()].unicode() < 0x300)
        return true;
    return GraphemeBreaks(text).isBoundary(prefix.size());
}

struct LogicalLine {
    QString text;
    qsizetype lineFeeds = 0;
};

// A line feed that is a character of its own (not the end of a CR LF pair).
bool isLineFeed(const QString& text, qsizetype at)
{
    return text[at] == u'\n' && (at == 0 || text[at - 1] != u'\r');
}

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
    physical.push_back({ begin, text.size() });

    std::vector<LogicalLine> lines;
    size_t next = 0;
    while (next < physical.size()) {
        LogicalLine line;
        bool oddQuotes = false;
        bool previousEndedWithBackslash = false;
        bool first = true;
        for (;;) {
            const Range range = physical[next++];
            const bool endsWithBackslash = range.end > range.begin && text[range.end - 1] == u'\\'
                && breaks.isBoundary(range.end - 1);
            const qsizetype end = endsWithBackslash ? range.end - 1 : range.end;
            if (!first) {
                line.text += previousEndedWithBackslash ? u' ' : u'\n';
                if (!previousEndedWithBackslash)
                    ++line.lineFeeds;
            }
            line.text += QStringView(text).mid(range.begin, end - range.begin);
            for (qsizetype i = range.begin; i < end; i = breaks.next(i)) {
                if (breaks.is(i, u'"'))
                    oddQuotes = !oddQuotes;
            }
            first = false;
            previousEndedWithBackslash = endsWithBackslash;
            if (!(endsWithBackslash || oddQuotes) || next >= physical.size())
                break;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool balanced(const std::vector<QString>& trimmedLines)
{
    qsizetype depth = 0;
    for (const QString& line : trimmedLines) {
        if (hasPrefix(line, QLatin1String("#if"))) {
            ++depth;
        } else if (hasPrefix(line, QLatin1String("#endif"))) {
            if (--depth < 0)
                return false;
        }
    }
    return depth == 0;
}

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
    QString out;
    out.reserve(n);
    bool inString = false;
    bool afterBackslash = false;
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype next = breaks.next(i);
        if (breaks.is(i, u'"')) {
            if (!afterBackslash)
                inString = !inString;
            afterBackslash = false;
            i = next;
            continue;
        }
        if (!inString && breaks.is(i, u'/') && breaks.is(next, u'*')) {
            out += QStringView(text).mid(runStart, i - runStart);
            qsizetype j = breaks.next(next);
            while (j < n) {
                const qsizetype after = breaks.next(j);
                if (breaks.is(j, u'*') && breaks.is(after, u'/')) {
                    j = breaks.next(after);
                    break;
                }
                if (breaks.is(j, u'\n'))
                    out += u'\n';
                j = after;
            }
            i = runStart = j;
            afterBackslash = false;
            continue;
        }
        if (!inString && breaks.is(i, u'/') && breaks.is(next, u'/')) {
            out += QStringView(text).mid(runStart, i - runStart);
            qsizetype j = next;
            while (j < n && !breaks.is(j, u'\n'))
                j = breaks.next(j);
            i = runStart = j;
            afterBackslash = false;
            continue;
        }
        afterBackslash = breaks.is(i, u'\\');
        i = next;
    }
    out += QStringView(text).mid(runStart, n - runStart);
    return out;
}

Preprocessor::Preprocessor(QHash<QString, QString> userMacros)
    : m_userMacros(std::move(userMacros))
{
}

QStringList Preprocessor::joinLines(const QString& text)
{
    QStringList out;
    for (LogicalLine& line : logicalLines(text))
        out.append(std::move(line.text));
    return out;
}

bool Preprocessor::isBalanced(const QStringList& logicalLines)
{
    std::vector<QString> trimmed;
    trimmed.reserve(logicalLines.size());
    for (const QString& line : logicalLines)
        trimmed.push_back(text::trimmedWhitespace(line));
    return balanced(trimmed);
}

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
    std::vector<QString> trimmed;
    trimmed.reserve(lines.size());
    for (const LogicalLine& line : lines)
        trimmed.push_back(text::trimmedWhitespace(line.text));
    const bool isFileBalanced = balanced(trimmed);

    std::vector<Conditional> stack;
    QString out;
    out.reserve(text.size());
    for (size_t index = 0; index < lines.size(); ++index) {
        const QString& t = trimmed[index];
        const bool parent = stack.empty() || stack.back().active;
        bool handled = true;
        if (hasPrefix(t, QLatin1String("#ifdef")) || hasPrefix(t, QLatin1String("#ifndef"))) {
            bool condition = true;
            if (isFileBalanced) {
                const bool defined = m_userMacros.contains(macroName(t));
                condition = hasPrefix(t, QLatin1String("#ifdef")) ? defined : !defined;
            }
            stack.push_back({ parent && condition, condition, parent });
        } else if (hasPrefix(t, QLatin1String("#if"))) {
            stack.push_back({ parent, true, parent });
        } else if (hasPrefix(t, QLatin1String("#else")) || hasPrefix(t, QLatin1String("#elif"))) {
            if (!stack.empty()) {
                const Conditional e = stack.back();
                const bool active = isFileBalanced ? e.parentActive && !e.branchTaken : e.parentActive;
                stack.back() = { active, true, e.parentActive };
            }
        } else if (hasPrefix(t, QLatin1String("#endif"))) {
            if (!stack.empty())
                stack.pop_back();
        } else if (!stack.empty() && !stack.back().active) {
            // An excluded line.
        } else if (hasPrefix(t, QLatin1String("#include"))) {
            // Nothing is included.
        } else if (hasPrefix(t, QLatin1String("#define"))) {
            define(t);
        } else if (hasPrefix(t, QLatin1String("#undef"))) {
            m_userMacros.remove(macroName(t));
        } else {
            handled = false;
        }
        if (index > 0)
            out += u'\n';
        if (handled)
            out += QString(lines[index].lineFeeds, u'\n');
        else
            out += lines[index].text;
    }
    return out;
}
