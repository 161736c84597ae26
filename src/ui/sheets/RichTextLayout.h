#pragma once

#include "ui/sheets/RichText.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QTextLayout;

// Rendered text set in a font and laid out for drawing. It is built once per text and
// laid out again only when the width changes, so a long log can keep one per entry and
// draw them cheaply; it also answers which link lies under a point.
class RichTextLayout final {
public:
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
    struct LinkSpan {
        int start = 0;
        int end = 0;
        QString url;
    };

    QFont m_font;
    std::unique_ptr<QTextLayout> m_layout;
    QList<LinkSpan> m_links;
    qreal m_width = -1.0;
    qreal m_height = 0.0;
    mutable qreal m_naturalWidth = -1.0;
};
