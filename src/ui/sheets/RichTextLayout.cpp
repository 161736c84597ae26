/*
 * Turns rich-text runs into one QTextLayout: runs are joined, coloured and link runs become format
 * ranges, links are kept as character spans with their URL, and line feeds become U+2028 so they
 * break lines inside one paragraph. layout() wraps at a width, does nothing when the width is
 * unchanged, and switches lines that start deep inside a long unbreakable run to break anywhere.
 * The hit tests, rectangles and line starts read the lines of the last layout, with a negative
 * m_width meaning there has been none. naturalWidth measures the unwrapped lines with font metrics
 * and caches the result.
 */
#include "ui/sheets/RichTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

RichTextLayout::RichTextLayout(const RichText& text, const QFont& font)
    : m_font(font)
{
    QString characters;
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(text.size());
    for (const RichTextRun& run : text) {
        // QTextLayout only counts positions in int; a longer text is cut (the scrollback
        // already bounds entries far below that).
        if (characters.size() + run.text.size() > std::numeric_limits<int>::max() / 2)
            break;
        const int start = static_cast<int>(characters.size());
        characters += run.text;
        const int length = static_cast<int>(run.text.size());
        // A run with neither a valid colour nor a link gets no format range and draws with the
        // painter's pen; its characters still count toward start.
        if (!run.color.isValid() && !run.isLink())
            continue;
        QTextCharFormat format;
        format.setForeground(run.color);
        if (run.isLink()) {
            format.setFontUnderline(true);
            // Link spans are half-open [start, end) in characters of the joined text, the same
            // positions linkAt compares its cursor against.
            m_links.append(LinkSpan {start, start + length, run.link});
        }
        formats.append(QTextLayout::FormatRange {start, length, format});
    }
    // One character replaces one, so the offsets recorded above still line up.
    characters.replace(u'\n', QChar::LineSeparator);

    m_layout = std::make_unique<QTextLayout>(characters, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setFormats(formats);
    m_layout->setCacheEnabled(true);
}

RichTextLayout::~RichTextLayout() = default;

QString RichTextLayout::plainText() const
{
    return m_layout->text();
}

namespace {

// The stretches between two line-break opportunities longer than `longest`.
template <typename Span>
QList<Span> longUnbrokenRuns(const QString& text, int longest)
{
    // A text no longer than longest cannot hold a longer stretch, so the boundary scan is skipped.
    // Each boundary closes the stretch since the previous one: with longest 256, a stretch from 10
    // to 300 (290 characters) is kept and one from 300 to 400 is not.
    QList<Span> runs;
    if (text.size() <= longest)
        return runs;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int start = 0;
    for (qsizetype next = breaks.toNextBoundary(); next >= 0; next = breaks.toNextBoundary()) {
        const int end = static_cast<int>(next);
        if (end - start > longest)
            runs.append(Span {start, end});
        start = end;
    }
    return runs;
}

void setWrapMode(QTextLayout& layout, QTextOption::WrapMode mode)
{
    if (layout.textOption().wrapMode() == mode)
        return;
    QTextOption option = layout.textOption();
    option.setWrapMode(mode);
    layout.setTextOption(option);
}

} // namespace

qreal RichTextLayout::layout(qreal width)
{
    // Widths below one are taken as one, so a zero or negative width still lays out.
    width = std::max<qreal>(width, 1.0);
    // qFuzzyCompare of the initial -1 with any width of at least 1 is false, so the first call
    // always lays out.
    if (qFuzzyCompare(width, m_width))
        return m_height;
    m_width = width;
    m_linesBrokenInRuns = 0;
    // Nothing to show takes no room.
    if (m_layout->text().isEmpty()) {
        m_height = 0.0;
        return m_height;
    }
    if (!m_longRuns)
        m_longRuns = longUnbrokenRuns<Span>(m_layout->text(), kLongRunChars);
    // Breaking at word boundaries looks for the end of the word before it breaks inside
    // it, once per line: inside a long run that is the rest of the run each time. A line
    // that starts well inside one breaks anywhere, which is the same break as long as the
    // line ends inside the run; one that would reach past the run is laid out again by
    // words.
    const QList<Span>& runs = *m_longRuns;
    qsizetype run = 0;
    qreal y = 0.0;
    m_layout->beginLayout();
    while (true) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        const int start = line.textStart();
        // A run is passed once no more than kLongRunChars of it lies past the line start; lines
        // start in increasing order, so run only moves forward. With a run from 1000 to 2000, a
        // line starting at 1800 has 200 left and leaves it, so that tail is laid out by words.
        while (run < runs.size() && runs.at(run).end - start <= kLongRunChars)
            ++run;
        // The line must start at or after the run's start; a run that begins further on is not
        // reached yet.
        const bool insideRun = run < runs.size() && runs.at(run).start <= start;
        setWrapMode(*m_layout, insideRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        line.setLineWidth(width);
        if (insideRun) {
            // A break-anywhere line that reaches past the run's end could end elsewhere than word
            // wrapping would, so it is set again with word wrapping; only lines that stay inside
            // the run are counted in m_linesBrokenInRuns.
            if (line.textStart() + line.textLength() > runs.at(run).end) {
                setWrapMode(*m_layout, QTextOption::WrapAtWordBoundaryOrAnywhere);
                line.setLineWidth(width);
            } else {
                ++m_linesBrokenInRuns;
            }
        }
        line.setPosition(QPointF(0.0, y));
        y += line.height();
    }
    m_layout->endLayout();
    // Word wrapping is restored, so outside layout() the option is the one the constructor set.
    setWrapMode(*m_layout, QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The height is rounded up, so 40.2 gives 41; this is what a later call at the same width
    // returns.
    m_height = std::ceil(y);
    return m_height;
}

int RichTextLayout::lineCount() const
{
    // A negative width means layout() has not run, so no lines are reported.
    return m_width < 0.0 ? 0 : m_layout->lineCount();
}

int RichTextLayout::lineStart(int line) const
{
    if (line < 0 || line >= lineCount())
        return -1;
    return m_layout->lineAt(line).textStart();
}

qsizetype RichTextLayout::length() const
{
    return m_layout->text().size();
}

QRectF RichTextLayout::characterRect(int position) const
{
    if (m_width < 0.0 || position < 0 || position >= m_layout->text().size())
        return {};
    // In right-to-left text position + 1 can lie left of position, hence min and abs below.
    const QTextLine line = m_layout->lineForTextPosition(position);
    if (!line.isValid())
        return {};
    const qreal left = line.cursorToX(position);
    const qreal right = line.cursorToX(position + 1);
    return QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height());
}

int RichTextLayout::characterAt(const QPointF& point) const
{
    if (m_width < 0.0)
        return -1;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // A point inside a line's band but outside its drawn text hits nothing, rather than the
        // nearest character.
        if (point.y() < line.y() || point.y() >= line.y() + line.height())
            continue;
        const QRectF box = line.naturalTextRect();
        if (point.x() < box.left() || point.x() >= box.right())
            return -1;
        return line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
    }
    return -1;
}

