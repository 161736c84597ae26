/*
 * Implements the one-pass scans declared in the header. A Splicer collects the input with chosen
 * ranges replaced, and it returns the input itself when a pass replaced nothing. The three
 * reference decoders share one loop, driven by a table of references tried in order. The tag,
 * break and anchor scans jump between occurrences with find and only ever move forward. utf8Length
 * and the byte-level decoder work on raw UTF-16 units and UTF-8 bytes.
 */
#include "connection/MarkupScan.h"

#include "core/Text.h"

#include <array>
#include <string_view>
#include <utility>

namespace markupscan {

namespace {

// One table row: the text to match at an "&" and the single character it becomes.
struct Reference {
    QStringView text;
    char16_t replacement;
};

// Every reference starts with "&" and holds no other "&", and no replacement but the
// last one's is "&", so one left-to-right pass gives what replacing each reference in
// turn gives.
template <size_t N>
QString decodeReferences(const QString& text, const std::array<Reference, N>& references)
{
    const QStringView view(text);
    // With no "&" at all, the input is returned before any output string exists.
    qsizetype amp = view.indexOf(u'&');
    if (amp < 0)
        return text;
    QString out;
    qsizetype from = 0;
    while (amp >= 0) {
        const QStringView rest = view.sliced(amp);
        const Reference* hit = nullptr;
        // Each entry starts with "&" and ends with ";", and none is a prefix of another, so the
        // first match is the only one.
        for (const Reference& r : references) {
            if (rest.startsWith(r.text)) {
                hit = &r;
                break;
            }
        }
        // An "&" that starts no known reference stays in the text: from is not moved, so it is
        // copied later with the run around it.
        if (!hit) {
            amp = view.indexOf(u'&', amp + 1);
            continue;
        }
        // out stays null until the first replacement, which is how the end of the loop knows
        // nothing changed.
        if (out.isNull())
            out.reserve(text.size());
        out.append(view.sliced(from, amp - from));
        out.append(QChar(hit->replacement));
        // Scanning resumes after the consumed reference, so "&amp;lt;" becomes "&lt;" and is not
        // decoded a second time.
        from = amp + hit->text.size();
        amp = view.indexOf(u'&', from);
    }
    if (out.isNull())
        return text;
    out.append(view.sliced(from));
    return out;
}

constexpr std::array<Reference, 6> kCommonEntities { {
    { u"&nbsp;", u' ' },
    { u"&#39;", u'\'' },
    { u"&quot;", u'"' },
    { u"&lt;", u'<' },
    { u"&gt;", u'>' },
    { u"&amp;", u'&' },
} };

constexpr std::array<Reference, 3> kTextEntities { {
    { u"&nbsp;", u' ' },
    { u"&#39;", u'\'' },
    { u"&quot;", u'"' },
} };

constexpr std::array<Reference, 5> kMarkupReferences { {
    { u"&quot;", u'"' },
    { u"&apos;", u'\'' },
    { u"&lt;", u'<' },
    { u"&gt;", u'>' },
    { u"&amp;", u'&' },
} };

// Collects the text with some ranges replaced; the ranges come in increasing order.
class Splicer {
public:
    // Holds a reference to the input, so the input must outlive the Splicer; each use below keeps
    // both within one call.
    explicit Splicer(const QString& text)
        : m_text(text)
    {
    }
    // start must not lie before the end of the previous replacement; the unchanged gap since then
    // is copied before `with`.
    void replace(qsizetype start, qsizetype end, QStringView with)
    {
        if (m_out.isNull())
            m_out.reserve(m_text.size());
        m_out.append(QStringView(m_text).sliced(m_from, start - m_from));
        m_out.append(with);
        m_from = end;
    }
    QString finish()
    {
        // When replace was never called, the input itself is returned.
        if (m_out.isNull())
            return m_text;
        m_out.append(QStringView(m_text).sliced(m_from));
        return m_out;
    }

private:
    const QString& m_text;
    QString m_out;
    // Where the next unchanged run begins: the end of the last replaced range.
    qsizetype m_from = 0;
};

} // namespace

QString removeAll(const QString& text, QStringView needle)
{
    if (needle.isEmpty())
        return text;
    const QStringView view(text);
    Splicer out(text);
    // The next search starts past the removed occurrence, so in "aaa" with needle "aa" only the
    // first two characters go, leaving "a".
    for (qsizetype at = find(view, needle); at >= 0; at = find(view, needle, at + needle.size()))
        out.replace(at, at + needle.size(), {});
    return out.finish();
}

bool isBlank(QStringView text)
{
    // Only the first character that is not a pattern space matters: an ASCII one makes the text
    // non-blank at once, and a non-ASCII one decides by trimming the whole text; an empty text is
    // blank.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isPatternSpace(u))
            continue;
        // Beyond ASCII the Unicode classes decide.
        return u < 0x80 ? false : text::trimmed(text).isEmpty();
    }
    return true;
}

QString decodeCommonEntities(const QString& text)
{
    return decodeReferences(text, kCommonEntities);
}

QString decodeTextEntities(const QString& text)
{
    return decodeReferences(text, kTextEntities);
}

QString decodeMarkupReferences(const QString& text)
{
    return decodeReferences(text, kMarkupReferences);
}

