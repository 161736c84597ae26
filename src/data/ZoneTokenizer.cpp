/*
 * Turns zone text into tokens in a single pass. Each iteration skips whitespace, records the line
 * and column, and dispatches on the current character to a section marker, string, number, word or
 * punctuation reader; any other character is dropped. The word "dilbegin" hands over to
 * scriptBlock, which jumps to the matching "dilend" or gives up and rewinds. The word "dilcopy"
 * hands over to scriptAttachment, which swallows its argument list. Rewinds after failed scans add
 * up into a cost, and once that cost passes a limit a ScriptBlockIndex is built and answers all
 * later block lookups.
 */
#include "data/ZoneTokenizer.h"

namespace {
const QString kDilBegin = QStringLiteral("dilbegin");
const QString kDilEnd = QStringLiteral("dilend");
const QString kDilCopy = QStringLiteral("dilcopy");

// Appends with the capacity doubled whenever it runs out. A list that outgrew its
// reserve() would otherwise grow by too little at a time and copy every token again.
void appendToken(QList<Token>& tokens, Token token)
{
    // For example, a full list of capacity 0 reserves 64, and one of capacity 100 reserves 264.
    if (tokens.size() == tokens.capacity())
        tokens.reserve(tokens.capacity() * 2 + 64);
    tokens.append(std::move(token));
}

// Sets type only when it returns true; callers must not read type otherwise.
bool isPunctuation(char16_t c, TokenType& type)
{
    switch (c) {
    case u'{': type = TokenType::lbrace; return true;
    case u'}': type = TokenType::rbrace; return true;
    case u';': type = TokenType::semicolon; return true;
    case u',': type = TokenType::comma; return true;
    case u'@': type = TokenType::at; return true;
    case u'/': type = TokenType::slash; return true;
    case u'[': type = TokenType::lbracket; return true;
    case u']': type = TokenType::rbracket; return true;
    case u'(': type = TokenType::lparen; return true;
    case u')': type = TokenType::rparen; return true;
    default: return false;
    }
}
} // namespace

ZoneTokenizer::ZoneTokenizer(const QString& input)
    : m_text(input)
{
}

bool ZoneTokenizer::isLetter() const
{
    return !atEnd() && graphemeclass::isLetter(current());
}

bool ZoneTokenizer::isNumber() const
{
    return !atEnd() && graphemeclass::isNumber(current());
}

bool ZoneTokenizer::isWhitespace() const
{
    return !atEnd() && graphemeclass::isWhitespace(current());
}

