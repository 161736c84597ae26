/*
 * Maps a skill's category and percentage to its group title, percent text, bar fraction and bar
 * colour band, with no widgets involved.
 */
#include "ui/character/SkillRules.h"

#include "ui/kit/PanelText.h"
#include "ui/kit/Theme.h"

#include <QCoreApplication>

#include <algorithm>

QString SkillRules::categoryTitle(const QString& category)
{
    // The four known categories get titles translated under the "SkillRules" context; any other
    // category falls through to capitalisation and is not translated.
    const auto tr = [](const char* text) { return QCoreApplication::translate("SkillRules", text); };
    if (category == QLatin1String("skill"))
        return tr("Skills");
    if (category == QLatin1String("spell"))
        return tr("Spells");
    if (category == QLatin1String("weapon"))
        return tr("Weapon Proficiencies");
    if (category == QLatin1String("ability"))
        return tr("Abilities");
    return paneltext::capitalized(category);
}

QString SkillRules::percentText(qint64 percent)
{
    return paneltext::plainNumber(percent) + QLatin1Char('%');
}

double SkillRules::barFraction(qint64 percent)
{
    // For example 75 gives 0.75, 150 is held at 1 and -5 at 0.
    return std::clamp(static_cast<double>(percent) / 100.0, 0.0, 1.0);
}

QColor SkillRules::barTint(qint64 percent)
{
    // Bands: 100 and above gold, 50 to 99 green, anything lower, negatives included, the mana
    // blue.
    if (percent >= 100)
        return Theme::gold();
    if (percent >= 50)
        return Theme::positive();
    return Theme::mana();
}
