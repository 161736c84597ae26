#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Gives a test's host widget the game's dark ground, so screenshots show pieces as the
// player sees them.
inline void fillWithGameBackground(QWidget& widget, const QColor& colour)
{
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}
