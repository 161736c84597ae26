/*
 * Paints its runs of coloured text in one of two modes chosen by setMaxLines. With one line,
 * scaleAt shrinks the font to fit the width, down to m_minScale, and any run that still overflows
 * is elided and ends the drawing. With several lines, QTextLayout wraps the joined text at word
 * boundaries, or anywhere when a word is too long, then caps it at m_maxLines with the last line
 * elided, all in the first run's colour. Size hints and heightForWidth follow the same mode, so
 * layouts reserve either one line's height or the wrapped height.
 */
#include "ui/character/FittedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

const QString kEllipsis = QStringLiteral("…");

} // namespace

FittedText::FittedText(const QFont& font, qreal minScale, QWidget* parent)
    : QWidget(parent)
    , m_font(font)
    , m_minScale(std::clamp<qreal>(minScale, 0.1, 1.0))
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FittedText::setText(const QString& text, const QColor& colour)
{
    setRuns({Run {text, colour}});
}

void FittedText::setRuns(const QList<Run>& runs)
{
    // Equal runs skip the accessibility, geometry and repaint work.
    if (runs == m_runs)
        return;
    m_runs = runs;
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString FittedText::text() const
{
    QString whole;
    for (const Run& run : m_runs)
        whole += run.text;
    return whole;
}

void FittedText::setMaxLines(int lines)
{
    // Values below 1 become 1. More than one line lets the height grow vertically to follow the
    // width.
    m_maxLines = std::max(lines, 1);
    setSizePolicy(QSizePolicy::Preferred, m_maxLines > 1 ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    updateGeometry();
    update();
}

void FittedText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QFont FittedText::scaledFont(qreal scale) const
{
    QFont font = m_font;
    // A font sized in points reports pixelSize -1, so its metric height serves as the base
    // instead. For example, base 20 at scale 0.75 gives 15 px, and the max keeps at least 1 px.
    const int base = m_font.pixelSize() > 0 ? m_font.pixelSize() : QFontMetrics(m_font).height();
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(base * scale))));
    return font;
}

int FittedText::naturalWidth(const QFont& font) const
{
    const QFontMetrics metrics(font);
    int width = 0;
    for (const Run& run : m_runs)
        width += metrics.horizontalAdvance(run.text);
    return width;
}

qreal FittedText::scaleAt(int width) const
{
    const int natural = naturalWidth(m_font);
    // Several lines never scale. Empty text (natural width 0) also returns 1, which avoids
    // dividing by zero.
    if (m_maxLines > 1 || natural <= width || natural <= 0)
        return 1.0;
    // For example, natural 200 at width 150 gives 0.75. At width 50 with a 0.5 minimum, 0.25 is
    // raised to 0.5 and painting elides whatever is left over.
    return std::max(m_minScale, qreal(width) / natural);
}

QStringList FittedText::wrappedLines(int width) const
{
    const QString whole = text();
    QTextLayout layout(whole, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Widths below 1 are raised to 1 so each line still has room to take text.
        line.setLineWidth(std::max(width, 1));
        // Lines are slices of the joined text, so the run colours do not survive wrapping.
        lines << whole.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

QSize FittedText::sizeHint() const
{
    const int width = naturalWidth(m_font);
    if (m_maxLines > 1)
        return QSize(width, heightForWidth(width));
    // The one-line hint asks for the full unscaled width, so a layout gives room before the text
    // has to shrink.
    return QSize(width, QFontMetrics(m_font).height());
}

QSize FittedText::minimumSizeHint() const
{
    const QFont smallest = scaledFont(m_minScale);
    const int height = QFontMetrics(m_font).height();
    // At its narrowest the widget holds just an ellipsis in the smallest font, while the height
    // stays the unscaled line height.
    return QSize(QFontMetrics(smallest).horizontalAdvance(kEllipsis), height);
}

int FittedText::heightForWidth(int width) const
{
    const QFontMetrics metrics(m_font);
    if (m_maxLines <= 1)
        return metrics.height();
    // At least one line, even for empty text, and no more than m_maxLines; for example, five
    // wrapped lines with a cap of 3 reserve three line spacings.
    const qsizetype lines = std::clamp<qsizetype>(wrappedLines(width).size(), 1, m_maxLines);
    return static_cast<int>(lines) * metrics.lineSpacing();
}

void FittedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_maxLines > 1) {
        // Wrapped text takes the colour of its first stretch.
        painter.setFont(m_font);
        painter.setPen(m_runs.isEmpty() ? QColor() : m_runs.first().colour);
        const QFontMetrics metrics(m_font);
        QStringList lines = wrappedLines(width());
        if (lines.size() > m_maxLines) {
            const QString rest = lines.mid(m_maxLines - 1).join(QString());
            lines = lines.mid(0, m_maxLines - 1);
            lines << metrics.elidedText(rest, Qt::ElideRight, width());
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRect row(0, static_cast<int>(i) * metrics.lineSpacing(), width(), metrics.height());
            // Trimming drops the spaces left at wrap points. Only the horizontal alignment is
            // used, and each line is always centred vertically in its row.
            painter.drawText(row, (m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, lines.at(i).trimmed());
        }
        return;
    }
    const QFont font = scaledFont(scaleAt(width()));
    const QFontMetrics metrics(font);
    painter.setFont(font);
    const int total = naturalWidth(font);
    int x = 0;
    // The alignment offset applies only when the scaled text is narrower than the widget;
    // otherwise drawing starts at the left edge.
    if (total < width() && (m_alignment & Qt::AlignHCenter))
        x = (width() - total) / 2;
    else if (total < width() && (m_alignment & Qt::AlignRight))
        x = width() - total;
    for (const Run& run : m_runs) {
        const int room = width() - x;
        const int advance = metrics.horizontalAdvance(run.text);
        // The first run that does not fit in the remaining room is elided into it, and no later
        // run is drawn.
        const bool overflows = advance > room;
        const QString shown = overflows ? metrics.elidedText(run.text, Qt::ElideRight, room) : run.text;
        painter.setPen(run.colour);
        painter.drawText(QRect(x, 0, std::max(room, 0), height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        if (overflows)
            break;
        x += advance;
    }
}
