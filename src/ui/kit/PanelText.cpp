#include "ui/kit/PanelText.h"

#include "core/Clock.h"
#include "core/Text.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace paneltext {

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
// 2^63 as a double: the first difference that no longer fits 64-bit seconds.
constexpr double kFirstUnfitSeconds = 9223372036854775808.0;

// Line breaks and every other control character: a sent line may hold none of them.
bool breaksTheLine(char32_t c)
{
    return text::isNewline(c) || c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Characters that end a word in typed text: white space and whatever breaks the line.
bool separatesWords(char32_t c)
{
    return text::isWhitespace(c) || breaksTheLine(c);
}

QString translated(const char* text)
{
    return QCoreApplication::translate("PanelText", text);
}

// Walks the text by code point, handing each to `visit` with its position and width.
template <typename Visit>
void forEachCodePoint(QStringView s, Visit visit)
{
    for (qsizetype i = 0; i < s.size();) {
        char32_t c = s[i].unicode();
        qsizetype width = 1;
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            width = 2;
        }
        visit(c, i, width);
        i += width;
    }
}

// Every run of separators becomes one space; the ends are trimmed.
QString foldSeparators(QStringView s)
{
    QString out;
    out.reserve(s.size());
    bool pendingSpace = false;
    forEachCodePoint(s, [&](char32_t c, qsizetype at, qsizetype width) {
        if (separatesWords(c)) {
            pendingSpace = !out.isEmpty();
            return;
        }
        if (pendingSpace)
            out += QLatin1Char(' ');
        pendingSpace = false;
        out += s.mid(at, width);
    });
    return out;
}

} // namespace

QString relativeTimeAgo(double timestamp, double now)
{
    const double difference = now - timestamp;
    if (std::isnan(difference) || difference >= kFirstUnfitSeconds)
        return {};
    if (difference < kMinute)
        return translated("just now");
    const auto seconds = static_cast<qint64>(difference); // toward zero
    if (seconds < kHour)
        return translated("%1m ago").arg(plainNumber(seconds / kMinute));
    if (seconds < kDay)
        return translated("%1h ago").arg(plainNumber(seconds / kHour));
    return translated("%1d ago").arg(plainNumber(seconds / kDay));
}

double unixSeconds(const Clock& clock)
{
    return static_cast<double>(clock.now().toMSecsSinceEpoch()) / 1000.0;
}

QString relativeTimeAgo(double timestamp, const Clock& clock)
{
    return relativeTimeAgo(timestamp, unixSeconds(clock));
}

QString capitalized(QStringView name)
{
    QString out;
    out.reserve(name.size());
    bool wordStart = true;
    for (const QString& grapheme : text::graphemes(name.toString())) {
        const char32_t first = grapheme.toUcs4().value(0);
        if (text::isWhitespace(first) || text::isNewline(first)) {
            out += grapheme;
            wordStart = true;
            continue;
        }
        out += wordStart ? grapheme.toUpper() : text::lowercased(grapheme);
        wordStart = false;
    }
    return out;
}

QString plainNumber(qint64 value)
{
    // QString::number never groups digits or follows the locale.
    return QString::number(value);
}

QString cleanedName(QStringView field)
{
    const QString folded = foldSeparators(field);
    const qsizetype space = folded.indexOf(QLatin1Char(' '));
    return space < 0 ? folded : folded.left(space);
}

QString cleanedNote(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool afterCarriageReturn = false;
    forEachCodePoint(text, [&](char32_t c, qsizetype at, qsizetype width) {
        const bool lineFeedOfPair = afterCarriageReturn && c == U'\n';
        afterCarriageReturn = c == U'\r';
        if (lineFeedOfPair)
            return;
        out += breaksTheLine(c) ? QString(QLatin1Char(' ')) : text.mid(at, width).toString();
    });
    return text::trimmed(out);
}

QString cleanedReason(QStringView text)
{
    return foldSeparators(text);
}

QString parenthesizedFlags(const QStringList& flags)
{
    QStringList wrapped;
    wrapped.reserve(flags.size());
    for (const QString& flag : flags)
        wrapped << QLatin1Char('(') + flag + QLatin1Char(')');
    return wrapped.join(QLatin1Char(' '));
}

} // namespace paneltext
