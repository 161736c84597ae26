/*
 * Builds kit labels as a PlainTextLabel forced to plain text with word wrap, font and alignment.
 * Its colour goes through the palette's WindowText role, the same role setLabelColour changes
 * afterwards.
 */
#include "ui/kit/PlainLabel.h"

#include "ui/kit/PlainTextLabel.h"

QLabel* makePlainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent,
                       Qt::Alignment alignment)
{
    auto* label = new PlainTextLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setFont(font);
    setLabelColour(label, colour);
    return label;
}

void setLabelColour(QLabel* label, const QColor& colour)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}
