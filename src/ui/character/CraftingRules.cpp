/*
 * Pure functions that turn a CraftRecipe into the name, detail line, status and command lines the
 * crafting UI uses, with no state and no widgets.
 */
#include "ui/character/CraftingRules.h"

#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"

#include <QCoreApplication>
#include <QStringList>

QString CraftingRules::displayName(const QString& name)
{
    if (name.isEmpty())
        return name;
    // A character outside the basic plane is two code units: upper-case it whole.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first).toUpper() + name.mid(first);
}

QString CraftingRules::detailLine(const CraftRecipe& recipe)
{
    QStringList parts;
    // needs comes before skill. If both are empty the result is an empty string, and if one is
    // empty the other is returned with no separator.
    for (const QString& part : {recipe.needs, recipe.skill}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(kSeparator);
}

CraftingRules::Status CraftingRules::status(const CraftRecipe& recipe)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CraftingRules", text); };
    // This is checked before canCraft, so an unknown recipe shows as not learned even when the
    // server flags it craftable.
    if (!recipe.known)
        return {tr("Not learned — find its recipe"), QStringLiteral("lock.fill"), StandardColor::orange()};
    if (recipe.canCraft)
        return {tr("Quality: ") + recipe.quality, QStringLiteral("sparkles"), StandardColor::green()};
    return {tr("Missing materials"), QStringLiteral("shippingbox"), Theme::textSecondary()};
}

QStringList CraftingRules::commands(const CraftRecipe& recipe)
{
    // An id made only of spaces counts as none. Otherwise the craft line comes first and
    // "crafting" second, and the presenter sends them in that order.
    if (recipe.id.trimmed().isEmpty())
        return {};
    return {QStringLiteral("craft ") + recipe.id, QStringLiteral("crafting")};
}
