/*
 * Implements the slow paths of GraphemeBreaks. A QTextBoundaryFinder is built the first time a
 * position needs full Unicode segmentation, then reused and repositioned for each later query.
 * codePoint combines a valid surrogate pair and otherwise returns the lone unit. The graphemeclass
 * tests answer ASCII directly and use Qt's Unicode tables above U+007F.
 */
#include "data/GraphemeBreaks.h"

#include <QChar>

GraphemeBreaks::GraphemeBreaks(const QString& text)
    : m_text(text)
{
}

GraphemeBreaks::~GraphemeBreaks() = default;

char32_t GraphemeBreaks::codePoint(qsizetype at) const
{
    if (at >= m_text.size())
        return 0;
    const QChar c = m_text[at];
    if (c.isHighSurrogate() && at + 1 < m_text.size() && m_text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, m_text[at + 1]);
    return c.unicode();
}

qsizetype GraphemeBreaks::slowNext(qsizetype at) const
{
    if (!m_finder)
        m_finder = std::make_unique<QTextBoundaryFinder>(QTextBoundaryFinder::Grapheme, m_text);
    m_finder->setPosition(at);
    const qsizetype end = m_finder->toNextBoundary();
    // The finder answers -1 only past the end; never move backwards or stand still.
    return end <= at ? m_text.size() : end;
}

bool GraphemeBreaks::isBoundary(qsizetype at) const
{
    // The start and the end of the text, and any position beyond them, always count as boundaries.
    if (at <= 0 || at >= m_text.size())
        return true;
    const char16_t c = m_text[at - 1].unicode();
    const char16_t d = m_text[at].unicode();
    // Below U+0300 only CR followed by LF stays joined, so "\r\n" has no boundary at 1 while "ab"
    // does.
    if (c < 0x300 && d < 0x300 && !(c == u'\r' && d == u'\n'))
        return true;
    if (!m_finder)
        m_finder = std::make_unique<QTextBoundaryFinder>(QTextBoundaryFinder::Grapheme, m_text);
    m_finder->setPosition(at);
    return m_finder->isAtBoundary();
}

namespace graphemeclass {

bool isLetter(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // As in text::isLetter, letter numbers count as letters here too.
    return QChar::isLetter(c) || QChar::category(c) == QChar::Number_Letter;
}

bool isNumber(char32_t c)
{
    if (c < 0x80)
        return c >= u'0' && c <= u'9';
    switch (QChar::category(c)) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool isWhitespace(char32_t c)
{
    // ASCII white space here includes tab through CR, so line breaks count, unlike in
    // text::isWhitespace.
    if (c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return QChar::isSpace(c);
}

} // namespace graphemeclass
