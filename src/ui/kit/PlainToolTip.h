#pragma once

#include <QString>

class QPoint;
class QWidget;

// Tooltips that show their text exactly as written. QToolTip draws any text that looks
// like mark-up as rich text (a "<b>" turns bold, an "<img>" loads a local picture), and
// tooltips often carry text from the server, the service or other players; so every
// tooltip of the client goes through here. Qt also reads a widget's tooltip as its
// accessible description when it has none of its own: set() gives it the plain text.
class PlainToolTip final {
public:
    PlainToolTip() = delete;

    // The tooltip string that shows `text` character for character (empty for empty).
    static QString markup(const QString& text);
    // Sets the widget's tooltip to `text`, shown literally. Its accessible description
    // becomes the same plain text unless the widget has a description of its own.
    static void set(QWidget* widget, const QString& text);
    // Shows `text` literally as a tooltip now (an empty text hides the tooltip).
    static void show(const QPoint& globalPos, const QString& text, QWidget* widget);
};
