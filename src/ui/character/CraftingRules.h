#pragma once

#include "connection/BankRecords.h"

#include <QColor>
#include <QString>

// What the crafting panel shows for a recipe, without widgets: its name, detail line,
// status label with symbol and colour, whether Craft is enabled and what it sends.
class CraftingRules final {
public:
    CraftingRules() = delete;

    static inline const QString kSeparator = QStringLiteral("  ·  ");

    struct Status {
        QString text;
        QString symbolName;
        QColor colour;
        friend bool operator==(const Status&, const Status&) = default;
    };

    // The first character upper case, the rest as sent ("iron sword" → "Iron sword").
    static QString displayName(const QString& name);
    // needs and skill, those not empty, joined by the separator.
    static QString detailLine(const CraftRecipe& recipe);
    // Not learned wins over everything; else the quality when it can be made, else
    // "Missing materials".
    static Status status(const CraftRecipe& recipe);
    // The server's verdict alone, whatever "known" says.
    static bool canCraft(const CraftRecipe& recipe) { return recipe.canCraft; }
    // "craft <id>" then "crafting"; nothing for a recipe without an id, which no
    // command could name.
    static QStringList commands(const CraftRecipe& recipe);
};
