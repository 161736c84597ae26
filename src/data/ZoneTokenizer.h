#pragma once

#include "data/GraphemeBreaks.h"
#include "data/Token.h"

#include <QList>
#include <QString>

// Cuts one preprocessed zone text into tokens. It never fails: characters outside the
// vocabulary are skipped, and script blocks and attachments become one token each so
// that the parser never sees their insides. The list always ends with one eof token.
class ZoneTokenizer final {
public:
    explicit ZoneTokenizer(const QString& input);

    // Scans the whole input once; call it once per tokenizer.
    QList<Token> tokenize();

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool is(char16_t c) const { return m_text.is(m_pos, c); }
    char32_t current() const { return m_text.codePoint(m_pos); }
    bool isLetter() const;
    bool isNumber() const;
    bool isWhitespace() const;
    bool isWordCharacter() const;
    bool isHexCharacter() const;
    void step();
    void skipWhitespace();

    Token sectionMarker();
    Token string();
    Token number();
    Token word();
    QString readWord();
    Token scriptBlock(qint64 line, qint64 column);
    Token scriptAttachment(qint64 line);
    void skipQuotedRun();
    void skipArgumentList();

    GraphemeBreaks m_text;
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    qint64 m_column = 1;
};
