/*
 * Breaks text into lines with QTextLayout at the given width and trims each line. When a limit is
 * set, the last allowed line gets the rest of the text with its whitespace collapsed, elided on
 * the right to fit the width.
 */
#include "ui/kit/WrappedLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // createLine is only valid between beginLayout and endLayout, so the loop must stay between
    // them.
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines 3, the first two lines are taken as laid out. At lines.size() == 2 the
        // third line takes everything from its start onward, and the loop stops. With maxLines 1
        // this branch is hit at once.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}
