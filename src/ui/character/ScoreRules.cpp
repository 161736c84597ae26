/*
 * Turns a character score frame and an optional purse into titled groups of rows for the score
 * panel, in this order: Identity, Level, Wealth when a purse is given, Vitals, Attributes when the
 * frame has them, and Status. Each row carries a label, a value text, a kind, a bar fraction, a
 * tint and, for some rows, an object name. The group builders call the text helpers here, so a
 * change to vitalText or vitalFraction shows up directly in the Vitals rows.
 */
#include "ui/character/ScoreRules.h"

#include "ui/kit/PanelText.h"
#include "ui/kit/Theme.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ScoreRules", text);
}

using paneltext::plainNumber;

QString pointsPart(qint64 count, const QString& kind)
{
    // The singular is used only for exactly 1: (1, "skill") gives "1 skill point", and (3,
    // "ability") gives "3 ability points".
    return plainNumber(count) + QLatin1Char(' ') + kind + QLatin1Char(' ')
        + (count == 1 ? QStringLiteral("point") : QStringLiteral("points"));
}

} // namespace

QString ScoreRules::pointsToSpendText(qint64 skillPoints, qint64 abilityPoints)
{
    QStringList parts;
    if (skillPoints >= 1)
        parts << pointsPart(skillPoints, QStringLiteral("skill"));
    if (abilityPoints >= 1)
        parts << pointsPart(abilityPoints, QStringLiteral("ability"));
    // Two skill points and three ability points give "You have 2 skill points + 3 ability points
    // to spend"; when only one count is 1 or more, no "+" appears.
    return QStringLiteral("You have ") + parts.join(QStringLiteral(" + ")) + QStringLiteral(" to spend");
}

QString ScoreRules::spendHint()
{
    return tr("Tap Spend — trains everything you can afford.");
}

bool ScoreRules::showsCallToAction(std::optional<qint64> skillPoints, std::optional<qint64> abilityPoints)
{
    // An absent count counts as zero, so the call to action shows when either count is positive.
    return skillPoints.value_or(0) > 0 || abilityPoints.value_or(0) > 0;
}

QString ScoreRules::vitalText(qint64 current, qint64 maximum)
{
    // A current value above a positive maximum is shown as the maximum: 120 and 100 give
    // "100/100". With a maximum of 0 or less the current value is shown as it is.
    const qint64 shown = maximum > 0 && current > maximum ? maximum : current;
    return plainNumber(shown) + QLatin1Char('/') + plainNumber(maximum);
}

double ScoreRules::vitalFraction(qint64 current, qint64 maximum)
{
    // A maximum of 0 or less gives an empty bar and avoids dividing by zero.
    if (maximum <= 0)
        return 0;
    const qint64 shown = std::min(current, maximum);
    // Current 50 and maximum 200 give 0.25; a negative current clamps to 0.
    return std::clamp(static_cast<double>(shown) / static_cast<double>(maximum), 0.0, 1.0);
}

double ScoreRules::attributeFraction(qint64 value)
{
    // Attributes are read on a scale of 100: 75 gives 0.75, and 150 is capped at 1.
    return std::clamp(static_cast<double>(value) / 100.0, 0.0, 1.0);
}

QString ScoreRules::alignmentText(const QString& label, qint64 alignment)
{
    return label + QStringLiteral(" (") + plainNumber(alignment) + QLatin1Char(')');
}

QString ScoreRules::ageText(qint64 age)
{
    return plainNumber(age) + QStringLiteral(" years");
}

QList<ScoreRules::Group> ScoreRules::groups(const CharacterScore& score, const std::optional<QString>& purse)
{
    QList<Group> out {identity(score), level(score)};
    if (purse)
        out.append({tr("Wealth"), {{tr("Purse"), *purse, RowKind::figures, 0, {}, QStringLiteral("score_purse")}}});
    out.append(vitals(score));
    if (score.attributes)
        out.append(attributes(*score.attributes));
    out.append(status(score));
    return out;
}

ScoreRules::Group ScoreRules::identity(const CharacterScore& score)
{
    return {tr("Identity"),
            {{tr("Name"), score.name},
             {tr("Title"), score.title},
             {tr("Race"), paneltext::capitalized(score.race)},
             {tr("Gender"), paneltext::capitalized(score.gender)},
             {tr("Alignment"), alignmentText(score.alignmentLabel, score.alignment)}}};
}

ScoreRules::Group ScoreRules::level(const CharacterScore& score)
{
    Group group {tr("Level"), {{tr("Level"), plainNumber(score.level)}, {tr("Experience"), plainNumber(score.exp)}}};
    // An experience-to-level of 0 or less replaces the countdown with a gold "Ready to advance!"
    // row that has an empty label.
    if (score.expToLevel >= 1)
        group.rows.append({tr("To next level"), plainNumber(score.expToLevel), RowKind::nextLevel});
    else
        group.rows.append({QString(), tr("Ready to advance!"), RowKind::ready, 0, Theme::gold()});
    return group;
}

ScoreRules::Group ScoreRules::vitals(const CharacterScore& score)
{
    // Each vital row gets its text and bar from the same current and maximum, so a capped value
    // matches a full bar.
    const auto vital = [](const QString& label, qint64 current, qint64 maximum, const QColor& tint) {
        return Row {label, vitalText(current, maximum), RowKind::vital, vitalFraction(current, maximum), tint};
    };
    return {tr("Vitals"),
            {vital(tr("HP"), score.hp, score.maxHp, Theme::health()),
             vital(tr("Mana"), score.mana, score.maxMana, Theme::mana()),
             vital(tr("End"), score.endurance, score.maxEndurance, Theme::positive())}};
}

ScoreRules::Group ScoreRules::attributes(const CharacterAttributes& attributes)
{
    Group group {tr("Attributes"), {}};
    for (const LabeledValue& attribute : attributes.labeledValues()) {
        // The row's name is "attr_" followed by the lowercased label, so the label "Strength"
        // gives "attr_strength".
        group.rows.append({attribute.label, plainNumber(attribute.value), RowKind::attribute,
                           attributeFraction(attribute.value), Theme::gold(),
                           QStringLiteral("attr_") + attribute.label.toLower()});
    }
    return group;
}

ScoreRules::Group ScoreRules::status(const CharacterScore& score)
{
    Group group {tr("Status"),
                 {{tr("Age"), ageText(score.age)},
                  {tr("Position"), paneltext::capitalized(score.position)},
                  {tr("Playing time"), score.plainPlayingTime()}}};
    // Deaths are shown whenever the frame carries a count, including a count of zero; only an
    // absent count hides the row.
    if (score.deaths)
        group.rows.append({tr("Deaths"), plainNumber(*score.deaths), RowKind::text, 0, {}, QStringLiteral("score_deaths")});
    // Conditions are joined with ", " into one gold row, which appears only when there is at least
    // one flag.
    if (!score.flags.isEmpty())
        group.rows.append({tr("Conditions"), score.flags.join(QStringLiteral(", ")), RowKind::conditions, 0, Theme::gold()});
    return group;
}
