#pragma once

#include "ui/sheets/RichText.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

// Rendered text set in a font and laid out for drawing. It is built once per text and
// laid out again only when the width changes, so a long log can keep one per entry and
// draw them cheaply; it also answers which link lies under a point. Lines break at word
// boundaries, and anywhere inside a word too long for a line; a line inside a long
// unbroken run (base64, a row of dashes, a long address) costs its own characters, not
// the rest of the run.
class RichTextLayout final {
public:
    // Runs without a break opportunity longer than this are broken line by line.
    static constexpr int kLongRunChars = 256;

    RichTextLayout(const RichText& text, const QFont& font);
    ~RichTextLayout();
    RichTextLayout(const RichTextLayout&) = delete;
    RichTextLayout& operator=(const RichTextLayout&) = delete;

    const QFont& font() const { return m_font; }
    // The text as laid out (line breaks as U+2028).
    QString plainText() const;

    // Lays the text out at a width (unless it already is) and returns its height.
    qreal layout(qreal width);
    qreal height() const { return m_height; }
    // The width laid out at; negative before the first layout.
    qreal laidOutWidth() const { return m_width; }
    int lineCount() const;
    // The first character of a line; -1 out of range.
    int lineStart(int line) const;
    // The lines laid out inside long unbroken runs, broken where the width ends.
    int linesBrokenInRuns() const { return m_linesBrokenInRuns; }
    // The characters of the text (the cost of keeping this layout).
    qsizetype length() const;
    // Where a character is drawn relative to the origin (laid out first); empty when out
    // of range.
    QRectF characterRect(int position) const;
    // The character under a point relative to the origin, or -1.
    int characterAt(const QPointF& point) const;
    // The widest line, unwrapped.
    qreal naturalWidth() const;

    // Draws at origin (the top left); runs without a colour take the painter's pen.
    void draw(QPainter& painter, const QPointF& origin) const;
    // Draws only the lines that reach into `clip` (painter coordinates): a long entry
    // scrolled mostly out of view costs the few lines that show.
    void draw(QPainter& painter, const QPointF& origin, const QRectF& clip) const;

    qsizetype linkCount() const { return m_links.size(); }
    const QString& linkURL(qsizetype index) const { return m_links.at(index).url; }
    // The words of a link as drawn; empty for an index out of range.
    QString linkText(qsizetype index) const;
    // The link under a point relative to the origin, or -1.
    qsizetype linkAt(const QPointF& point) const;
    // The boxes a link covers, one per line it spans, relative to the origin.
    QList<QRectF> linkRects(qsizetype index) const;

private:
    struct Span {
        int start = 0;
        int end = 0;
    };
    struct LinkSpan {
        int start = 0;
        int end = 0;
        QString url;
    };

    QFont m_font;
    std::unique_ptr<QTextLayout> m_layout;
    QList<LinkSpan> m_links;
    // Unbroken runs longer than kLongRunChars, in order; found at the first layout.
    std::optional<QList<Span>> m_longRuns;
    int m_linesBrokenInRuns = 0;
    qreal m_width = -1.0;
    qreal m_height = 0.0;
    mutable qreal m_naturalWidth = -1.0;
};
