#include "connection/MarkupNormalizer.h"

#include "connection/CommandLink.h"
#include "connection/MarkupScan.h"

#include <QList>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <queue>
#include <set>
#include <vector>

namespace {

// The line classes the class pass converts, in the order it applies them.
constexpr std::array<QStringView, 21> kKnownServerClasses {
    u"say_self", u"say_other", u"ask_self", u"ask_other", u"shout_self", u"shout_other", u"whisper",
    u"tell_self", u"tell_other", u"hit_me", u"miss_me", u"nodam_me", u"shield_me", u"hit_opponent",
    u"miss_opponent", u"nodam_opponent", u"shield_opponent", u"spells", u"obj_title", u"npc_title", u"xpgain",
};

constexpr std::array<QStringView, 19> kColorClasses {
    u"cr", u"cpr", u"cg", u"cpg", u"cy", u"cpy", u"cb", u"cpb", u"cm", u"cpm", u"cc", u"cpc", u"cw", u"cpw",
    u"cn", u"cpn", u"ca", u"default", u"DEFAULT",
};

struct ClassRule {
    QString open;
    QString close;
    QString marker;
};

// For each class: div with single quotes, div with double quotes, then the same for span.
const QList<ClassRule>& classRules()
{
    static const QList<ClassRule> rules = [] {
        QList<ClassRule> out;
        for (QStringView c : kKnownServerClasses) {
            const QString marker = markupscan::concat({ u"[", c, u"]" });
            for (QStringView element : { QStringView(u"div"), QStringView(u"span") }) {
                const QString close = markupscan::concat({ u"</", element, u">" });
                for (QStringView quote : { QStringView(u"'"), QStringView(u"\"") }) {
                    out.append({ markupscan::concat({ u"<", element, u" class=", quote, c, quote, u">" }), close, marker });
                }
            }
        }
        return out;
    }();
    return rules;
}

// Which rules' openings the text holds, found from its "class=" attributes in one
// pass instead of one search per rule.
using RuleSet = std::bitset<kKnownServerClasses.size() * 4>;

RuleSet rulesWithOpenings(QStringView text)
{
    RuleSet present;
    constexpr QStringView kClass = u"class=";
    for (qsizetype at = markupscan::find(text, kClass); at >= 0; at = markupscan::find(text, kClass, at + kClass.size())) {
        const bool isDiv = at >= 5 && text.sliced(at - 5, 5) == u"<div ";
        const bool isSpan = at >= 6 && text.sliced(at - 6, 6) == u"<span ";
        const qsizetype quoteAt = at + kClass.size();
        if ((!isDiv && !isSpan) || quoteAt >= text.size())
            continue;
        const QChar quote = text[quoteAt];
        if (quote != u'\'' && quote != u'"')
            continue;
        const qsizetype close = text.indexOf(quote, quoteAt + 1);
        if (close < 0 || close + 1 >= text.size() || text[close + 1] != u'>')
            continue;
        const QStringView name = text.sliced(quoteAt + 1, close - quoteAt - 1);
        const auto known = std::find(kKnownServerClasses.begin(), kKnownServerClasses.end(), name);
        if (known == kKnownServerClasses.end())
            continue;
        const qsizetype index = (known - kKnownServerClasses.begin()) * 4 + (isSpan ? 2 : 0) + (quote == u'"' ? 1 : 0);
        present.set(size_t(index));
    }
    return present;
}

struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
};

using Positions = QVarLengthArray<qsizetype, 16>;
using Spans = QVarLengthArray<Span, 16>;

Positions occurrences(QStringView text, QStringView needle)
{
    Positions out;
    for (qsizetype at = markupscan::find(text, needle); at >= 0; at = markupscan::find(text, needle, at + needle.size()))
        out.append(at);
    return out;
}