QByteArray utf8WithMarkupReferencesDecoded(QStringView text)
{
    QByteArray bytes = text.toUtf8();
    qsizetype amp = bytes.indexOf('&');
    if (amp < 0)
        return bytes;
    // Every reference is ASCII and its replacement is shorter, so the bytes are
    // rewritten in place from left to right.
    static constexpr std::array<std::pair<std::string_view, char>, 5> kReferences { {
        { "&quot;", '"' }, { "&apos;", '\'' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&amp;", '&' },
    } };
    char* data = bytes.data();
    const qsizetype size = bytes.size();
    // Bytes before the first "&" are already in place, so reading and writing both start there.
    // write never passes read, because each replacement is one byte for a reference of four or
    // more.
    qsizetype write = amp;
    qsizetype read = amp;
    while (read < size) {
        if (data[read] == '&') {
            const std::string_view rest(data + read, size_t(size - read));
            bool replaced = false;
            for (const auto& [reference, replacement] : kReferences) {
                if (rest.starts_with(reference)) {
                    data[write++] = replacement;
                    read += qsizetype(reference.size());
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        // Any other byte, including an "&" that starts no reference, moves down by the number of
        // bytes removed so far.
        data[write++] = data[read++];
    }
    // Cuts off the bytes freed by the shorter replacements: "a&lt;b" (6 bytes) ends as "a<b" (3
    // bytes).
    bytes.truncate(write);
    return bytes;
}

QString breaksToNewlines(const QString& text)
{
    const QStringView view(text);
    const qsizetype n = view.size();
    Splicer out(text);
    qsizetype at = find(view, u"<br");
    while (at >= 0) {
        // j walks past optional white space and one "/" after "<br". Only a ">" right there
        // completes the match, so "<br />" becomes "\n" while "<bre>" and "<br//>" stay.
        qsizetype j = at + 3;
        while (j < n && isPatternSpace(view[j].unicode()))
            ++j;
        if (j < n && view[j] == u'/')
            ++j;
        if (j < n && view[j] == u'>') {
            out.replace(at, j + 1, u"\n");
            at = find(view, u"<br", j + 1);
        } else {
            at = find(view, u"<br", at + 1);
        }
    }
    return out.finish();
}

QString removeTags(const QString& text)
{
    const QStringView view(text);
    Splicer out(text);
    qsizetype lt = view.indexOf(u'<');
    while (lt >= 0) {
        // The tag runs to the first ">" after "<", so any "<" in between belongs to it: "<a<b>" is
        // removed whole.
        const qsizetype gt = view.indexOf(u'>', lt + 1);
        // With no ">" left, no later "<" can close either, so the rest is kept.
        if (gt < 0)
            break;
        if (gt == lt + 1) {
            // "<>" is no tag; the ">" cannot start one either.
            lt = view.indexOf(u'<', gt + 1);
            continue;
        }
        out.replace(lt, gt + 1, {});
        lt = view.indexOf(u'<', gt + 1);
    }
    return out.finish();
}

QString removeSimpleTag(const QString& text, QStringView name)
{
    const QStringView view(text);
    Splicer out(text);
    qsizetype lt = view.indexOf(u'<');
    while (lt >= 0) {
        qsizetype j = lt + 1;
        if (j < view.size() && view[j] == u'/')
            ++j;
        const QStringView rest = view.sliced(j);
        // The name must be followed directly by ">", and the match is case-sensitive, so "<pre
        // class=x>", "<preview>" and "<PRE>" all stay.
        if (rest.startsWith(name) && rest.sliced(name.size()).startsWith(u'>')) {
            const qsizetype end = j + name.size() + 1;
            out.replace(lt, end, {});
            lt = view.indexOf(u'<', end);
        } else {
            lt = view.indexOf(u'<', lt + 1);
        }
    }
    return out.finish();
}

QString anchorsToText(const QString& text)
{
    // <a[^>]*>([^<]*)</a>: the tag ends at the first ">", the text at the first "<",
    // and that "<" must open "</a>". A start that fails makes every start before its
    // ">" fail too, so the scan never goes back.
    const QStringView view(text);
    Splicer out(text);
    qsizetype at = find(view, u"<a");
    while (at >= 0) {
        const qsizetype gt = view.indexOf(u'>', at + 2);
        // With no ">" after this start, or no "<" after that ">", no later start can match either.
        if (gt < 0)
            break;
        const qsizetype lt = view.indexOf(u'<', gt + 1);
        if (lt < 0)
            break;
        if (view.sliced(lt).startsWith(u"</a>")) {
            // The tag and the closing "</a>" go and the text between them stays: "<a
            // href=x>look</a>" gives "look".
            out.replace(at, lt + 4, view.sliced(gt + 1, lt - gt - 1));
            at = find(view, u"<a", lt + 4);
        } else {
            at = find(view, u"<a", gt + 1);
        }
    }
    return out.finish();
}

QString concat(std::initializer_list<QStringView> parts)
{
    // Sizes are summed first, so the result is allocated once.
    qsizetype size = 0;
    for (QStringView p : parts)
        size += p.size();
    QString out;
    out.reserve(size);
    for (QStringView p : parts)
        out.append(p);
    return out;
}

qsizetype utf8Length(QStringView text)
{
    // One byte per unit, one more from U+0080 and another from U+0800: a loop the
    // compiler vectorises. Only surrogates need the careful walk below.
    const qsizetype n = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.data());
    qsizetype extra = 0;
    qsizetype surrogates = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        extra += qsizetype(c >= 0x80) + qsizetype(c >= 0x800);
        surrogates += qsizetype(c >= 0xD800 && c <= 0xDFFF);
    }
    // Without surrogates each unit is a whole code point and the sum is exact: "é€" is 2 units
    // plus 1 plus 2 extra, 5 bytes.
    if (surrogates == 0)
        return n + extra;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

} // namespace markupscan
