/*
 * Checks SpellDatabase against an eleven-spell fixture built in code. SpellSpec rows become spell
 * objects through spellJson, fixture() wraps them with professions and races, and bytes()
 * serialises the result for the database constructor. Variations of that fixture show that a
 * missing or damaged file empties every query, how profession keys parse, and how the castable,
 * targeted and self queries filter spells by profession, level, known set and position and order
 * them by mana. Further slots check icon names by sphere, a round trip through SpellDataFile and
 * the shipped catalogue.
 */
#include "data/SpellDatabase.h"

#include "core/Resources.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One spell row of the fixture; the defaulted trailing fields let a row stop after professions,
// and minpos stays absent unless a row gives it.
struct SpellSpec {
    QString name;
    QString realm;
    bool offensive;
    qint64 mana;
    QStringList targets;
    QStringList professions;
    qint64 restrictLevel = 0;
    qint64 restrictMagic = 0;
    qint64 restrictDivine = 0;
    std::optional<qint64> minpos = std::nullopt;
};

// Each listed profession gets a modifier of 0, and the queries below show a spell reaching only
// the professions named here; index, sphere and castable are the same for every fixture spell.
QJsonObject spellJson(const SpellSpec& s)
{
    QJsonObject modifiers;
    for (const QString& p : s.professions)
        modifiers.insert(p, 0);
    QJsonObject o {
        { "index", QStringLiteral("1") },
        { "name", s.name },
        { "realm", s.realm },
        { "sphere", QStringLiteral("heat") },
        { "offensive", s.offensive },
        { "mana", s.mana },
        { "castable", true },
        { "targets", QJsonArray::fromStringList(s.targets) },
        { "professionModifiers", modifiers },
        { "restrictLevel", s.restrictLevel },
        { "restrictMagic", s.restrictMagic },
        { "restrictDivine", s.restrictDivine },
    };
    // minpos is written only when set, so spells with and without the key both occur.
    if (s.minpos)
        o.insert("minpos", *s.minpos);
    return o;
}

const QStringList kMage { QStringLiteral("Mage") };
const QStringList kCleric { QStringLiteral("Cleric") };
const QStringList kChar { QStringLiteral("char") };

// One spell per rule worth showing; their file order matters for the stable sort.
QJsonObject fixture()
{
    // With the integer division by 3 the rows below rely on, Magic Missile's restrictMagic 10
    // needs level 3, Spark's 2 needs level 0, Smite's restrictDivine 9 needs 3 and Heal's 30 needs
    // 10. Storm, whose realm is written Magic, is never held back by its 999. Orphan belongs to no
    // profession.
    const QList<SpellSpec> specs {
        { "Magic Missile", "magic", true, 5, kChar, kMage, 1, 10, 0, 8 },
        { "Spark", "magic", true, 3, kChar, kMage, 0, 2 },
        { "Frost Bolt", "magic", true, 5, kChar, kMage },
        { "Smite", "divine", true, 4, kChar, kCleric, 0, 0, 9 },
        { "Mirror Strike", "magic", true, 1, { "char", "self_only" }, kMage },
        { "Shield", "magic", false, 2, { "self_only" }, kMage },
        { "Heal", "divine", false, 6, { "char", "auto_self" }, { "Cleric", "Mage" }, 0, 0, 30 },
        { "Light", "nature", false, 1, { "room" }, { "Mage", "Cleric" } },
        { "Orphan", "magic", true, 0, kChar, {} },
        { "Storm", "Magic", true, 9, kChar, kMage, 0, 999 },
        { "Rage", "martial", false, 2, { "fight_self" }, { "Warrior" }, 5 },
    };
    QJsonArray spells;
    for (const SpellSpec& s : specs)
        spells.append(spellJson(s));
    // Profession keys are decimal numbers as text; Ghost (7) is named but no spell lists it, and 9
    // has no name at all.
    const QJsonObject professions { { "1", "Mage" }, { "2", "Cleric" }, { "3", "Warrior" }, { "7", "Ghost" } };
    // races must be present, though one entry is enough.
    return { { "spells", spells }, { "professions", professions }, { "races", QJsonObject { { "0", "human" } } } };
}

