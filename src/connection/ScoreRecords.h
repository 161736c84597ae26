#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One attribute with the label the score panel shows for it.
struct LabeledValue {
    QString label;
    qint64 value = 0;
    friend bool operator==(const LabeledValue&, const LabeledValue&) = default;
};

// The seven attributes of the score frame; each is 0 when its key is absent or null.
struct CharacterAttributes {
    qint64 strength = 0;
    qint64 dexterity = 0;
    qint64 constitution = 0;
    qint64 charisma = 0;
    qint64 brain = 0;
    qint64 magic = 0;
    qint64 divine = 0;

    // Always seven pairs, in the order of the fields.
    QList<LabeledValue> labeledValues() const;

    static std::optional<CharacterAttributes> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CharacterAttributes&, const CharacterAttributes&) = default;
};

// Payload of "$score": the full character sheet.
struct CharacterScore {
    QString name;
    QString title;
    qint64 alignment = 0;
    QString alignmentLabel;
    QString race;
    QString gender;
    qint64 level = 0;
    qint64 age = 0;
    qint64 exp = 0;
    qint64 expToLevel = 0;
    qint64 hp = 0;
    qint64 maxHp = 0;
    qint64 mana = 0;
    qint64 maxMana = 0;
    qint64 endurance = 0;
    qint64 maxEndurance = 0;
    QList<QString> flags;
    QString position;
    // As the server writes it; may hold mark-up tags.
    QString playingTime;
    std::optional<qint64> deaths;
    std::optional<qint64> skillPoints;
    std::optional<qint64> abilityPoints;
    std::optional<CharacterAttributes> attributes;

    // playingTime without tags, trimmed.
    QString plainPlayingTime() const;

    static std::optional<CharacterScore> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CharacterScore&, const CharacterScore&) = default;
};

// Payload of "$progress": experience, health, posture, money, hunger and thirst.
struct CharacterProgress {
    static constexpr qint64 kFightingPosition = 7;

    qint64 xp = 0;
    qint64 level = 0;
    qint64 xpIntoLevel = 0;
    qint64 xpForLevel = 0;
    qint64 hp = 0;
    qint64 maxHp = 0;
    std::optional<qint64> streak;
    std::optional<qint64> position;
    std::optional<QString> money;
    std::optional<qint64> foodband;
    std::optional<qint64> drinkband;

    // Text of the purse row: none for no or empty money, "No coins" for "nothing".
    std::optional<QString> moneyText() const;
    // Fighting with less than 30 % of health left.
    bool isInDanger() const;

    static std::optional<CharacterProgress> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CharacterProgress&, const CharacterProgress&) = default;
};
