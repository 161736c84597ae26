#pragma once

#include <QColor>
#include <QString>

// What the Skills section decides about its groups and rows, without widgets: group
// titles, the percent text and the bar's fraction and colour band.
class SkillRules final {
public:
    SkillRules() = delete;

    // "skill" → "Skills", "spell" → "Spells", "weapon" → "Weapon Proficiencies",
    // "ability" → "Abilities"; any other category capitalised word by word.
    static QString categoryTitle(const QString& category);
    // "75%", "-5%".
    static QString percentText(qint64 percent);
    // percent / 100, held within 0…1.
    static double barFraction(qint64 percent);
    // Gold from 100, green from 50, blue below.
    static QColor barTint(qint64 percent);
};
