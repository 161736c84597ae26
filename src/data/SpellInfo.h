#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One spell of the shipped spell catalogue. Rows of spell lists are told apart by name.
struct SpellInfo {
    QString index;
    QString name;
    QString realm;
    QString sphere;
    bool offensive = false;
    qint64 mana = 0;
    bool castable = false;
    QList<QString> targets;
    // Profession name → modifier; only the keys matter to who may cast.
    QMap<QString, qint64> professionModifiers;
    qint64 restrictLevel = 0;
    qint64 restrictMagic = 0;
    qint64 restrictDivine = 0;
    std::optional<qint64> minpos;

    const QString& id() const { return name; }
    // The symbol for the spell's sphere; unknown spheres share one fallback.
    QString iconName() const;

    static std::optional<SpellInfo> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// The root of "spell_data.json".
struct SpellDataFile {
    QList<SpellInfo> spells;
    // Profession numbers as decimal text → names.
    QMap<QString, QString> professions;
    QMap<QString, QString> races;

    static std::optional<SpellDataFile> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};
