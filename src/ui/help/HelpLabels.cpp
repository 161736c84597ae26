/*
 * Builds the help pages' plain-text labels. The colour is set on the WindowText role. clamped
 * makes its label through text with no parent, then caps the height to whole lines.
 */
#include "ui/help/HelpLabels.h"

#include <QLabel>

namespace helplabels {

QLabel* text(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    // Inside a button a label would take the button's text role; keep the window's.
    label->setForegroundRole(QPalette::WindowText);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

QLabel* clamped(const QString& words, const QFont& font, const QColor& colour, int lines)
{
    QLabel* label = text(words, font, colour);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QFontMetrics metrics(font);
    // The extra descent keeps the last line's descenders visible: 3 lines at spacing 17 with
    // descent 4 give 55 px.
    label->setMaximumHeight(lines * metrics.lineSpacing() + metrics.descent());
    return label;
}

} // namespace helplabels
