/*
 * Precomputes, for every character boundary of a text, where a script block scan starting there
 * closes. The tables are filled from right to left, so each entry is a constant-time step from
 * entries further right. The constructor does all the work; closingEnd is then a binary search
 * over the boundaries plus one table lookup.
 */
#include "data/ScriptBlockIndex.h"

#include <algorithm>

namespace {
const QLatin1String kDilBegin("dilbegin");
const QLatin1String kDilEnd("dilend");
constexpr qsizetype kNone = -1;
} // namespace

ScriptBlockIndex::ScriptBlockIndex(const GraphemeBreaks& text)
{
    const QString& s = text.text();
    for (qsizetype p = 0; p < s.size(); p = text.next(p))
        m_boundaries.push_back(p);
    m_boundaries.push_back(s.size());
    const qsizetype end = qsizetype(m_boundaries.size()) - 1;
    // Each lambda answers false at and past the end unit, so the loops can read unit k + 1 without
    // extra checks.
    auto is = [&](qsizetype k, char16_t c) { return k < end && text.is(m_boundaries[size_t(k)], c); };
    auto isLetter = [&](qsizetype k) { return k < end && graphemeclass::isLetter(text.codePoint(m_boundaries[size_t(k)])); };
    auto isWordCharacter = [&](qsizetype k) {
        if (k >= end)
            return false;
        const char32_t c = text.codePoint(m_boundaries[size_t(k)]);
        return graphemeclass::isLetter(c) || graphemeclass::isNumber(c) || is(k, u'_');
    };

    // Right to left: where a quoted run whose contents start at k ends (at its closing
    // quote), and where a run of word characters from k ends.
    std::vector<qsizetype> quoteClose(size_t(end) + 1);
    std::vector<qsizetype> wordEnd(size_t(end) + 1);
    quoteClose[size_t(end)] = end;
    wordEnd[size_t(end)] = end;
    for (qsizetype k = end - 1; k >= 0; --k) {
        if (is(k, u'"'))
            quoteClose[size_t(k)] = k;
        else if (is(k, u'\\'))
            quoteClose[size_t(k)] = quoteClose[size_t(std::min(k + 2, end))];
        else
            quoteClose[size_t(k)] = quoteClose[size_t(k + 1)];
        wordEnd[size_t(k)] = isWordCharacter(k) ? wordEnd[size_t(k + 1)] : k;
    }

    m_close.assign(size_t(end) + 1, kNone);
    for (qsizetype k = end - 1; k >= 0; --k) {
        qsizetype next = k + 1;
        int depthChange = 0;
        if (is(k, u'"')) {
            // A quoted run is one unit: the scan resumes after its closing quote, or at the end
            // when there is none.
            next = std::min(quoteClose[size_t(k + 1)] + 1, end);
        } else if (isLetter(k)) {
            next = wordEnd[size_t(k)];
            const QStringView word = QStringView(s).mid(m_boundaries[size_t(k)], m_boundaries[size_t(next)] - m_boundaries[size_t(k)]);
            // Only a whole word equal to the keyword counts, compared exactly; a "^" right after
            // "dilend" is consumed with it.
            if (word == kDilBegin) {
                depthChange = 1;
            } else if (word == kDilEnd) {
                depthChange = -1;
                if (is(next, u'^'))
                    ++next;
            }
        }
        if (depthChange < 0) {
            // Example: in "a dilend^ b", scanning from 0 passes "a" and the space; the word at 2
            // closes at 9, just after the "^", so m_close[0] is 9.
            m_close[size_t(k)] = next;
        } else if (depthChange == 0) {
            m_close[size_t(k)] = m_close[size_t(next)];
        } else {
            // One level deeper: first the inner block closes, then this one.
            const qsizetype inner = m_close[size_t(next)];
            m_close[size_t(k)] = inner == kNone ? kNone : m_close[size_t(inner)];
        }
    }
}

std::optional<qsizetype> ScriptBlockIndex::closingEnd(qsizetype start) const
{
    // A start that is not a character boundary has no answer.
    const auto it = std::lower_bound(m_boundaries.begin(), m_boundaries.end(), start);
    if (it == m_boundaries.end() || *it != start)
        return std::nullopt;
    const qsizetype close = m_close[size_t(it - m_boundaries.begin())];
    if (close == kNone)
        return std::nullopt;
    return m_boundaries[size_t(close)];
}
