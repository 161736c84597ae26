#pragma once

#include <QList>

class QWidget;

// The order Tab walks a screen: region by region as the screen lists them, and inside a
// region as its layouts place the controls (top to bottom, left to right), whatever
// order the widgets were made in. Rows and chips rebuilt later would otherwise land at
// the end of Qt's focus chain, far from where they show.
namespace tabregions {

// Whether Tab may land on `widget` while `scope` shows.
bool isTabStop(const QWidget* widget, const QWidget* scope);

// Every Tab stop under `scope`: those of each region in turn (a stop belongs to the first
// region that holds it; null regions are skipped), then those under `scope` that no
// region holds, in layout order. Nothing under one of `skipped` counts.
QList<QWidget*> stops(const QWidget* scope, const QList<QWidget*>& regions, const QList<const QWidget*>& skipped = {});

// The stop after (or before) `current` among `stops`, wrapping around; the first (or
// last) when `current` is none of them; none when there are no stops.
QWidget* step(const QList<QWidget*>& stops, const QWidget* current, bool next);

// Moves the focus to the next (or previous) stop and scrolls it into view. False when
// there is no stop.
bool moveFocus(const QList<QWidget*>& stops, const QWidget* current, bool next);

} // namespace tabregions
