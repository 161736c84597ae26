#pragma once

#include "connection/ScoreRecords.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// What the Score section shows, without widgets: which groups and rows, in which order,
// their texts, bar fractions and tints, and the spend call to action's texts.
class ScoreRules final {
public:
    ScoreRules() = delete;

    // How a row's value is drawn.
    enum class RowKind {
        text,       // label and value in the body font
        figures,    // label and value in the figures font
        nextLevel,  // "To next level": a callout label and a figures value
        ready,      // "Ready to advance!" alone, in gold
        vital,      // figures and a bar in the row's tint
        attribute,  // figures and a gold bar
        conditions, // small gold text, not pushed to the trailing edge
    };

    struct Row {
        QString label;
        QString value;
        RowKind kind = RowKind::text;
        double fraction = 0;
        QColor tint;
        QString identifier;
        friend bool operator==(const Row&, const Row&) = default;
    };

    struct Group {
        // Empty only for the call to action, which has no header.
        QString title;
        QList<Row> rows;
    };

    // "You have 3 skill points + 2 ability points to spend"; counts under 1 are left out.
    static QString pointsToSpendText(qint64 skillPoints, qint64 abilityPoints);
    static QString spendHint();
    // While either count is present and above 0.
    static bool showsCallToAction(std::optional<qint64> skillPoints, std::optional<qint64> abilityPoints);

    // "45/60": the current value, held at the maximum when above a positive one.
    static QString vitalText(qint64 current, qint64 maximum);
    // The shown value over the maximum; 0 without a positive maximum.
    static double vitalFraction(qint64 current, qint64 maximum);
    // The value over 100, at most 1 and at least 0.
    static double attributeFraction(qint64 value);
    // "Good (350)", "Evil (-500)".
    static QString alignmentText(const QString& label, qint64 alignment);
    // "1 years" too: the server's ages are always plural here.
    static QString ageText(qint64 age);

    // The groups after the call to action, in order, each with its rows.
    static QList<Group> groups(const CharacterScore& score, const std::optional<QString>& purse);

private:
    static Group identity(const CharacterScore& score);
    static Group level(const CharacterScore& score);
    static Group vitals(const CharacterScore& score);
    static Group attributes(const CharacterAttributes& attributes);
    static Group status(const CharacterScore& score);
};
