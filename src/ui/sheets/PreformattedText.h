#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

// Character rules shared by the preformatted parser's line tests and block building.
namespace pretext {

// \s, \S and \d of the patterns mean Unicode white space and digits, as in the
// regular-expression engine the rules were written for.
QRegularExpression pattern(const QString& text);

// Counts over the user-perceived characters of a text.
struct CharacterCounts {
    int characters = 0;
    int letters = 0;
    int lettersOrNumbers = 0;
    int decorations = 0; // members of the decoration set
    int decorationsWithoutSpace = 0;
};

CharacterCounts countCharacters(const QString& text);
int characterCount(const QString& text);
// Pieces between spaces, empty pieces dropped.
qsizetype wordCount(const QString& text);
// Spaces and tabs trimmed from both ends.
QString trimmedBlanks(const QString& text);
// The first character is lower case.
bool startsLowerCase(const QString& text);

} // namespace pretext
