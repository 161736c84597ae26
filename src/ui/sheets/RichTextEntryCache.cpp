/*
 * Keeps one rendered item per log entry in a deque ordered by id, oldest first. sync drops items
 * whose ids fell below the log's first id and clears everything when what remains is not the log's
 * beginning. It then renders the log entries past the cached count through the renderer function,
 * optionally stopping at a character budget. Each item records its plain length, line lengths and
 * link count when it is rendered. Its layout is made lazily by layoutAt in the current font and
 * freed by dropLayout or setFont; index accessors go through deque::at, which throws
 * std::out_of_range on a bad index.
 */
#include "ui/sheets/RichTextEntryCache.h"

#include "ui/sheets/RichTextLayout.h"
#include "ui/sheets/RichTextRenderer.h"

#include <algorithm>

// One entry's rendering; lineLengths always holds at least one count, so an empty text has a
// single line of length 0.
struct RichTextEntryCache::Item {
    qint64 id = 0;
    RichText text;
    std::unique_ptr<RichTextLayout> layout;
    qsizetype plainLength = 0;
    QList<qsizetype> lineLengths;
    qsizetype linkCount = 0;
};

RichTextEntryCache::RichTextEntryCache(const QFont& font, Renderer renderer)
    : m_font(font)
    , m_renderer(std::move(renderer))
{
}

RichTextEntryCache::~RichTextEntryCache() = default;

RichText RichTextEntryCache::renderLogEntry(const OutputEntry& entry)
{
    if (entry.type.kind == OutputType::Kind::echo)
        return {RichTextRun {QStringLiteral("> ") + entry.html, RichTextRenderer::plainColor(), {}}};
    return RichTextRenderer::attributedText(entry.html, false);
}

qsizetype RichTextEntryCache::sync(const QList<OutputEntry>& log, qsizetype budgetChars)
{
    if (log.isEmpty()) {
        m_entries.clear();
        return 0;
    }
    // Entries that left the front of the log.
    while (!m_entries.empty() && m_entries.front()->id < log.front().id)
        m_entries.pop_front();
    // Anything else than "the cache is the log's beginning" (a reset, ids out of step)
    // starts over.
    if (!matchesPrefix(log))
        m_entries.clear();
    const qsizetype known = size();
    qsizetype spent = 0;
    // The i == known term renders at least one entry, and the budget is checked before each
    // further one, so the last may overshoot it: with budget 100 and entries of 80 and 50
    // characters, both are rendered (spent 0, then 80 < 100) and a third is not (130).
    for (qsizetype i = known; i < log.size() && (budgetChars < 0 || i == known || spent < budgetChars); ++i) {
        spent += log[i].html.size();
        m_entries.push_back(render(log[i]));
    }
    return size() - known;
}

bool RichTextEntryCache::matchesPrefix(const QList<OutputEntry>& log) const
{
    if (m_entries.empty())
        return true;
    const qsizetype last = size() - 1;
    // Only the first and last cached ids are compared with the log; the ids between them are taken
    // to match. last < log.size() fails when the log is now shorter than the cache.
    return last < log.size() && m_entries.front()->id == log.front().id && m_entries.back()->id == log[last].id;
}

std::unique_ptr<RichTextEntryCache::Item> RichTextEntryCache::render(const OutputEntry& entry) const
{
    auto item = std::make_unique<Item>();
    item->id = entry.id;
    // Without a renderer the entry gets empty text.
    item->text = m_renderer ? m_renderer(entry) : RichText();
    // line counts characters since the last '\n'; each '\n' closes a line, and the count after the
    // final one is appended after the loop, so "ab\ncd\n" gives 2, 2, 0. plainLength counts the
    // line feeds too.
    qsizetype line = 0;
    for (const RichTextRun& run : item->text) {
        item->plainLength += run.text.size();
        if (run.isLink())
            ++item->linkCount;
        for (const QChar c : run.text) {
            if (c == u'\n') {
                item->lineLengths.append(line);
                line = 0;
            } else {
                ++line;
            }
        }
    }
    item->lineLengths.append(line);
    return item;
}

qint64 RichTextEntryCache::idAt(qsizetype index) const
{
    return m_entries.at(static_cast<std::size_t>(index))->id;
}

const RichText& RichTextEntryCache::textAt(qsizetype index) const
{
    return m_entries.at(static_cast<std::size_t>(index))->text;
}

RichTextLayout& RichTextEntryCache::layoutAt(qsizetype index)
{
    Item& item = *m_entries.at(static_cast<std::size_t>(index));
    if (!item.layout)
        item.layout = std::make_unique<RichTextLayout>(item.text, m_font);
    return *item.layout;
}

bool RichTextEntryCache::hasLayout(qsizetype index) const
{
    return m_entries.at(static_cast<std::size_t>(index))->layout != nullptr;
}

void RichTextEntryCache::dropLayout(qsizetype index)
{
    m_entries.at(static_cast<std::size_t>(index))->layout.reset();
}

qsizetype RichTextEntryCache::plainLength(qsizetype index) const
{
    return m_entries.at(static_cast<std::size_t>(index))->plainLength;
}

const QList<qsizetype>& RichTextEntryCache::lineLengths(qsizetype index) const
{
    return m_entries.at(static_cast<std::size_t>(index))->lineLengths;
}

qsizetype RichTextEntryCache::linkCount(qsizetype index) const
{
    return m_entries.at(static_cast<std::size_t>(index))->linkCount;
}

qsizetype RichTextEntryCache::indexOf(qint64 id) const
{
    // The binary search relies on ids increasing along the deque, which sync keeps by following
    // the log in order.
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                        [](const std::unique_ptr<Item>& item, qint64 key) { return item->id < key; });
    if (found == m_entries.end() || (*found)->id != id)
        return -1;
    return static_cast<qsizetype>(found - m_entries.begin());
}

void RichTextEntryCache::setFont(const QFont& font)
{
    // An equal font keeps every layout; any other font frees them all, and layoutAt rebuilds each
    // one when it is next asked for.
    if (font == m_font)
        return;
    m_font = font;
    for (const std::unique_ptr<Item>& item : m_entries)
        item->layout.reset();
}
