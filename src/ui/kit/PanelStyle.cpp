#include "ui/kit/PanelStyle.h"

#include "ui/kit/SymbolIcon.h"

#include <QLabel>
#include <QPalette>

namespace panelstyle {

void fillBackground(QWidget* widget, const QColor& colour)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette colours = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, colour);
    widget->setPalette(colours);
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    setTextColour(label, colour);
    return label;
}

QLabel* wrappingLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, font, colour, parent);
    label->setWordWrap(true);
    return label;
}

QLabel* symbolLabel(const QString& symbolName, int side, const QColor& tint, int frameWidth, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(SymbolIcon::pixmap(symbolName, QSize(side, side), tint, label->devicePixelRatioF()));
    label->setFixedWidth(frameWidth > 0 ? frameWidth : side);
    return label;
}

} // namespace panelstyle
