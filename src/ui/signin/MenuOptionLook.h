#pragma once

#include "ui/signin/CreationMenu.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// How a creation-menu option is dressed on its card: the icon and its colour, the
// colour of an alignment word, the one-line description and the badge, all decided
// from the option's label, subtitle and annotation and the menu it belongs to.
class MenuOptionLook final {
public:
    MenuOptionLook() = delete;

    struct Badge {
        QString text;
        QColor textColour;
        QColor background;
        friend bool operator==(const Badge&, const Badge&) = default;
    };

    static constexpr qreal kRecommendedWashOpacity = 0.15;
    static constexpr qreal kNotRecommendedWashOpacity = 0.1;

    // (lower-case key, description): the descriptions of the usual professions, races
    // and personality answers, in a fixed order.
    static const QList<std::pair<QString, QString>>& optionBlurbs();

    static QString iconName(const MenuOption& option, CreationMenuType type);
    static QColor iconColour(const MenuOption& option, CreationMenuType type);
    // "good", "neutral" and "evil" in any letter case; anything else is muted.
    static QColor alignmentColour(const QString& word);
    // The server's own detail text, else the table's description of the label: an
    // exact key first, then the longest key the label contains.
    static std::optional<QString> blurb(const MenuOption& option);
    static std::optional<Badge> badge(MenuAnnotation annotation);
    // "Step 2 of 4", or none outside the creation menus.
    static std::optional<QString> stepText(const std::optional<std::pair<int, int>>& step);
};
