#pragma once

#include "ui/sheets/RichText.h"
#include "world/OutputEntry.h"

#include <QFont>
#include <QList>

#include <deque>
#include <functional>
#include <memory>

class RichTextLayout;

// The rendered scrollback: one rendering per log entry, kept by entry id, and its layout
// made when first asked for. Bringing it in line with the world model's log renders only
// the entries it has not seen and drops those that left, so a flood of lines costs one
// rendering each and a log of 500 entries is never rendered again as a whole. Layouts
// weigh far more than the text; the log view keeps them only for the rows near what it
// shows and drops the rest. Drawing and scrolling are the log view's.
class RichTextEntryCache final {
public:
    using Renderer = std::function<RichText(const OutputEntry& entry)>;

    explicit RichTextEntryCache(const QFont& font, Renderer renderer = renderLogEntry);
    ~RichTextEntryCache();
    RichTextEntryCache(const RichTextEntryCache&) = delete;
    RichTextEntryCache& operator=(const RichTextEntryCache&) = delete;

    // The log's look of one entry: an echo is "> " and its text exactly as typed, in
    // grey; every other kind is the server's mark-up rendered, anchors left as they are.
    static RichText renderLogEntry(const OutputEntry& entry);

    // Follows the log (ids increasing, oldest first). Returns how many entries were
    // rendered anew. With a budget it stops once it rendered that many characters of
    // mark-up (one entry at least): the cache is then the log's beginning, and the next
    // sync goes on from there.
    qsizetype sync(const QList<OutputEntry>& log, qsizetype budgetChars = -1);

    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    qint64 idAt(qsizetype index) const;
    const RichText& textAt(qsizetype index) const;
    // The entry's layout, made now if it has none (lay it out at the row width before
    // drawing).
    RichTextLayout& layoutAt(qsizetype index);
    bool hasLayout(qsizetype index) const;
    // Frees the entry's layout; the next layoutAt makes it again.
    void dropLayout(qsizetype index);
    // Facts of the rendered text that need no layout: its characters, the characters of
    // each of its lines (split at line breaks) and its links.
    qsizetype plainLength(qsizetype index) const;
    const QList<qsizetype>& lineLengths(qsizetype index) const;
    qsizetype linkCount(qsizetype index) const;
    // Index of an entry id, -1 when it is not (or no longer) in the log.
    qsizetype indexOf(qint64 id) const;

    // Sets another face; layouts are made again when next asked for.
    void setFont(const QFont& font);

private:
    struct Item;

    bool matchesPrefix(const QList<OutputEntry>& log) const;
    std::unique_ptr<Item> render(const OutputEntry& entry) const;

    QFont m_font;
    Renderer m_renderer;
    std::deque<std::unique_ptr<Item>> m_entries;
};
