#pragma once

#include "ui/kit/Sheet.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QScrollArea;
class QScrollBar;
class QWidget;

// Small building blocks the object and text sheets share: labels of outside text, symbol
// glyphs, quiet scroll areas and the one-line state rows ("Checking your pack…").
namespace sheetwidgets {

// Room kept free at the right of a scrolling page, so its bar never covers a row.
constexpr int kScrollGutterPx = 12;

// Text shown as written (never read as mark-up), in a face and colour.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent, bool wrap = true);
// A symbol of the icon map drawn at a size, centred in a box `boxWidth` wide (its own
// size when 0).
QLabel* symbolLabel(const QString& symbolName, int sizePx, const QColor& colour, QWidget* parent, int boxWidth = 0);

// A slim bar in one colour that leaves the page it scrolls visible behind it.
void styleScrollBar(QScrollBar* bar, const QColor& handle);
// A frameless scroll area named `identifier` that shows its page's background, with slim
// bars named "<identifier>_scroll" and "<identifier>_scroll_sideways".
QScrollArea* quietScrollArea(const QColor& handle, const QString& identifier, const QString& accessibleName,
                             QWidget* parent);

// A row of a leading glyph (spinner or symbol) and a text, centred vertically.
QWidget* stateRow(QWidget* lead, QLabel* text, const QString& identifier, QWidget* parent);

// How a host presents an object sheet: its own header holds Done (and its height toggle).
SheetOptions objectSheetOptions(const QString& identifier, SheetHeights heights, int preferredWidthPx);

// Closes the sheet that holds the widget, if any.
void dismissSheetOf(const QWidget* widget);

// Swaps the page of a scroll area. The old page leaves later, not now: it may hold the
// button whose click led here. The keyboard focus, when it was on the old page, moves to
// the widget of the same name on the new one, else to `fallback` when given, else to the
// new page's first stop; it moves before the old page hides, so it passes nowhere else.
void replacePage(QScrollArea* area, QWidget* page, QWidget* fallback = nullptr);

} // namespace sheetwidgets