// The rule applied as written, without rewriting the text for every opening. The
// deleted closings are kept as merged ranges of the original text; the openings and
// closings still to be taken are candidate starts, checked against the current text
// when their turn comes. Deleting a closing joins the text on its two sides, so only
// there can a new opening or closing appear; those are added as candidates. A marker
// holds neither tag's characters, so nothing forms across it: the text up to the
// opening just replaced is final.
class LiteralClassRule {
public:
    LiteralClassRule(QStringView text, const ClassRule& rule)
        : m_text(text)
        , m_rule(rule)
        , m_reach(std::max(rule.open.size(), rule.close.size()) - 1)
    {
        for (const qsizetype at : occurrences(text, rule.open))
            m_opens.push(at);
        for (const qsizetype at : occurrences(text, rule.close))
            m_closes.insert(m_closes.end(), at);
    }

    QString apply()
    {
        while (!m_opens.empty()) {
            const qsizetype open = m_opens.top();
            m_opens.pop();
            const qsizetype openEnd = open >= m_final ? matchEnd(open, m_rule.open) : -1;
            if (openEnd < 0)
                continue;
            m_replaced.append({ open, openEnd });
            m_final = openEnd;
            // Candidates no longer in the text are dropped on the way.
            for (auto c = m_closes.lower_bound(openEnd); c != m_closes.end();) {
                const qsizetype close = *c;
                c = m_closes.erase(c);
                const qsizetype closeEnd = matchEnd(close, m_rule.close);
                if (closeEnd >= 0) {
                    deleteAndRescan(close, closeEnd);
                    break;
                }
            }
        }
        return result();
    }

private:
    // Where `tag` ends if the current text holds it starting at `at` (a kept
    // character after the final part), else -1. Deleted ranges are merged with
    // their neighbours, so the character after one is always kept.
    qsizetype matchEnd(qsizetype at, QStringView tag) const
    {
        auto next = m_deleted.upper_bound(at);
        if (next != m_deleted.begin() && std::prev(next)->second > at)
            return -1;
        for (const QChar c : tag) {
            if (at >= m_text.size() || m_text[at] != c)
                return -1;
            ++at;
            if (next != m_deleted.end() && next->first == at)
                at = (next++)->second;
        }
        return at;
    }

    // Deletes [start, end) (a closing's characters and the deleted ranges between
    // them) and takes as candidates the tags that now cross the joint.
    void deleteAndRescan(qsizetype start, qsizetype end)
    {
        auto it = m_deleted.lower_bound(start);
        while (it != m_deleted.end() && it->first <= end) {
            end = std::max(end, it->second);
            it = m_deleted.erase(it);
        }
        if (it != m_deleted.begin() && std::prev(it)->second == start) {
            --it;
            start = it->first;
            m_deleted.erase(it);
        }
        const auto joined = m_deleted.emplace(start, end).first;

        // The kept characters on both sides of the joint, as far as a tag could reach.
        QVarLengthArray<qsizetype, 64> window;
        auto before = joined;
        for (qsizetype at = start; window.size() < m_reach && at > m_final;) {
            if (before != m_deleted.begin() && std::prev(before)->second == at) {
                at = (--before)->first;
                continue;
            }
            window.append(--at);
        }
        std::reverse(window.begin(), window.end());
        const qsizetype joint = window.size();
        auto after = std::next(joined);
        for (qsizetype at = end; window.size() < joint + m_reach && at < m_text.size();) {
            window.append(at++);
            if (after != m_deleted.end() && after->first == at)
                at = (after++)->second;
        }

        const auto addCrossing = [&](QStringView tag, auto&& add) {
            for (qsizetype s = std::max<qsizetype>(0, joint - tag.size() + 1); s < joint; ++s) {
                if (s + tag.size() > window.size())
                    break;
                qsizetype k = 0;
                while (k < tag.size() && m_text[window[s + k]] == tag[k])
                    ++k;
                if (k == tag.size())
                    add(window[s]);
            }
        };
        addCrossing(m_rule.open, [&](qsizetype at) { m_opens.push(at); });
        addCrossing(m_rule.close, [&](qsizetype at) { m_closes.insert(at); });
    }

