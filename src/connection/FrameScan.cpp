#include "connection/FrameScan.h"

#include "connection/MarkupScan.h"

#include <QString>

#include <functional>

namespace framescan {

namespace {

constexpr QStringView kOpen = u"<data";
constexpr QStringView kClose = u"</data>";
constexpr QStringView kType = u"type=";

bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

// The first hit at or after a position. It remembers its last answer, so a run of
// non-decreasing queries scans the text once.
class ForwardFinder {
public:
    using Search = std::function<qsizetype(QStringView, qsizetype)>;

    ForwardFinder(QStringView text, Search search)
        : m_text(text)
        , m_search(std::move(search))
    {
    }

    qsizetype operator()(qsizetype from)
    {
        if (from > m_text.size())
            return -1;
        if (m_valid && from >= m_from && (m_result < 0 || from <= m_result))
            return m_result;
        m_from = from;
        m_result = m_search(m_text, from);
        m_valid = true;
        return m_result;
    }

private:
    QStringView m_text;
    Search m_search;
    bool m_valid = false;
    qsizetype m_from = 0;
    qsizetype m_result = -1;
};

qsizetype findChar(QStringView text, qsizetype from, char16_t c)
{
    return text.indexOf(QChar(c), from);
}

qsizetype findQuote(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (isQuote(text[i]))
            return i;
    }
    return -1;
}

qsizetype findClose(QStringView text, qsizetype from)
{
    return markupscan::find(text, kClose, from);
}

ForwardFinder charFinder(QStringView text, char16_t c)
{
    return ForwardFinder(text, [c](QStringView t, qsizetype from) { return findChar(t, from, c); });
}

ForwardFinder closeFinder(QStringView text)
{
    return ForwardFinder(text, findClose);
}

} // namespace

QList<FrameMatch> findFrames(QStringView text)
{
    // For a start "<data" with its tag ending at the first ">" (T), the pattern tries
    // the last "type='$" of the tag first. Its name runs to the next quote, which may
    // lie past T; every earlier candidate's name ends at a quote inside the tag, so
    // they all share T and the first "</data>" after it. A failed start fails every
    // start before T as well.
    QList<FrameMatch> matches;
    const qsizetype n = text.size();
    ForwardFinder tagEnd = charFinder(text, u'>');
    ForwardFinder nameEnd(text, findQuote);
    ForwardFinder lastTagEnd = charFinder(text, u'>');
    ForwardFinder lastClose = closeFinder(text);
    ForwardFinder tagClose = closeFinder(text);
    QList<qsizetype> candidates;

    qsizetype pos = 0;
    while (true) {
        const qsizetype start = markupscan::find(text, kOpen, pos);
        if (start < 0)
            break;
        const qsizetype tag = tagEnd(start + kOpen.size());
        if (tag < 0)
            break;
        const QStringView inTag = text.first(tag);
        candidates.clear();
        for (qsizetype c = markupscan::find(inTag, kType, start + kOpen.size()); c >= 0; c = markupscan::find(inTag, kType, c + 1)) {
            if (c + 6 < n && isQuote(text[c + 5]) && text[c + 6] == u'$')
                candidates.append(c);
        }
        if (candidates.isEmpty()) {
            pos = tag + 1;
            continue;
        }

        const qsizetype last = candidates.last();
        if (last + 7 < n && !isQuote(text[last + 7])) {
            const qsizetype quote = nameEnd(last + 7);
            if (quote >= 0) {
                const qsizetype gt = lastTagEnd(quote + 1);
                if (gt >= 0) {
                    const qsizetype close = lastClose(gt + 1);
                    if (close >= 0) {
                        matches.append(FrameMatch { { start, close + kClose.size() }, { last + 6, quote }, { gt + 1, close } });
                        pos = close + kClose.size();
                        continue;
                    }
                }
            }
        }

        bool matched = false;
        if (candidates.size() > 1) {
            const qsizetype close = tagClose(tag + 1);
            for (qsizetype k = candidates.size() - 2; close >= 0 && k >= 0; --k) {
                const qsizetype c = candidates[k];
                if (isQuote(text[c + 7]))
                    continue;
                const qsizetype quote = findQuote(inTag, c + 7);
                if (quote < 0)
                    continue;
                matches.append(FrameMatch { { start, close + kClose.size() }, { c + 6, quote }, { tag + 1, close } });
                pos = close + kClose.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            pos = tag + 1;
    }
    return matches;
}

bool canFindNamed(QStringView name)
{
    return !name.contains(u'\'') && !name.contains(u'"') && !name.contains(u'>');
}

QList<Range> findNamedFrames(QStringView text, QStringView name)
{
    // The whole opening tag lies before its first ">", so a start matches exactly when
    // its tag holds the type attribute and a "</data>" follows the tag.
    QList<Range> matches;
    const qsizetype n = text.size();
    ForwardFinder tagEnd = charFinder(text, u'>');
    ForwardFinder tagClose = closeFinder(text);
    qsizetype pos = 0;
    while (true) {
        const qsizetype start = markupscan::find(text, kOpen, pos);
        if (start < 0)
            break;
        const qsizetype tag = tagEnd(start + kOpen.size());
        if (tag < 0)
            break;
        const QStringView inTag = text.first(tag);
        bool typed = false;
        for (qsizetype c = markupscan::find(inTag, kType, start + kOpen.size()); c >= 0 && !typed; c = markupscan::find(inTag, kType, c + 1)) {
            const qsizetype nameStart = c + kType.size() + 1;
            const qsizetype nameEnd = nameStart + name.size();
            typed = nameEnd < n && isQuote(text[c + kType.size()]) && text.sliced(nameStart).startsWith(name)
                && isQuote(text[nameEnd]);
        }
        if (!typed) {
            pos = tag + 1;
            continue;
        }
        const qsizetype close = tagClose(tag + 1);
        if (close < 0)
            break;
        matches.append(Range { start, close + kClose.size() });
        pos = close + kClose.size();
    }
    return matches;
}

QString removeRanges(QStringView text, const QList<Range>& ranges)
{
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (const Range& r : ranges) {
        out.append(text.sliced(from, r.start - from));
        from = r.end;
    }
    out.append(text.sliced(from));
    return out;
}

} // namespace framescan