bool ZoneTokenizer::isHexCharacter() const
{
    if (isNumber())
        return true;
    // Only a character made of one code unit can be an ASCII hex letter; the letter test reads
    // that single unit.
    if (atEnd() || m_text.next(m_pos) != m_pos + 1)
        return false;
    const char16_t c = m_text.text()[m_pos].unicode();
    return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

void ZoneTokenizer::skipWhitespace()
{
    while (isWhitespace())
        step();
}

QList<Token> ZoneTokenizer::tokenize()
{
    QList<Token> tokens;
    // About one token in six characters is usual in zone files.
    tokens.reserve(m_text.size() / 6 + 64);
    for (;;) {
        skipWhitespace();
        if (atEnd())
            break;
        // Taken before the token is read, because reading moves m_line and m_column to the token's
        // end.
        const qint64 line = m_line;
        const qint64 column = m_column;
        Token token;
        TokenType punctuation = TokenType::eof;
        if (is(u'%')) {
            token = sectionMarker();
        } else if (is(u'"')) {
            token = string();
        } else if (isNumber() || (is(u'-') && m_text.next(m_pos) < m_text.size()
                                      && graphemeclass::isNumber(m_text.codePoint(m_text.next(m_pos))))) {
            token = number();
        } else if (isLetter() || is(u'_')) {
            token = word();
            if (token.type == TokenType::symbol && token.value == kDilBegin) {
                appendToken(tokens, scriptBlock(line, column));
                continue;
            }
            if (token.type == TokenType::symbol && token.value == kDilCopy) {
                appendToken(tokens, scriptAttachment(line));
                continue;
            }
        } else if (m_text.next(m_pos) == m_pos + 1 && isPunctuation(m_text.text()[m_pos].unicode(), punctuation)) {
            token.type = punctuation;
            token.value = m_text.text().mid(m_pos, 1);
            step();
        } else {
            step();
            continue;
        }
        token.line = line;
        token.column = column;
        appendToken(tokens, std::move(token));
    }
    // Placed at the position after the last character, so errors at the end of input point past
    // the text.
    appendToken(tokens, Token { TokenType::eof, QString(), m_line, m_column });
    return tokens;
}

Token ZoneTokenizer::sectionMarker()
{
    step();
    const qsizetype start = m_pos;
    while (isLetter())
        step();
    // The marker keeps its percent sign, so "%rooms" has the value "%rooms" and a bare "%" has the
    // value "%".
    return Token { TokenType::sectionMarker, u'%' + m_text.text().mid(start, m_pos - start), 0, 0 };
}

Token ZoneTokenizer::string()
{
    step();
    QString value;
    qsizetype runStart = m_pos;
    bool endsWithBackslash = false;
    // Text is copied in runs between escapes, not one character at a time. For the input `"a\"b"`
    // the result is `a"b`.
    while (!atEnd()) {
        if (is(u'"')) {
            if (!endsWithBackslash) {
                value += QStringView(m_text.text()).mid(runStart, m_pos - runStart);
                step();
                return Token { TokenType::string, value, 0, 0 };
            }
            // An escaped quote: the backslash gives way to the quote itself.
            value += QStringView(m_text.text()).mid(runStart, m_pos - 1 - runStart);
            value += u'"';
            endsWithBackslash = false;
            step();
            runStart = m_pos;
            continue;
        }
        endsWithBackslash = is(u'\\');
        step();
    }
    // An unterminated string runs to the end of the text and takes everything read up to there.
    value += QStringView(m_text.text()).mid(runStart, m_pos - runStart);
    return Token { TokenType::string, value, 0, 0 };
}

Token ZoneTokenizer::number()
{
    const qsizetype start = m_pos;
    if (is(u'-'))
        step();
    // A "0x" or "0X" prefix switches to hex digits; "-0x1F" becomes one token. "0x" with no digits
    // after it is still a number token holding "0x".
    if (is(u'0')) {
        step();
        if (is(u'x') || is(u'X')) {
            step();
            while (isHexCharacter())
                step();
            return Token { TokenType::number, m_text.text().mid(start, m_pos - start), 0, 0 };
        }
    }
    while (isNumber())
        step();
    return Token { TokenType::number, m_text.text().mid(start, m_pos - start), 0, 0 };
}

QString ZoneTokenizer::readWord()
{
    const qsizetype start = m_pos;
    while (isWordCharacter())
        step();
    return m_text.text().mid(start, m_pos - start);
}

Token ZoneTokenizer::word()
{
    return Token { TokenType::symbol, readWord(), 0, 0 };
}

// Consumes the opening quote, every escaped pair, and the closing quote. At the end of the text,
// the final step does nothing.
void ZoneTokenizer::skipQuotedRun()
{
    step();
    while (!atEnd() && !is(u'"')) {
        if (is(u'\\'))
            step();
        step();
    }
    step();
}

// On success the cursor sits after the matching "dilend" (and its optional "^"), and one dilblock
// token at column 1 stands for the whole block. On failure the "dilbegin" word comes back as a
// plain symbol, and tokenizing resumes right after it.
Token ZoneTokenizer::scriptBlock(qint64 line, qint64 column)
{
    const Token dilBlock { TokenType::dilBlock, QStringLiteral("dilblock"), line, 1 };
    const Token unclosed { TokenType::symbol, kDilBegin, line, column };
    // With the index built, the block end is looked up rather than scanned; it is still reached
    // through step so line and column stay right.
    if (m_blockIndex) {
        const std::optional<qsizetype> end = m_blockIndex->closingEnd(m_pos);
        if (!end)
            return unclosed;
        while (m_pos < *end)
            step();
        return dilBlock;
    }

    const qsizetype resumePos = m_pos;
    const qint64 resumeLine = m_line;
    const qint64 resumeColumn = m_column;
    qsizetype depth = 1;
    // Nested "dilbegin" words raise the depth, and quoted text is skipped so that words inside
    // strings do not count.
    while (!atEnd() && depth > 0) {
        if (is(u'"')) {
            skipQuotedRun();
        } else if (isLetter()) {
            const QString w = readWord();
            if (w == kDilBegin) {
                ++depth;
            } else if (w == kDilEnd) {
                --depth;
                if (is(u'^'))
                    step();
            }
        } else {
            step();
        }
    }
    if (depth == 0)
        return dilBlock;
    // Never closed: read on as ordinary text right after the word.
    m_failedBlockCost += m_pos - resumePos;
    m_pos = resumePos;
    m_line = resumeLine;
    m_column = resumeColumn;
    constexpr qsizetype kFreeWalks = 2;
    constexpr qsizetype kFreeCost = 4096;
    // For a 10,000-character text, failed scans may cover 24,096 characters in total before the
    // index is built.
    if (m_failedBlockCost > kFreeWalks * m_text.size() + kFreeCost)
        m_blockIndex = std::make_unique<ScriptBlockIndex>(m_text);
    return unclosed;
}

void ZoneTokenizer::skipArgumentList()
{
    skipWhitespace();
    // Without parentheses, everything up to and including the next semicolon is skipped.
    if (!is(u'(')) {
        while (!atEnd() && !is(u';'))
            step();
        step();
        return;
    }
    qsizetype depth = 0;
    // Parentheses are counted across nesting, with strings skipped. The rest of the line up to a
    // semicolon or line feed is then dropped, and the semicolon is consumed when present.
    do {
        if (is(u'"')) {
            skipQuotedRun();
            continue;
        }
        if (is(u'('))
            ++depth;
        else if (is(u')'))
            --depth;
        step();
    } while (!atEnd() && depth > 0);
    while (!atEnd() && !is(u';') && !is(u'\n'))
        step();
    if (is(u';'))
        step();
}

Token ZoneTokenizer::scriptAttachment(qint64 line)
{
    skipWhitespace();
    QString value;
    // The value is "name" or "name@zone". When no word follows, it stays empty and only the
    // argument list is skipped.
    if (isLetter() || is(u'_')) {
        value = readWord();
        if (is(u'@')) {
            step();
            value += u'@' + readWord();
        }
    }
    skipArgumentList();
    return Token { TokenType::dilCopy, value, line, 1 };
}