    // The original text without the deleted ranges, each replaced opening as the
    // marker. A joined opening can hold deleted ranges, and the last of them can
    // reach past it.
    QString result() const
    {
        struct Cut {
            Span span;
            bool marker = false;
        };
        QList<Cut> cuts;
        cuts.reserve(m_replaced.size() + qsizetype(m_deleted.size()));
        for (const Span& open : m_replaced)
            cuts.append({ open, true });
        for (const auto& [start, end] : m_deleted)
            cuts.append({ { start, end }, false });
        std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.span.start < b.span.start; });

        QString out;
        out.reserve(m_text.size());
        qsizetype from = 0;
        for (const Cut& cut : cuts) {
            if (cut.span.start > from)
                out.append(m_text.sliced(from, cut.span.start - from));
            if (cut.marker)
                out.append(m_rule.marker);
            from = std::max(from, cut.span.end);
        }
        out.append(m_text.sliced(from));
        return out;
    }

    QStringView m_text;
    const ClassRule& m_rule;
    qsizetype m_reach;
    std::priority_queue<qsizetype, std::vector<qsizetype>, std::greater<>> m_opens;
    std::set<qsizetype> m_closes;
    std::map<qsizetype, qsizetype> m_deleted;
    QList<Span> m_replaced;
    // Where the text after the last replaced opening begins; nothing before it changes.
    qsizetype m_final = 0;
};

// Whether deleting the closing at `closeAt` joins the text on its two sides into a
// new opening or closing. Left of it, earlier deletions are skipped and a replaced
// opening ends the window (its bracketed marker can be part of neither).
bool joinsNewTag(QStringView text, const ClassRule& rule, qsizetype closeAt, const Spans& deleted,
    const Spans& replaced)
{
    const qsizetype reach = std::max(rule.open.size(), rule.close.size()) - 1;
    // The kept characters left of the closing, gathered right to left, then those right of it.
    QVarLengthArray<QChar, 64> window;
    qsizetype pos = closeAt;
    qsizetype d = deleted.size() - 1;
    const qsizetype lastReplacedEnd = replaced.isEmpty() ? -1 : replaced.last().end;
    while (window.size() < reach && pos > 0) {
        if (d >= 0 && deleted[d].end == pos) {
            pos = deleted[d].start;
            --d;
            continue;
        }
        if (pos == lastReplacedEnd)
            break;
        window.append(text[pos - 1]);
        --pos;
    }
    std::reverse(window.begin(), window.end());
    const qsizetype joint = window.size();
    const qsizetype rightStart = closeAt + rule.close.size();
    const QStringView right = text.sliced(rightStart, std::min(reach, text.size() - rightStart));
    window.append(right.data(), right.size());
    const QStringView joined(window.data(), window.size());
    for (QStringView tag : { QStringView(rule.open), QStringView(rule.close) }) {
        for (qsizetype s = std::max<qsizetype>(0, joint - tag.size() + 1); s < joint; ++s) {
            if (joined.sliced(s).startsWith(tag))
                return true;
        }
    }
    return false;
}

// The same result in one pass: the openings are taken in order and each takes the
// first closing after it that no earlier opening took. Deleting a closing joins its
// neighbours, which may (in contrived text) form a new tag; then the rule is applied
// as written.
std::optional<QString> applyClassRuleInOnePass(const QString& text, const ClassRule& rule)
{
    const Positions opens = occurrences(text, rule.open);
    if (opens.isEmpty())
        return text;
    const Positions closes = occurrences(text, rule.close);
    Spans replaced;
    Spans deleted;
    qsizetype next = 0;
    for (const qsizetype open : opens) {
        replaced.append({ open, open + rule.open.size() });
        while (next < closes.size() && closes[next] < open + rule.open.size())
            ++next;
        if (next == closes.size())
            continue;
        const qsizetype close = closes[next++];
        if (joinsNewTag(text, rule, close, deleted, replaced))
            return std::nullopt;
        // Adjacent deletions are kept as one span, so that looking left past a run
        // of them costs one step.
        if (!deleted.isEmpty() && deleted.last().end == close)
            deleted.last().end = close + rule.close.size();
        else
            deleted.append({ close, close + rule.close.size() });
    }

    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    qsizetype from = 0;
    qsizetype r = 0;
    qsizetype d = 0;
    while (r < replaced.size() || d < deleted.size()) {
        const bool takeOpen = d == deleted.size() || (r < replaced.size() && replaced[r].start < deleted[d].start);
        const Span span = takeOpen ? replaced[r++] : deleted[d++];
        out.append(view.sliced(from, span.start - from));
        if (takeOpen)
            out.append(rule.marker);
        from = span.end;
    }
    out.append(view.sliced(from));
    return out;
}

