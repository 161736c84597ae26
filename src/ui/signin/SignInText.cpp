/*
 * Pure text helpers for server messages and typed answers. Each regular expression is built once
 * as a function-local static and reused. Stripping tags while keeping line breaks underlies both
 * menu detection and help text. newestLines caps text by size, and both append helpers pass every
 * result through it, so gathered text never grows beyond kMaxGatheredBytes.
 */
#include "ui/signin/SignInText.h"

#include "core/Text.h"
#include "world/CommandText.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace signin {

namespace {

// White space and "any character" spelled out: white space includes the line breaks,
// and "any character" stops at every line break, CR and the Unicode separators too.
const QString kSpace = QStringLiteral("[\\t\\n\\f\\r\\p{Z}]");
const QString kNotSpace = QStringLiteral("[^\\t\\n\\f\\r\\p{Z}]");
// Excludes LF, VT, FF, CR, NEL, LS and PS, so the script pattern below only matches a script
// element written on one line.
const QString kAnyInLine = QStringLiteral("[^\\n\\x{0B}\\x{0C}\\r\\x{85}\\x{2028}\\x{2029}]");

const QRegularExpression& lineBreakTag()
{
    // Matches "<br>", "<br/>" and "<br />" with any white space before the slash; it is
    // case-sensitive, so "<BR>" is only removed later as a plain tag.
    static const QRegularExpression pattern(QStringLiteral("<br") + kSpace + QStringLiteral("*/?>"));
    return pattern;
}

const QRegularExpression& anyTag()
{
    static const QRegularExpression pattern(QStringLiteral("<[^>]+>"));
    return pattern;
}

const QRegularExpression& scriptElement()
{
    static const QRegularExpression pattern(QStringLiteral("<script[^>]*>") + kAnyInLine + QStringLiteral("*?</script>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& passwordCallScript()
{
    // Case-sensitive, and only a bare "<script>" with no attributes and no "<" in its body that
    // mentions PasswordOff or PasswordOn.
    static const QRegularExpression pattern(QStringLiteral("<script>[^<]*Password(?:Off|On)[^<]*</script>"));
    return pattern;
}

const QRegularExpression& menuLine()
{
    // Without the multiline option "^" matches only the start of the text, so a later line needs a
    // preceding LF. "  3) Foo" matches, but "3)Foo" and "ab) Foo" do not.
    static const QRegularExpression pattern(
        QStringLiteral("(?:^|\\n)") + kSpace + QStringLiteral("*[0-9A-Za-z]\\)") + kSpace + QStringLiteral("+") + kNotSpace);
    return pattern;
}

QString withLineBreaksAndNoTags(const QString& raw)
{
    QString text = raw;
    // Line-break tags must become feeds before all tags go, or anyTag would erase them with no
    // break left behind.
    text.replace(lineBreakTag(), QStringLiteral("\n"));
    text.remove(anyTag());
    return text;
}

} // namespace

QString leftCharacters(const QString& text, int count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

QString logSnippet(const QString& text)
{
    constexpr int kSnippetLength = 200;
    QString snippet = leftCharacters(text, kSnippetLength);
    snippet.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return snippet;
}

QString visibleText(const QString& raw)
{
    QString text = raw;
    // A script spanning several lines is not removed here; only its tags go, and its body stays in
    // the text.
    text.remove(scriptElement());
    text.remove(anyTag());
    return text::trimmed(text);
}

QString helpText(const QString& raw)
{
    QString text = withLineBreaksAndNoTags(raw);
    // Only "&nbsp;" is decoded; other entities stay as written.
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return text::trimmed(text);
}

bool looksLikeServerMenu(const QString& raw)
{
    return menuLine().match(withLineBreaksAndNoTags(raw)).hasMatch();
}

QString withoutPasswordCall(const QString& raw)
{
    QString text = raw;
    text.remove(passwordCallScript());
    return text;
}

QString newestLines(const QString& text, qsizetype maxBytes)
{
    // Bytes are counted as UTF-16, two per QChar, so 64 KiB keeps at most 32768 units. A negative
    // limit keeps nothing.
    const qsizetype units = std::max<qsizetype>(0, maxBytes / qsizetype(sizeof(QChar)));
    if (text.size() <= units)
        return text;
    qsizetype start = text.size() - units;
    // Starting on a low surrogate would leave half a pair at the front, so the start moves one
    // unit later.
    if (start < text.size() && text.at(start).isLowSurrogate())
        ++start;
    // A whole line leads: the cut most likely fell inside one.
    qsizetype lineStart = -1;
    const qsizetype feed = text.indexOf(QLatin1Char('\n'), start);
    const QRegularExpressionMatch tag = lineBreakTag().match(text, start);
    // Whichever break comes first, a line feed or a "<br>" tag, ends the partial line. For a kept
    // part "ab\ncd", the result starts at "cd".
    if (tag.hasMatch() && (feed < 0 || tag.capturedStart() < feed))
        lineStart = tag.capturedEnd();
    else if (feed >= 0)
        lineStart = feed + 1;
    // Nothing after the first break: the kept text is the end of one long line.
    if (lineStart >= text.size())
        lineStart = -1;
    // A ">" before any "<" means the cut fell inside a tag, so the result starts just after that
    // ">".
    if (lineStart < 0) {
        // One long line: at least no tag cut in two leads.
        const qsizetype close = text.indexOf(QLatin1Char('>'), start);
        const qsizetype open = text.indexOf(QLatin1Char('<'), start);
        if (close >= 0 && (open < 0 || close < open))
            lineStart = close + 1;
    }
    // Taking the max keeps the result at or under the limit even when lineStart stayed -1.
    return text.sliced(std::max(start, lineStart));
}

QString appendedServerText(const QString& gathered, const QString& raw)
{
    if (gathered.isEmpty())
        return newestLines(raw, kMaxGatheredBytes);
    // A break already between them is enough: a second one would show as a blank row.
    static const QRegularExpression breakAtEnd(QStringLiteral("(?:\\n|\\r|<br") + kSpace
                                               + QStringLiteral("*/?>)[ \\t]*\\z"));
    static const QRegularExpression breakAtStart(QStringLiteral("\\A[ \\t]*(?:\\n|\\r|<br") + kSpace
                                                 + QStringLiteral("*/?>)"));
    // A trailing LF, CR or "<br>" in the gathered text (only spaces or tabs after it), or a
    // leading one in the new piece, counts as a break. Otherwise a feed is added, so "Menu" plus
    // "a) Foo" becomes "Menu\na) Foo".
    const bool joined = breakAtEnd.match(gathered).hasMatch() || breakAtStart.match(raw).hasMatch();
    return newestLines(joined ? gathered + raw : gathered + QLatin1Char('\n') + raw, kMaxGatheredBytes);
}

QString appendedHelpText(const QString& gathered, const QString& help)
{
    // Each piece gets its own line feed before the cap is applied.
    return newestLines(gathered + help + QLatin1Char('\n'), kMaxGatheredBytes);
}

QString oneLine(const QString& typed)
{
    return CommandText::joinLines(typed);
}

} // namespace signin
