#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One learned skill, spell, weapon proficiency or ability. Every field has a default,
// so an empty object is a valid entry.
struct SkillEntry {
    QString name;
    qint64 percent = 0;
    QString rating;
    QString category = QStringLiteral("skill");
    bool canPractice = false;
    std::optional<QString> command;
    std::optional<QString> target;
    std::optional<QString> when;

    // Row identity: category, "|" and name.
    QString id() const;

    static std::optional<SkillEntry> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const SkillEntry&, const SkillEntry&) = default;
};

// The entries of one category, best learned first.
struct SkillGroup {
    QString category;
    QList<SkillEntry> entries;
    friend bool operator==(const SkillGroup&, const SkillGroup&) = default;
};

// Payload of "$skills", read leniently: every key may be absent or null.
struct CharacterSkills {
    qint64 skillPoints = 0;
    qint64 abilityPoints = 0;
    // Without spell data the list says nothing about spells.
    bool hasSpellData = false;
    QList<SkillEntry> skills;

    // One group per distinct category, categories in ascending code-point order,
    // entries by percent, highest first, ties in received order.
    QList<SkillGroup> groupedByCategory() const;
    // Lower-cased names of the spells known above 1 %; none without spell data.
    std::optional<QSet<QString>> knownSpellNames() const;

    static std::optional<CharacterSkills> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CharacterSkills&, const CharacterSkills&) = default;
};

// Payload of "$levelup": the level just reached and the points it brought.
struct LevelUpData {
    qint64 level = 0;
    qint64 skillPoints = 0;
    qint64 abilityPoints = 0;

    static std::optional<LevelUpData> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const LevelUpData&, const LevelUpData&) = default;
};