struct ColorMatch {
    Span span;
    bool isDiv = false;
    QStringView color;
};

// Every match of <(div|span)\s+class=['"](colour classes)['"]>; none can overlap.
QList<ColorMatch> findColorSpans(QStringView text)
{
    QList<ColorMatch> matches;
    const qsizetype n = text.size();
    for (qsizetype lt = text.indexOf(u'<'); lt >= 0; lt = text.indexOf(u'<', lt + 1)) {
        const QStringView rest = text.sliced(lt + 1);
        const bool isDiv = rest.startsWith(u"div");
        if (!isDiv && !rest.startsWith(u"span"))
            continue;
        qsizetype i = lt + 1 + (isDiv ? 3 : 4);
        const qsizetype spaces = i;
        while (i < n && markupscan::isPatternSpace(text[i].unicode()))
            ++i;
        if (i == spaces || !text.sliced(i).startsWith(u"class="))
            continue;
        i += 6;
        if (i >= n || (text[i] != u'\'' && text[i] != u'"'))
            continue;
        const qsizetype nameStart = ++i;
        while (i < n && text[i] != u'\'' && text[i] != u'"')
            ++i;
        if (i + 1 >= n || text[i + 1] != u'>')
            continue;
        const QStringView name = text.sliced(nameStart, i - nameStart);
        const auto known = std::find(kColorClasses.begin(), kColorClasses.end(), name);
        if (known == kColorClasses.end())
            continue;
        matches.append({ { lt, i + 2 }, isDiv, *known });
    }
    return matches;
}

// The first closing at or after a position that no one has taken yet.
class ClosingPool {
public:
    ClosingPool(QStringView text, QStringView closing)
        : m_positions(occurrences(text, closing))
        , m_next(m_positions.size() + 1)
    {
        std::iota(m_next.begin(), m_next.end(), 0);
    }

    // Takes and returns the first free closing at or after `from`, or -1.
    qsizetype take(qsizetype from)
    {
        const auto first = std::lower_bound(m_positions.begin(), m_positions.end(), from);
        const qsizetype index = freeFrom(first - m_positions.begin());
        if (index == m_positions.size())
            return -1;
        m_next[index] = index + 1;
        return m_positions[index];
    }

private:
    qsizetype freeFrom(qsizetype index)
    {
        qsizetype root = index;
        while (m_next[root] != root)
            root = m_next[root];
        while (m_next[index] != root) {
            const qsizetype up = m_next[index];
            m_next[index] = root;
            index = up;
        }
        return root;
    }

    Positions m_positions;
    Positions m_next;
};

} // namespace

namespace {

// A type attribute whose value begins with "$" (either quote), anywhere in the text.
bool hasTypedName(QStringView view)
{
    const qsizetype n = view.size();
    for (qsizetype eq = view.indexOf(u'='); eq >= 0 && eq + 2 < n; eq = view.indexOf(u'=', eq + 1)) {
        if (eq >= 4 && (view[eq + 1] == u'\'' || view[eq + 1] == u'"') && view[eq + 2] == u'$'
            && view.sliced(eq - 4, 4) == u"type")
            return true;
    }
    return false;
}

} // namespace

