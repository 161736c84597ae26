#pragma once

#include "ui/sheets/PreformattedDocument.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Reads one pre body: strips the inline mark-up, prepares the lines, classifies each
// line, guesses what the block is and builds its typed blocks. Pure functions of their
// text; nothing fails (a pattern that does not match is a failed test). Counts of
// characters are user-perceived characters; "blank" is spaces and tabs (white space
// without line breaks).
namespace PreformattedParser {

// What one prepared line is.
struct LineClass {
    enum class Kind { command, keyValue, listItem, prose, blank, decoration };

    Kind kind = Kind::blank;
    QString command;                    // command
    std::optional<QString> description; // command
    QString key;                        // keyValue
    QString value;                      // keyValue
    bool strong = false;                // keyValue: written "key : value"
    int index = 0;                      // listItem
    QString text;                       // listItem, prose
    int indent = 0;                     // prose: leading spaces
    bool columnar = false;              // prose: two wide gaps

    static LineClass blank() { return {Kind::blank}; }
    static LineClass decoration() { return {Kind::decoration}; }
    static LineClass commandLine(QString command, std::optional<QString> description);
    static LineClass keyValueLine(QString key, QString value, bool strong);
    static LineClass listItemLine(int index, QString text);
    static LineClass proseLine(QString text, int indent, bool columnar);

    friend bool operator==(const LineClass&, const LineClass&) = default;
};

PreformattedDocument parse(const QString& body);
QString stripInlineMarkup(const QString& text);
LineClass classify(const QString& line);

// The first match of the pattern in the text: the whole match, then every capture group
// (a group that took no part gives an empty text). None without a match or when the
// pattern is not valid.
std::optional<QStringList> firstMatchGroups(const QRegularExpression& pattern, const QString& text);

// The inside of a bracketed line ("[ text ]", "| text |") holding a letter or number.
std::optional<QString> unwrapHeading(const QString& line);
bool isDecoration(const QString& trimmedLine);
std::optional<LineClass> usageCommand(const QString& line);
std::optional<LineClass> quotedCommand(const QString& trimmedLine);
std::optional<LineClass> splitKeyValue(const QString& trimmedLine);
bool isColumnar(const QString& trimmedLine);
bool isArtLine(const QString& text);
// Every letter is upper case.
bool isAllUppercase(const QString& text);
QString expandTabs(const QString& line, int tabWidth = 8);
// Spaces and carriage returns removed from the end.
QString trimTrailing(const QString& line);

// The document of prepared lines.
PreformattedDocument parseLines(const QStringList& lines);
// The blocks of classified lines. firstMarkIndex is the first decoration or bracket
// heading line (lines.size() when there is none).
QList<PreformattedDocument::Block> buildBlocks(const QList<LineClass>& classes, PreformattedDocument::Kind kind,
                                               bool hasWeakRun, qsizetype firstMarkIndex,
                                               const QList<bool>& headingFlags);
// The pending paragraph lines joined into one block; the pending lines are cleared.
void flushParagraph(QStringList& pending, QList<PreformattedDocument::Block>& blocks);

// The 25 characters that make up borders and rules.
bool isDecorationCharacter(QStringView character);

} // namespace PreformattedParser
