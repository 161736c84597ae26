#pragma once

#include "data/SpellInfo.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

// The spell catalogue shipped as the resource "spell_data.json": which spells a
// character can cast, for the spell menus. Read once; a catalogue that cannot be read
// stays empty, and every query then answers with nothing.
class SpellDatabase final {
public:
    // The application's catalogue, loaded from the resources on first use.
    static const SpellDatabase& shared();

    // Loads "spell_data.json" from the current resource root.
    SpellDatabase();
    // Loads the catalogue from the bytes of a spell data file.
    explicit SpellDatabase(const QByteArray& json);
    SpellDatabase(const SpellDatabase&) = delete;
    SpellDatabase& operator=(const SpellDatabase&) = delete;

    const QList<SpellInfo>& allSpells() const { return m_allSpells; }
    const QMap<qint64, QString>& professionNames() const { return m_professionNames; }
    std::optional<QString> professionName(qint64 profession) const;

    // The spells of one kind that a character can cast, cheapest first (file order
    // among equal costs). `known` holds lower-cased names of learned spells; without
    // it the profession rules decide. `position` is the character's position number.
    QList<SpellInfo> castableSpells(bool offensive, qint64 profession, qint64 level,
                                    const std::optional<QSet<QString>>& known,
                                    std::optional<qint64> position) const;
    // Offensive spells aimed at another character.
    QList<SpellInfo> targetedSpells(qint64 profession, qint64 level, const std::optional<QSet<QString>>& known,
                                    std::optional<qint64> position) const;
    // Spells a character casts on itself.
    QList<SpellInfo> selfSpells(qint64 profession, qint64 level, const std::optional<QSet<QString>>& known,
                                std::optional<qint64> position) const;

private:
    void load(const QByteArray& json);
    bool passesProfessionRules(const SpellInfo& spell, const QString& profession, qint64 level) const;

    QList<SpellInfo> m_allSpells;
    QMap<qint64, QString> m_professionNames;
};
