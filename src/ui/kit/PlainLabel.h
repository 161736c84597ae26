#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// A label that shows its text as written, never as mark-up (the text may come from the
// server), in one of the theme's fonts and colours, wrapping at words.
QLabel* makePlainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr,
                       Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignTop);
// Changes the colour of a label's text.
void setLabelColour(QLabel* label, const QColor& colour);
