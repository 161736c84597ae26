/*
 * Implements the shared text rules over UTF-16 text but judges by code points. Trimming joins
 * surrogate pairs before testing them, integers are parsed by hand with overflow checks, and Qt's
 * boundary finder splits and counts graphemes. The checked arithmetic uses the GCC/Clang overflow
 * builtins, which report overflow instead of wrapping.
 */
#include "core/Text.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <limits>

namespace text {

namespace {
// Drops code points from each end while `drop` holds, stepping over a whole surrogate pair at
// once. An unpaired surrogate is tested as a single unit.
template <typename Pred>
QString trimWith(QStringView s, Pred drop)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end) {
        char32_t c = s[begin].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && begin + 1 < end && s[begin + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[begin], s[begin + 1]);
            width = 2;
        }
        if (!drop(c))
            break;
        begin += width;
    }
    while (end > begin) {
        char32_t c = s[end - 1].unicode();
        qsizetype width = 1;
        // The pair is taken only if its high half still lies at or after `begin`. Otherwise a pair
        // split by the first loop would be read twice.
        if (QChar::isLowSurrogate(c) && end - 2 >= begin && s[end - 2].isHighSurrogate()) {
            c = QChar::surrogateToUcs4(s[end - 2], s[end - 1]);
            width = 2;
        }
        if (!drop(c))
            break;
        end -= width;
    }
    return s.mid(begin, end - begin).toString();
}
} // namespace

bool isWhitespace(char32_t c)
{
    // Tab is a control character, not a space separator, so it has to be named here. U+00A0 and
    // U+3000 pass through the category test.
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QString trimmed(QStringView s)
{
    return trimWith(s, [](char32_t c) { return isWhitespace(c) || isNewline(c); });
}

QString trimmedWhitespace(QStringView s)
{
    return trimWith(s, isWhitespace);
}

QString trimmedSpacesAndTabs(QStringView s)
{
    return trimWith(s, [](char32_t c) { return c == U' ' || c == U'\t'; });
}

std::optional<qint64> parseInteger(QStringView s)
{
    if (s.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (s[0] == u'+' || s[0] == u'-') {
        negative = s[0] == u'-';
        i = 1;
    }
    if (i == s.size())
        return std::nullopt;
    // Accumulate negatively so that the minimum value parses too.
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // `value` stays zero or negative. Each digit multiplies by 10 and subtracts, and any
        // overflow rejects the text.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, qint64(c - u'0'), &value))
            return std::nullopt;
    }
    // A positive text flips the sign at the end. "9223372036854775808" reaches INT64_MIN and
    // cannot be negated, so it fails, while "-9223372036854775808" is kept as it stands.
    if (!negative && __builtin_mul_overflow(value, -1, &value))
        return std::nullopt;
    return value;
}

std::optional<int> parseInt32(QStringView s)
{
    const std::optional<qint64> v = parseInteger(s);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

QList<QString> graphemes(const QString& s)
{
    QList<QString> out;
    if (s.isEmpty())
        return out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.append(s.mid(start, end - start));
        start = end;
    }
    return out;
}

int graphemeCount(const QString& s)
{
    if (s.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

namespace {
char32_t firstCodePoint(QStringView s)
{
    if (s.isEmpty())
        return 0;
    // A lone high surrogate is returned as its own unit.
    if (s.size() > 1 && s[0].isHighSurrogate() && s[1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[0], s[1]);
    return s[0].unicode();
}
} // namespace

bool isLetter(QStringView grapheme)
{
    if (grapheme.isEmpty())
        return false;
    const char32_t c = firstCodePoint(grapheme);
    return QChar::isLetter(c) || QChar::category(c) == QChar::Number_Letter;
}

bool isDigitGrapheme(QStringView grapheme)
{
    return !grapheme.isEmpty() && QChar::isDigit(firstCodePoint(grapheme));
}

bool isAllLetters(const QString& s)
{
    const QList<QString> parts = graphemes(s);
    if (parts.isEmpty())
        return false;
    for (const QString& g : parts) {
        if (!isLetter(g))
            return false;
    }
    return true;
}

int compareCodePoints(QStringView a, QStringView b)
{
    // Comparing UTF-32 puts U+FF61 before U+1F600. A UTF-16 comparison would reverse them, because
    // the pair's high half 0xD83D is less than 0xFF61.
    const auto ua = a.toUcs4();
    const auto ub = b.toUcs4();
    const qsizetype n = std::min(ua.size(), ub.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (ua[i] != ub[i])
            return ua[i] < ub[i] ? -1 : 1;
    }
    if (ua.size() == ub.size())
        return 0;
    // When one text is a prefix of the other, the shorter one sorts first.
    return ua.size() < ub.size() ? -1 : 1;
}

QString lowercased(QStringView s)
{
    return s.toString().toLower();
}

bool addChecked(qint64 a, qint64 b, qint64& out)
{
    return !__builtin_add_overflow(a, b, &out);
}

bool multiplyChecked(qint64 a, qint64 b, qint64& out)
{
    return !__builtin_mul_overflow(a, b, &out);
}

} // namespace text
