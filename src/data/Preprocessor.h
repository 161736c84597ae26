#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Removes "//" and "/* */" comments outside strings. Every line feed stays, so line
// numbers still point at the file's lines.
QString stripComments(const QString& text);

// The C-like directives of zone files: joins continued lines, follows the conditionals,
// drops includes and records definitions. Definitions only decide conditionals; nothing
// is expanded. Removed lines leave their line feeds behind, so only a backslash
// continuation changes the numbering of later lines.
class Preprocessor final {
public:
    explicit Preprocessor(QHash<QString, QString> userMacros = {});

    // The preprocessed text; "#define" and "#undef" update userMacros on the way.
    QString process(const QString& text);

    const QHash<QString, QString>& userMacros() const { return m_userMacros; }

    // Physical lines joined by trailing backslashes (with a space) and by strings that
    // run over a line end (with the line feed kept).
    static QStringList joinLines(const QString& text);
    // Whether the conditionals of the logical lines nest correctly.
    static bool isBalanced(const QStringList& logicalLines);
    // The second word of a directive line, "" when it has a single word.
    static QString macroName(const QString& directiveLine);
    // Records one "#define" line.
    void define(const QString& directiveLine);

private:
    QHash<QString, QString> m_userMacros;
};