qreal RichTextLayout::naturalWidth() const
{
    if (m_naturalWidth >= 0.0)
        return m_naturalWidth;
    // Measured per U+2028-separated line in the font alone, so colours and links do not change it;
    // the text never changes after construction, so the rounded-up result is cached for good.
    const QFontMetricsF metrics(m_font);
    qreal widest = 0.0;
    const QString text = m_layout->text();
    for (const QStringView line : QStringView(text).split(QChar::LineSeparator))
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    m_naturalWidth = std::ceil(widest);
    return m_naturalWidth;
}

void RichTextLayout::draw(QPainter& painter, const QPointF& origin) const
{
    m_layout->draw(&painter, origin);
}

void RichTextLayout::draw(QPainter& painter, const QPointF& origin, const QRectF& clip) const
{
    // No selections are passed; only the lines reaching into clip are drawn.
    m_layout->draw(&painter, origin, {}, clip);
}

qsizetype RichTextLayout::linkAt(const QPointF& point) const
{
    if (m_links.isEmpty())
        return -1;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const QRectF box = line.naturalTextRect();
        // Unlike characterAt, the vertical band here is the line's natural text box.
        if (point.y() < box.top() || point.y() >= box.bottom())
            continue;
        if (point.x() < box.left() || point.x() >= box.right())
            return -1;
        const int position = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        // The links are scanned in order and the first span holding the cursor wins.
        for (qsizetype link = 0; link < m_links.size(); ++link) {
            if (position >= m_links[link].start && position < m_links[link].end)
                return link;
        }
        return -1;
    }
    return -1;
}

QString RichTextLayout::linkText(qsizetype index) const
{
    if (index < 0 || index >= m_links.size())
        return {};
    const LinkSpan& span = m_links.at(index);
    // Spans index plainText, so a line break inside a link comes back as U+2028.
    return plainText().mid(span.start, span.end - span.start);
}

QList<QRectF> RichTextLayout::linkRects(qsizetype index) const
{
    QList<QRectF> rects;
    if (index < 0 || index >= m_links.size())
        return rects;
    const LinkSpan& span = m_links[index];
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // Each line adds the overlap of its character range with the span: a link wrapped over
        // three lines gives three boxes, and lines it does not touch give none.
        const int start = std::max(span.start, line.textStart());
        const int end = std::min(span.end, line.textStart() + line.textLength());
        if (start >= end)
            continue;
        const qreal left = line.cursorToX(start);
        const qreal right = line.cursorToX(end);
        rects.append(QRectF(left, line.y(), right - left, line.height()));
    }
    return rects;
}