QByteArray bytes(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QStringList names(const QList<SpellInfo>& spells)
{
    QStringList out;
    for (const SpellInfo& s : spells)
        out << s.name;
    return out;
}

// An invalid QVariant means no known set, so the profession rules apply; any list, even an empty
// one, becomes a set that replaces them.
std::optional<QSet<QString>> knownFrom(const QVariant& v)
{
    if (!v.isValid())
        return std::nullopt;
    const QStringList list = v.toStringList();
    return QSet<QString>(list.begin(), list.end());
}

// Likewise an invalid QVariant means no position is given.
std::optional<qint64> positionFrom(const QVariant& v)
{
    return v.isValid() ? std::optional(v.toLongLong()) : std::nullopt;
}

} // namespace

class TestSpellDatabase final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each slot, undoing setRoot so later slots read the shipped resources again.
    void cleanup() { resources::resetRoot(); }

    void missingResourceLeavesCatalogueEmpty()
    {
        // An empty directory holds no spell resource for the default constructor to read.
        QTemporaryDir empty;
        resources::setRoot(empty.path());
        const SpellDatabase db;
        QVERIFY(db.allSpells().isEmpty());
        QVERIFY(db.professionNames().isEmpty());
        QVERIFY(db.targetedSpells(1, 50, std::nullopt, std::nullopt).isEmpty());
        // Even a known set cannot bring back spells that were never loaded.
        QVERIFY(db.selfSpells(1, 50, QSet<QString> { "heal" }, std::nullopt).isEmpty());
    }

    void damagedFileLeavesCatalogueEmpty_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Appends a changed copy of the last spell, Rage, so the file keeps all eleven good spells
        // yet must still be rejected whole; an undefined value removes the key instead of setting
        // it.
        auto withSpellField = [](const QString& key, const QJsonValue& value) {
            QJsonObject root = fixture();
            QJsonArray spells = root["spells"].toArray();
            QJsonObject spell = spells.last().toObject();
            if (value.isUndefined())
                spell.remove(key);
            else
                spell.insert(key, value);
            spells.append(spell);
            root["spells"] = spells;
            return bytes(root);
        };
        auto withoutRoot = [](const QString& key) {
            QJsonObject root = fixture();
            root.remove(key);
            return bytes(root);
        };
        // A truncated document that does not parse.
        QTest::addRow("not json") << QByteArray("{\"spells\": [");
        QTest::addRow("root is a list") << QByteArray("[]");
        QTest::addRow("no professions") << withoutRoot("professions");
        QTest::addRow("no races") << withoutRoot("races");
        QTest::addRow("a spell without mana") << withSpellField("mana", QJsonValue::Undefined);
        // Types are strict: mana must be a JSON integer, not text or 5.5, and offensive must be a
        // boolean, not 1.
        QTest::addRow("mana as text") << withSpellField("mana", "5");
        QTest::addRow("fractional mana") << withSpellField("mana", 5.5);
        QTest::addRow("targets not strings") << withSpellField("targets", QJsonArray { 1 });
        QTest::addRow("modifier not an integer") << withSpellField("professionModifiers", QJsonObject { { "Mage", "x" } });
        QTest::addRow("offensive as 1") << withSpellField("offensive", 1);
        QTest::addRow("minpos as text") << withSpellField("minpos", "8");
        // Invoked at once, this lambda yields a file whose professions map holds a number instead
        // of a name.
        QTest::addRow("profession name not text") << [] {
            QJsonObject root = fixture();
            root["professions"] = QJsonObject { { "1", 1 } };
            return bytes(root);
        }();
    }

    void damagedFileLeavesCatalogueEmpty()
    {
        QFETCH(QByteArray, file);
        const SpellDatabase db(file);
        QVERIFY(db.allSpells().isEmpty());
        QVERIFY(db.professionNames().isEmpty());
        QVERIFY(db.targetedSpells(1, 50, std::nullopt, std::nullopt).isEmpty());
    }

    void nullMinposIsNone()
    {
        QJsonObject root = fixture();
        QJsonArray spells = root["spells"].toArray();
        QJsonObject spell = spells.first().toObject();
        // A null minpos counts as absent instead of rejecting the file, so all eleven spells still
        // load.
        spell["minpos"] = QJsonValue::Null;
        spells[0] = spell;
        root["spells"] = spells;
        const SpellDatabase db(bytes(root));
        QCOMPARE(db.allSpells().size(), 11);
        QVERIFY(!db.allSpells().first().minpos);
    }

    void professionKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("number");
        // Keys are read as signed 64-bit decimals with an optional sign and leading zeros. Spaces,
        // a lone sign, an empty key, anything past 9223372036854775807 and non-ASCII digits are
        // refused.
        QTest::addRow("plain") << "3" << QVariant(3LL);
        QTest::addRow("plus sign") << "+3" << QVariant(3LL);
        QTest::addRow("leading zero") << "03" << QVariant(3LL);
        QTest::addRow("negative") << "-2" << QVariant(-2LL);
        QTest::addRow("largest") << "9223372036854775807" << QVariant(9223372036854775807LL);
        QTest::addRow("word") << "three" << QVariant();
        QTest::addRow("leading space") << " 3" << QVariant();
        QTest::addRow("trailing space") << "3 " << QVariant();
        QTest::addRow("sign only") << "+" << QVariant();
        QTest::addRow("empty") << "" << QVariant();
        QTest::addRow("overflow") << "9223372036854775808" << QVariant();
        QTest::addRow("fullwidth digit") << QString::fromUtf8("\xef\xbc\x93") << QVariant();
    }

    void professionKeys()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, number);
        QJsonObject root = fixture();
        // The key under test names Mage, and key 1 names Cleric as a control.
        root["professions"] = QJsonObject { { key, "Mage" }, { "1", "Cleric" } };
        const SpellDatabase db(bytes(root));
        QCOMPARE(db.allSpells().size(), 11);
        // A refused key drops only that profession: the names shrink from two to one while the
        // spells load as before.
        if (number.isValid()) {
            QCOMPARE(db.professionName(number.toLongLong()), std::optional<QString>("Mage"));
            QCOMPARE(db.professionNames().size(), 2);
        } else {
            QCOMPARE(db.professionNames().size(), 1);
        }
        // A skipped key costs only its own profession.
        QCOMPARE(db.professionName(1), std::optional<QString>("Cleric"));
    }

    void queries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<qint64>("profession");
        QTest::addColumn<qint64>("level");
        QTest::addColumn<QVariant>("known");
        QTest::addColumn<QVariant>("position");
        QTest::addColumn<QStringList>("expected");
        // none stands for no known set or no position, nothing for an empty result.
        const QVariant none;
        const QStringList nothing;
        // Offensive candidates of a mage, by the profession rules.
        QTest::addRow("mage level 0: thresholds 2/3 and 0 pass, restrictLevel 1 fails")
            << "offensive" << 1LL << 0LL << none << none << QStringList { "Mirror Strike", "Spark", "Frost Bolt", "Storm" };
        // Sorted by mana: Mirror Strike 1, Spark 3, Magic Missile 5, Frost Bolt 5, Storm 9; the
        // two at 5 keep their file order.
        QTest::addRow("mage level 3: 10/3 passes; equal mana keeps file order")
            << "offensive" << 1LL << 3LL << none << none
            << QStringList { "Mirror Strike", "Spark", "Magic Missile", "Frost Bolt", "Storm" };
        QTest::addRow("mage level 2: 10/3 is 3")
            << "offensive" << 1LL << 2LL << none << none << QStringList { "Mirror Strike", "Spark", "Frost Bolt", "Storm" };
        QTest::addRow("position below minpos")
            << "offensive" << 1LL << 3LL << none << QVariant(7LL) << QStringList { "Mirror Strike", "Spark", "Frost Bolt", "Storm" };
        QTest::addRow("position at minpos")
            << "offensive" << 1LL << 3LL << none << QVariant(8LL)
            << QStringList { "Mirror Strike", "Spark", "Magic Missile", "Frost Bolt", "Storm" };
        // Spark's threshold 2/3 = 0 rejects level -5, so thresholds compare the raw level, while
        // Magic Missile still fails restrictLevel 1.
        QTest::addRow("level -5: clamped for restrictLevel, not for thresholds")
            << "offensive" << 1LL << -5LL << none << none << QStringList { "Mirror Strike", "Frost Bolt", "Storm" };
        QTest::addRow("divine threshold not met") << "offensive" << 2LL << 2LL << none << none << nothing;
        QTest::addRow("divine threshold met") << "offensive" << 2LL << 3LL << none << none << QStringList { "Smite" };
        QTest::addRow("profession without a name") << "offensive" << 9LL << 50LL << none << none << nothing;
        QTest::addRow("profession name no spell lists") << "offensive" << 7LL << 50LL << none << none << nothing;
        // Heal's restrictDivine 30 / 3 = 10 admits a level 10 mage and keeps out level 9.
        QTest::addRow("non-offensive mage level 10")
            << "defensive" << 1LL << 10LL << none << none << QStringList { "Light", "Shield", "Heal" };
        QTest::addRow("non-offensive mage level 9") << "defensive" << 1LL << 9LL << none << none << QStringList { "Light", "Shield" };
        // A known set replaces the profession rules.
        QTest::addRow("empty known set") << "offensive" << 1LL << 50LL << QVariant(QStringList {}) << none << nothing;
        // The known set matches lower-case names and bypasses profession and level, so an unnamed
        // profession at level 0 still gets Magic Missile. A name written as in the file matches
        // nothing.
        QTest::addRow("known lower-case name, unnamed profession, level 0")
            << "offensive" << 9LL << 0LL << QVariant(QStringList { "magic missile" }) << none << QStringList { "Magic Missile" };
        QTest::addRow("known set written as in the file") << "offensive" << 1LL << 50LL
                                                           << QVariant(QStringList { "Magic Missile" }) << none << nothing;
        // A known spell must still belong to some profession and still obey minpos.
        QTest::addRow("known spell without professions")
            << "offensive" << 1LL << 50LL << QVariant(QStringList { "orphan" }) << none << nothing;
        QTest::addRow("known spell below minpos")
            << "offensive" << 1LL << 50LL << QVariant(QStringList { "magic missile" }) << QVariant(7LL) << nothing;
        // The menus' filters on targets.
        QTest::addRow("targeted: char without self_only")
            << "targeted" << 1LL << 3LL << none << none << QStringList { "Spark", "Magic Missile", "Frost Bolt", "Storm" };
        // Shield (self_only) and Heal (auto_self) count as self spells; Light, which targets only
        // a room, does not.
        QTest::addRow("self: a room spell is no self spell") << "self" << 1LL << 10LL << none << none << QStringList { "Shield", "Heal" };
        // Rage's restrictLevel 5 lets a level 5 warrior through and stops level 4.
        QTest::addRow("self: fight_self") << "self" << 3LL << 5LL << none << none << QStringList { "Rage" };
        QTest::addRow("self: fight_self below its level") << "self" << 3LL << 4LL << none << none << nothing;
    }

    void queries()
    {
        QFETCH(QString, query);
        QFETCH(qint64, profession);
        QFETCH(qint64, level);
        QFETCH(QVariant, known);
        QFETCH(QVariant, position);
        QFETCH(QStringList, expected);
        const SpellDatabase db(bytes(fixture()));
        QCOMPARE(db.allSpells().size(), 11);
        QList<SpellInfo> result;
        // Offensive and defensive both go through castableSpells, told apart by its boolean.
        if (query == "offensive" || query == "defensive")
            result = db.castableSpells(query == "offensive", profession, level, knownFrom(known), positionFrom(position));
        else if (query == "targeted")
            result = db.targetedSpells(profession, level, knownFrom(known), positionFrom(position));
        else
            result = db.selfSpells(profession, level, knownFrom(known), positionFrom(position));
        QCOMPARE(names(result), expected);
    }

    void fileOrderIsKept()
    {
        const SpellDatabase db(bytes(fixture()));
        // allSpells is not sorted: Magic Missile (mana 5) stays ahead of Spark (mana 3).
        QCOMPARE(names(db.allSpells()).mid(0, 3), (QStringList { "Magic Missile", "Spark", "Frost Bolt" }));
        // A spell's id is its name.
        QCOMPARE(db.allSpells().first().id(), QStringLiteral("Magic Missile"));
    }

    void iconName_data()
    {
        QTest::addColumn<QString>("sphere");
        QTest::addColumn<QString>("icon");
        QTest::addRow("heat") << "heat" << "flame.fill";
        QTest::addRow("cold") << "cold" << "snowflake";
        QTest::addRow("cell") << "cell" << "bolt.fill";
        QTest::addRow("external") << "external" << "drop.fill";
        QTest::addRow("internal") << "internal" << "allergens";
        QTest::addRow("mind") << "mind" << "brain.head.profile";
        QTest::addRow("divine") << "divine" << "sparkles";
        QTest::addRow("protection") << "protection" << "shield.fill";
        QTest::addRow("detection") << "detection" << "eye.fill";
        QTest::addRow("summoning") << "summoning" << "wand.and.stars";
        QTest::addRow("creation") << "creation" << "hammer.fill";
        // Spheres match case-sensitively; Heat and unknown spheres fall back to wand.and.stars.
        QTest::addRow("capitalised") << "Heat" << "wand.and.stars";
        QTest::addRow("unknown") << "bramble" << "wand.and.stars";
    }

    void iconName()
    {
        QFETCH(QString, sphere);
        QFETCH(QString, icon);
        // A default SpellInfo with only its sphere set is enough to pick an icon.
        SpellInfo spell;
        spell.sphere = sphere;
        QCOMPARE(spell.iconName(), icon);
    }

    void encodesUnderTheSameKeys()
    {
        const QJsonObject original = fixture();
        const std::optional<SpellDataFile> file = SpellDataFile::fromJson(original);
        QVERIFY(file);
        // Equality with the input shows every key, the root's professions and races included, is
        // written back under the same name and value.
        QCOMPARE(file->toJson(), original);
        // Spark, at index 1, had no minpos, so its encoding leaves the key out.
        QVERIFY(!file->spells.at(1).toJson().contains("minpos"));
    }

    // The catalogue shipped with the client.
    void shippedCatalogue()
    {
        const SpellDatabase& db = SpellDatabase::shared();
        // The shipped file holds between six and ten spells.
        QVERIFY(db.allSpells().size() >= 6);
        QVERIFY(db.allSpells().size() <= 10);
        QVERIFY(!db.professionNames().isEmpty());
        QSet<QString> realms;
        bool unknownSphere = false;
        for (const SpellInfo& s : db.allSpells()) {
            realms << s.realm;
            // At least one shipped spell has a sphere outside the icon table.
            unknownSphere = unknownSphere || s.iconName() == "wand.and.stars";
        }
        QVERIFY(realms.contains("magic") && realms.contains("divine") && realms.size() >= 3);
        QVERIFY(unknownSphere);
        for (qint64 profession : db.professionNames().keys()) {
            const QList<SpellInfo> targeted = db.targetedSpells(profession, 50, std::nullopt, std::nullopt);
            // For every named profession the targeted list must rise in mana, equal values
            // allowed.
            for (qsizetype i = 1; i < targeted.size(); ++i)
                QVERIFY(targeted[i - 1].mana <= targeted[i].mana);
        }
    }
};

QTEST_GUILESS_MAIN(TestSpellDatabase)
#include "TestSpellDatabase.moc"
