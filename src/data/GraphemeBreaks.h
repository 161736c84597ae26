#pragma once

#include <QString>
#include <QTextBoundaryFinder>

#include <memory>

// Walks a text by user-perceived characters. Zone files are almost always plain ASCII,
// so the common case steps one code unit at a time and the full segmentation is only
// computed when a character could combine with its neighbour.
class GraphemeBreaks final {
public:
    explicit GraphemeBreaks(const QString& text);
    ~GraphemeBreaks();
    GraphemeBreaks(const GraphemeBreaks&) = delete;
    GraphemeBreaks& operator=(const GraphemeBreaks&) = delete;

    const QString& text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }

    // End of the character that starts at `at` (a character boundary); `at` when at the end.
    qsizetype next(qsizetype at) const
    {
        const qsizetype n = m_text.size();
        if (at >= n)
            return n;
        if (at + 1 == n)
            return n;
        // Nothing below U+0300 extends a preceding character, and a code point below it
        // never prepends; only CR LF joins two of them.
        const char16_t c = m_text[at].unicode();
        const char16_t d = m_text[at + 1].unicode();
        if (c < 0x300 && d < 0x300 && c != u'\r')
            return at + 1;
        return slowNext(at);
    }

    // The character at `at` is exactly the one code unit `c`.
    bool is(qsizetype at, char16_t c) const
    {
        return at < m_text.size() && m_text[at].unicode() == c && next(at) == at + 1;
    }

    // First code point of the character at `at`, 0 at the end.
    char32_t codePoint(qsizetype at) const;

    // Whether `at` is a character boundary (the start or end counts).
    bool isBoundary(qsizetype at) const;

private:
    qsizetype slowNext(qsizetype at) const;

    QString m_text;
    mutable std::unique_ptr<QTextBoundaryFinder> m_finder;
};

// Unicode classes of a character, by its first code point.
namespace graphemeclass {
bool isLetter(char32_t c);
bool isNumber(char32_t c);
bool isWhitespace(char32_t c);
} // namespace graphemeclass
