/*
 * Builds the game's QPalette role by role from Theme colours, plus a style-sheet string for slim
 * scroll bars. game() fills all three colour groups alike, except that text roles in the Disabled
 * group use the tertiary colour.
 */
#include "ui/kit/ThemePalette.h"

#include "ui/kit/Theme.h"

QPalette ThemePalette::game()
{
    QPalette palette;
    // Qt chooses a colour group by the widget's state, so each group is set; otherwise an
    // unfocused or disabled control would fall back to the platform's light colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Only the text roles follow this choice; placeholder and tool-tip text keep one colour in
        // every group.
        const QColor& text = disabled ? Theme::textTertiary() : Theme::textPrimary();
        palette.setColor(group, QPalette::Window, Theme::surface());
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, Theme::surfaceRaised());
        palette.setColor(group, QPalette::AlternateBase, Theme::surface());
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, Theme::textTertiary());
        palette.setColor(group, QPalette::Button, Theme::surfaceRaised());
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, Theme::gold());
        // Selected text is drawn in the background colour, so a selection reads as dark text on
        // gold.
        palette.setColor(group, QPalette::HighlightedText, Theme::background());
        palette.setColor(group, QPalette::Link, Theme::gold());
        palette.setColor(group, QPalette::ToolTipBase, Theme::surfaceRaised());
        palette.setColor(group, QPalette::ToolTipText, Theme::textPrimary());
        // Light, Mid, Dark and Shadow feed bevels and frames, so they stay in the hairline and
        // background tones rather than the platform's greys.
        palette.setColor(group, QPalette::Light, Theme::hairline());
        palette.setColor(group, QPalette::Mid, Theme::hairline());
        palette.setColor(group, QPalette::Dark, Theme::background());
        palette.setColor(group, QPalette::Shadow, Theme::background());
    }
    return palette;
}

QString ThemePalette::slimScrollBarStyleSheet(const QColor& handle)
{
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 2px; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 32px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
        .arg(handle.name(QColor::HexArgb));
}
