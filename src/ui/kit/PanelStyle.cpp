/*
 * Gives widgets the kit's look without subclassing. fillBackground changes only the palette's
 * Window role and turns auto-fill on. symbolLabel renders a symbol pixmap into a centred,
 * fixed-width label.
 */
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

QLabel* symbolLabel(const QString& symbolName, int side, const QColor& tint, int frameWidth, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    // The pixmap is drawn at the label's device pixel ratio so that it stays sharp.
    label->setPixmap(SymbolIcon::pixmap(symbolName, QSize(side, side), tint, label->devicePixelRatioF()));
    label->setFixedWidth(frameWidth > 0 ? frameWidth : side);
    return label;
}

} // namespace panelstyle
