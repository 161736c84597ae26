#pragma once

#include <QPalette>

// The game palette as a QPalette, so standard controls placed on kit surfaces (fields,
// lists, check boxes inside sheets and overlays) draw dark with gold selection instead
// of the platform's light defaults. Kit containers set it on themselves; children
// inherit it.
class ThemePalette final {
public:
    ThemePalette() = delete;

    // Roles for controls on Theme::surface: text fields on surfaceRaised.
    static QPalette game();
};