bool isStructuredServerMarkup(const QString& text)
{
    // Every marker holds "<", "=", "P" or "B", all rare in ordinary output: one
    // vectorised search for each leads to the few places worth a closer look, and the
    // answer (any marker at all) does not depend on the order.
    const QStringView view(text);
    bool dataOpen = false;
    for (qsizetype lt = view.indexOf(u'<'); lt >= 0; lt = view.indexOf(u'<', lt + 1)) {
        const QStringView rest = view.sliced(lt);
        if (rest.startsWith(u"<paged>") || rest.startsWith(u"</paged>") || rest.startsWith(u"</data>")
            || rest.startsWith(u"<mud-init"))
            return true;
        // A frame usually names its type right after its opening: settled here.
        if (!dataOpen && rest.startsWith(u"<data")) {
            dataOpen = true;
            if (hasTypedName(view))
                return true;
        }
    }
    const qsizetype n = view.size();
    for (qsizetype eq = view.indexOf(u'='); eq >= 0 && eq + 1 < n; eq = view.indexOf(u'=', eq + 1)) {
        const QChar quote = view[eq + 1];
        if ((quote != u'\'' && quote != u'"') || eq < 5 || view.sliced(eq - 5, 5) != u"class")
            continue;
        const QStringView value = view.sliced(eq + 2);
        for (QStringView name : { QStringView(u"room_title"), QStringView(u"prompt"), QStringView(u"echo") }) {
            if (value.size() > name.size() && value[name.size()] == quote && value.startsWith(name))
                return true;
        }
    }
    for (qsizetype p = view.indexOf(u'P'); p >= 0; p = view.indexOf(u'P', p + 1)) {
        const QStringView rest = view.sliced(p);
        if (rest.startsWith(u"PasswordOn()") || rest.startsWith(u"PasswordOff("))
            return true;
    }
    return markupscan::contains(view, u"By what name");
}

QString convertClassMarkup(const QString& text)
{
    // Every opening holds "class=", and no replacement can make one where none was.
    if (!markupscan::contains(text, u"class="))
        return text;
    QString out = text;
    const QList<ClassRule>& rules = classRules();
    RuleSet present = rulesWithOpenings(out);
    for (qsizetype r = 0; r < rules.size(); ++r) {
        if (!present.test(size_t(r)))
            continue;
        std::optional<QString> converted = applyClassRuleInOnePass(out, rules[r]);
        out = converted ? std::move(*converted) : LiteralClassRule(out, rules[r]).apply();
        // Removing closings can (rarely) join text into an opening of a later rule.
        present = rulesWithOpenings(out);
    }
    return out;
}

QString convertColorMarkup(const QString& text)
{
    if (!markupscan::contains(text, u"class="))
        return text;
    const QList<ColorMatch> matches = findColorSpans(text);
    if (matches.isEmpty())
        return text;

    // From the last match to the first, each takes the first closing of its element
    // after it that a later match has not taken. The codes put in place hold no "<", so
    // they never join text into a new closing.
    ClosingPool divCloses(text, u"</div>");
    ClosingPool spanCloses(text, u"</span>");
    struct Edit {
        Span span;
        QString with;
    };
    QList<Edit> edits;
    edits.reserve(matches.size() * 2);
    for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
        edits.append({ m->span, markupscan::concat({ u"{", m->color, u"}" }) });
        ClosingPool& pool = m->isDiv ? divCloses : spanCloses;
        const qsizetype close = pool.take(m->span.end);
        if (close >= 0)
            edits.append({ { close, close + (m->isDiv ? 6 : 7) }, QStringLiteral("{/}") });
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.span.start < b.span.start; });

    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    qsizetype from = 0;
    for (const Edit& e : edits) {
        out.append(view.sliced(from, e.span.start - from));
        out.append(e.with);
        from = e.span.end;
    }
    out.append(view.sliced(from));
    return out;
}

QString flattenServerMarkup(const QString& text)
{
    QString out = markupscan::breaksToNewlines(text);
    // A "{cmd:" the server sent as text must never be taken for a link.
    if (markupscan::contains(out, u"{cmd:"))
        out.replace(QStringLiteral("{cmd:"), QStringLiteral(u"{\u200Bcmd:"));
    if (out.contains(u'<')) {
        out = rewriteCommandLinks(out);
        out = markupscan::anchorsToText(out);
        out = markupscan::removeSimpleTag(out, u"pre");
        out = markupscan::removeSimpleTag(out, u"u");
        out = markupscan::removeTags(out);
    }
    // "&lt;", "&gt;" and "&amp;" stay escaped: every later reader takes this text for
    // mark-up (it strips tags, then decodes), so a decoded "<well>" would vanish there.
    return markupscan::decodeTextEntities(out);
}

QString normalizeServerMessage(const QString& text)
{
    if (isStructuredServerMarkup(text))
        return text;
    return flattenServerMarkup(convertColorMarkup(convertClassMarkup(text)));
}
