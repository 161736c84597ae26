#pragma once

#include "data/GraphemeBreaks.h"
#include "data/ScriptBlockIndex.h"
#include "data/Token.h"

#include <QList>
#include <QString>

#include <memory>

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
    bool isWordCharacter() const
    {
        if (atEnd())
            return false;
        // An ASCII letter or digit starts its character whatever marks follow it.
        const char16_t c = m_text.text()[m_pos].unicode();
        if (c < 0x80)
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || is(u'_');
        return isLetter() || isNumber();
    }
    bool isHexCharacter() const;

    // The one way the cursor moves, so that line and column always describe it.
    void step()
    {
        if (atEnd())
            return;
        // A line feed is always a character of its own.
        if (m_text.text()[m_pos] == u'\n') {
            ++m_line;
            m_column = 1;
            ++m_pos;
            return;
        }
        ++m_column;
        m_pos = m_text.next(m_pos);
    }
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
    // Built once blocks that never close have cost a few walks over the text.
    std::unique_ptr<ScriptBlockIndex> m_blockIndex;
    qsizetype m_failedBlockCost = 0;
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    qint64 m_column = 1;
};
