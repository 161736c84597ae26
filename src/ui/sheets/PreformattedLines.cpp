/*
 * Classifies one prepared line of a pre body and supplies the line tests the parser relies on.
 * classify works on the line with any bracket heading unwrapped and tries, in a fixed order,
 * blank, decoration, prompt command, quoted command, key/value pair and numbered item, falling
 * back to prose, so the first test that matches decides the kind. The LineClass factories fill
 * only the fields of their kind and leave the rest at their defaults. expandTabs and trimTrailing
 * prepare raw lines before classification, and isArtLine is used later when the parser counts the
 * classified lines.
 */
#include "ui/sheets/PreformattedParser.h"

#include "data/GraphemeBreaks.h"
#include "ui/sheets/PreformattedText.h"

#include <algorithm>
#include <cmath>

namespace PreformattedParser {

namespace {

using namespace pretext;

// Counts only the space character, so it must run on lines whose tabs are already expanded; this
// is the indent that makes a prose line a heading candidate.
int leadingSpaces(const QString& text)
{
    int spaces = 0;
    while (spaces < text.size() && text[spaces] == u' ')
        ++spaces;
    return spaces;
}

// Reads one or two digits of any script as their decimal value.
int decimalValue(QStringView digits)
{
    // Each digit shifts the total one decimal place, so "12" gives 1 * 10 + 2 = 12. A character
    // with no digit value adds 0 instead of a negative number.
    int value = 0;
    for (const char32_t c : digits.toUcs4())
        value = value * 10 + std::max(QChar::digitValue(c), 0);
    return value;
}

} // namespace


// Builds a command line. Every field except command and description keeps its default, which the
// defaulted == relies on when lines are compared.
LineClass LineClass::commandLine(QString command, std::optional<QString> description)
{
    LineClass line {Kind::command};
    line.command = std::move(command);
    line.description = std::move(description);
    return line;
}

LineClass LineClass::keyValueLine(QString key, QString value, bool strong)
{
    LineClass line {Kind::keyValue};
    line.key = std::move(key);
    line.value = std::move(value);
    line.strong = strong;
    return line;
}

LineClass LineClass::listItemLine(int index, QString text)
{
    LineClass line {Kind::listItem};
    line.index = index;
    line.text = std::move(text);
    return line;
}

LineClass LineClass::proseLine(QString text, int indent, bool columnar)
{
    LineClass line {Kind::prose};
    line.text = std::move(text);
    line.indent = indent;
    line.columnar = columnar;
    return line;
}

// Accepts only a single UTF-16 unit, so a surrogate pair or a longer string is never a decoration
// character, even if it starts with one of the listed characters.
bool isDecorationCharacter(QStringView character)
{
    static constexpr QStringView kDecorations = u"-_=~*#[](){}|/\\+<>^.:'`\" ";
    return character.size() == 1 && kDecorations.contains(character.front());
}

// Element 0 is the whole match and element n is capture group n, so callers index groups from 1.
std::optional<QStringList> firstMatchGroups(const QRegularExpression& expression, const QString& text)
{
    if (!expression.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QStringList groups;
    // captureCount() excludes the implicit whole-match group, hence <= so that the list holds
    // captureCount() + 1 entries.
    for (int i = 0; i <= expression.captureCount(); ++i)
        groups << match.captured(i);
    return groups;
}

// Columns are counted in grapheme clusters, so a combined character advances one column. A tab
// stop falls on each multiple of tabWidth: a tab at column 3 with width 8 becomes 8 - 3 = 5 spaces
// and moves the column to 8.
QString expandTabs(const QString& line, int tabWidth)
{
    if (!line.contains(u'\t') || tabWidth <= 0)
        return line;
    QString out;
    out.reserve(line.size() + tabWidth);
    const GraphemeBreaks breaks(line);
    qsizetype column = 0;
    for (qsizetype at = 0; at < line.size();) {
        const qsizetype next = breaks.next(at);
        // A tab is expanded only when it forms a grapheme on its own; a tab that GraphemeBreaks
        // joins with a following mark is copied unchanged with that cluster.
        if (line[at] == u'\t' && next == at + 1) {
            const qsizetype spaces = tabWidth - column % tabWidth;
            out.append(QString(spaces, u' '));
            column += spaces;
        } else {
            out.append(QStringView(line).sliced(at, next - at));
            ++column;
        }
        at = next;
    }
    return out;
}

QString trimTrailing(const QString& line)
{
    qsizetype end = line.size();
    // A trailing \r from CRLF text goes with the spaces, so "Name : Bob \r" ends at "Bob". Tabs
    // are not removed here because expandTabs has already turned them into spaces.
    while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\r'))
        --end;
    return line.first(end);
}

std::optional<QString> unwrapHeading(const QString& line)
{
    // The lazy group stops at the last run of closing marks, so "[ Rules ]" yields " Rules " with
    // its inner spaces kept. A line bracketed only by "|" on both sides also qualifies, and so
    // does one that mixes the two kinds of bracket.
    static const QRegularExpression bracketed = pattern(QStringLiteral("^\\s*[\\[|](.*?)[\\]|]+\\s*$"));
    const std::optional<QStringList> groups = firstMatchGroups(bracketed, line);
    // A bracketed line with no letter or number inside, such as "[---]", is not a heading, so it
    // can still be classified as a decoration.
    if (!groups || countCharacters(groups->at(1)).lettersOrNumbers == 0)
        return std::nullopt;
    return groups->at(1);
}

bool isDecoration(const QString& trimmedLine)
{
    const CharacterCounts counts = countCharacters(trimmedLine);
    // A decoration has at most one letter, and at least 60% of its characters are decoration
    // characters. "=====" qualifies (5 of 5); "== Rules ==" does not, because it has five letters.
    return counts.letters <= 1 && counts.decorations >= 0.6 * counts.characters;
}

std::optional<LineClass> usageCommand(const QString& line)
{
    static const QRegularExpression prompt = pattern(QStringLiteral("^\\s*>\\s*"));
    static const QRegularExpression argumentList = pattern(QStringLiteral("\\s+\\("));
    static const QRegularExpression wideGap = pattern(QStringLiteral("\\s{2,}"));
    // This test gets the untrimmed line; the prompt pattern skips any leading blanks before ">".
    const QRegularExpressionMatch start = prompt.match(line);
    if (!start.hasMatch())
        return std::nullopt;
    const QString rest = line.sliced(start.capturedEnd());
    QString command = rest;
    QString description;
    // A " (" splits before a wide gap does: "> look (at thing)" gives command "look" and
    // description "(at thing)" with its parenthesis kept, while "> say hi    talk" splits at the
    // gap and gives "say hi" and "talk".
    if (const QRegularExpressionMatch paren = argumentList.match(rest); paren.hasMatch()) {
        command = rest.first(paren.capturedStart());
        description = rest.sliced(paren.capturedStart());
    } else if (const QRegularExpressionMatch gap = wideGap.match(rest); gap.hasMatch()) {
        command = rest.first(gap.capturedStart());
        description = rest.sliced(gap.capturedEnd());
    }
    command = trimmedBlanks(command);
    description = trimmedBlanks(description);
    if (command.isEmpty())
        return std::nullopt;
    // An empty description becomes nullopt, so only a non-empty description ever reaches the
    // command row.
    return LineClass::commandLine(command, description.isEmpty() ? std::nullopt : std::optional<QString>(description));
}

std::optional<LineClass> quotedCommand(const QString& trimmedLine)
{
    static const QRegularExpression quoted =
        pattern(QStringLiteral("^[`']([^`']{1,40})'?\\s*[-\u2013\u2014]+\\s*(\\S.*)$"));
    const std::optional<QStringList> groups = firstMatchGroups(quoted, trimmedLine);
    if (!groups)
        return std::nullopt;
    const QString command = trimmedBlanks(groups->at(1));
    if (command.isEmpty())
        return std::nullopt;
    return LineClass::commandLine(command, groups->at(2));
}

std::optional<LineClass> splitKeyValue(const QString& trimmedLine)
{
    // The strong form needs a blank before the colon ("Strength : 18"); the weak form needs the
    // key to start with an ASCII letter and the colon to touch it ("Race: Elf"). Strong is tried
    // first, so a line that fits both counts as strong.
    static const QRegularExpression strongForm = pattern(QStringLiteral("^(\\S.{0,42}?)\\s+:\\s+(\\S.{0,60})$"));
    static const QRegularExpression weakForm =
        pattern(QStringLiteral("^([A-Za-z][A-Za-z0-9'()./%+ -]{0,28}):\\s+(\\S.{0,47})$"));
    constexpr qsizetype kMaxStrongKeyWords = 5;
    constexpr qsizetype kMaxWeakKeyWords = 3;
    if (const std::optional<QStringList> groups = firstMatchGroups(strongForm, trimmedLine)) {
        const QString& key = groups->at(1);
        // A strong key also needs at least one letter, which keeps a line such as "10 : 20" from
        // becoming a pair.
        if (countCharacters(key).letters > 0 && wordCount(key) <= kMaxStrongKeyWords)
            return LineClass::keyValueLine(key, groups->at(2), true);
    }
    if (const std::optional<QStringList> groups = firstMatchGroups(weakForm, trimmedLine)) {
        const QString key = trimmedBlanks(groups->at(1));
        if (wordCount(key) <= kMaxWeakKeyWords)
            return LineClass::keyValueLine(key, groups->at(2), false);
    }
    return std::nullopt;
}

bool isColumnar(const QString& trimmedLine)
{
    // A gap is three or more blanks between two non-blank characters.
    static const QRegularExpression gap = pattern(QStringLiteral("\\S\\s{3,}\\S"));
    const QRegularExpressionMatch first = gap.match(trimmedLine);
    if (!first.hasMatch())
        return false;
    // The second search starts at the first match's last character.
    qsizetype last = first.capturedEnd() - 1;
    // Stepping back to the high surrogate keeps the search from starting in the middle of a
    // surrogate pair.
    if (last > 0 && trimmedLine[last].isLowSurrogate() && trimmedLine[last - 1].isHighSurrogate())
        --last;
    // Because the search restarts on the character that closed the first gap, two gaps may share
    // the word between them: in "a   b   c" the first match ends at "b" and the second runs "b
    // c", so the line is columnar.
    return gap.match(trimmedLine, last).hasMatch();
}

bool isArtLine(const QString& text)
{
    constexpr int kMinArtCharacters = 16;
    const CharacterCounts counts = countCharacters(text);
    // An art line has at least 16 characters, and at least 40% of them are decoration characters
    // other than spaces; for example, 20 characters need 8 such marks.
    return counts.characters >= kMinArtCharacters && counts.decorationsWithoutSpace >= 0.4 * counts.characters;
}

bool isAllUppercase(const QString& text)
{
    for (const char32_t c : QStringView(text).toUcs4()) {
        // A line with no letters at all counts as upper case. A letter with no case, for which
        // QChar::isUpper is false, makes the line not upper case.
        if (graphemeclass::isLetter(c) && !QChar::isUpper(c))
            return false;
    }
    return true;
}

LineClass classify(const QString& line)
{
    // One or two digits followed by "." or ")": "12) Fight" gives index 12 and text "Fight".
    static const QRegularExpression listItem = pattern(QStringLiteral("^(\\d{1,2})[.)]\\s+(\\S.*)$"));
    // Tests run on the inside of a bracket heading, so "[ Rules ]" is judged as "Rules"; s keeps
    // the inner leading spaces for the indent.
    const QString s = unwrapHeading(line).value_or(line);
    const QString t = trimmedBlanks(s);
    if (t.isEmpty())
        return LineClass::blank();
    if (isDecoration(t))
        return LineClass::decoration();
    if (std::optional<LineClass> command = usageCommand(s))
        return *command;
    if (std::optional<LineClass> command = quotedCommand(t))
        return *command;
    // The pair test runs before the list test, so "1. Name : Bob" becomes a strong pair rather
    // than item 1.
    if (std::optional<LineClass> pair = splitKeyValue(t))
        return *pair;
    if (const std::optional<QStringList> groups = firstMatchGroups(listItem, t))
        return LineClass::listItemLine(decimalValue(groups->at(1)), groups->at(2));
    return LineClass::proseLine(t, leadingSpaces(s), isColumnar(t));
}

} // namespace PreformattedParser
