#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The game palette as a QPalette, so standard controls placed on kit surfaces (fields,
// lists, check boxes inside sheets and overlays) draw dark with gold selection instead
// of the platform's light defaults. Kit containers set it on themselves; children
// inherit it.
class ThemePalette final {
public:
    ThemePalette() = delete;

    // Roles for controls on Theme::surface: text fields on surfaceRaised.
    static QPalette game();

    // A slim vertical scroll bar without arrows: a rounded handle of the given colour on
    // a clear track. For the scroll bar itself (or a scroll area holding it).
    static QString slimScrollBarStyleSheet(const QColor& handle);
};
