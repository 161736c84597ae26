/*
 * Tests the catalogue side of SpriteManager: loading manifest.json and fx.json when the manager is
 * built, the lines it prints about them, lookups of NPC, object and room sprites, the FNV-1a hash
 * behind room variants, animation strips, and JSON round trips of the manifest types. Each test
 * writes its files through SpriteFixture before calling fixture.create(), because loading happens
 * at construction, and fixture.lines() then holds the printed lines. The shared manifest()
 * catalogue is built so that each lookup rule in npcLookup and objectLookup has a row that only
 * that rule can answer.
 */
#include "data/SpriteManager.h"

#include "SpriteFixture.h"

#include <QJsonArray>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Makes one manifest entry with the three required fields, frames 1 and a 32 by 32 size; the
// keyword is added only when the variant is valid, so an entry can lack the field entirely.
QJsonObject sprite(const QString& file, const QVariant& keyword = {})
{
    QJsonObject o { { "file", file }, { "frames", 1 }, { "size", QJsonArray { 32, 32 } } };
    if (keyword.isValid())
        o.insert("keyword", keyword.toString());
    return o;
}

// Keys chosen so that each lookup rule has a case only it can answer.
QJsonObject manifest()
{
    // In key order captain@karnhold comes before guard@karnhold, which the lookup rows use when a
    // keyword matches several keys. The @ entry has an empty stem and no keyword, and the
    // empty-keyword row still expects no match. wolf@oskvale has no keyword while hound@oskvale
    // uses wolf as one, which lets the keyword and stem rules be told apart.
    const QJsonObject npcs {
        { "captain@karnhold", sprite("captain.png", "Guard") },
        { "guard@karnhold", sprite("guard_k.png", "guard") },
        { "guard@oskvale", sprite("guard_o.png", "guard") },
        { "banker@karnhold", sprite("banker.png", "banker") },
        { "shopkeeper@karnhold", sprite("shop.png", "shopkeeper") },
        { "rat@sewers", sprite("rat.png", "rodent") },
        { "wolf@oskvale", sprite("wolf.png") },
        { "hound@oskvale", sprite("hound.png", "wolf") },
        { "@", sprite("nobody.png") },
    };
    const QJsonObject objects {
        { "map@karnhold", sprite("map_k.png", "map") },
        { "map@oskvale", sprite("map_o.png", "Map") },
        { "engraver_sign@karnhold", sprite("sign.png", "sign") },
        { "chest@oskvale", sprite("chest.png") },
    };
    // city has three variants for a seed to choose from, forest has one, and field has an empty
    // list, each a separate roomBackdrop case; cave has no variants at all.
    QJsonObject city = sprite("city.png");
    city.insert("variants", QJsonArray { "city_a.png", "city_b.png", "city_c.png" });
    QJsonObject forest = sprite("forest.png");
    forest.insert("variants", QJsonArray { "forest_only.png" });
    QJsonObject field = sprite("field.png");
    field.insert("variants", QJsonArray {});
    const QJsonObject rooms { { "cave", sprite("cave.png") }, { "city", city }, { "forest", forest }, { "field", field } };
    // Players are parsed but not counted in the loaded line, which names 9 NPCs, 4 objects and 4
    // rooms.
    const QJsonObject players { { "human", sprite("human.png") }, { "half_orc", sprite("half_orc.png") } };
    return { { "npcs", npcs }, { "objects", objects }, { "rooms", rooms }, { "players", players } };
}

// Gives effect points for two room keys, which the loaded line reports as 2 rooms; 4@karnhold uses
// the whole numbers 0 and 1 so that effectPoints can check they read as doubles.
QJsonObject fx()
{
    return {
        { "1@oskvale", QJsonArray { QJsonObject { { "kind", "torch" }, { "x", 0.25 }, { "y", 0.5 } },
                                    QJsonObject { { "kind", "torch" }, { "x", 0.75 }, { "y", 0.5 } } } },
        { "4@karnhold", QJsonArray { QJsonObject { { "kind", "smoke" }, { "x", 0 }, { "y", 1 } } } },
    };
}

// Serialises without whitespace; these bytes are what get written as manifest.json or fx.json.
QByteArray compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Turns an invalid variant into no zone and anything else into a string, so data rows can tell a
// missing zone or seed from an empty-string one.
std::optional<QString> zoneFrom(const QVariant& v)
{
    return v.isValid() ? std::optional(v.toString()) : std::nullopt;
}

} // namespace

class TestSpriteManager final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadingLines_data()
    {
        // The file columns are variants so that an invalid one means the file is not written at
        // all.
        QTest::addColumn<QVariant>("manifestFile");
        QTest::addColumn<QVariant>("fxFile");
        QTest::addColumn<QStringList>("expected");
        // The counts come from manifest(): nine NPC keys including @, four objects and four rooms.
        const QString loaded = "SpriteManager: Loaded 9 NPCs, 4 objects, 4 rooms";
        const QString fxLoaded = "SpriteManager: Loaded fx points for 2 rooms";
        const QString noManifest = "SpriteManager: manifest.json NOT FOUND in bundle";
        const QString noFx = QString::fromUtf8("SpriteManager: fx.json not bundled \u2014 no ambient fx points");
        const QString badManifest = "SpriteManager: Failed to load manifest: ";
        const QString badFx = "SpriteManager: Failed to load fx.json: ";
        // Returns the manifest with one top-level section removed; dropping players or rooms must
        // fail the whole load.
        auto without = [](const QString& key) {
            QJsonObject m = manifest();
            m.remove(key);
            return QVariant(compact(m));
        };
        // Returns the manifest with one required field removed from the banker@karnhold entry
        // only, so a single bad entry fails the whole manifest.
        auto withBadNpc = [](const QString& drop) {
            QJsonObject m = manifest();
            QJsonObject npcs = m["npcs"].toObject();
            QJsonObject entry = npcs["banker@karnhold"].toObject();
            entry.remove(drop);
            npcs["banker@karnhold"] = entry;
            m["npcs"] = npcs;
            return QVariant(compact(m));
        };
        const QVariant good(compact(manifest()));
        const QVariant goodFx(compact(fx()));
        const QVariant none;
        // A line ending in ": " stands for that prefix plus any description.
        QTest::addRow("both files") << good << goodFx << QStringList { loaded, fxLoaded };
        // A missing file and a bad file print different lines, and one file failing does not stop
        // the other from loading.
        QTest::addRow("manifest missing") << none << goodFx << QStringList { noManifest, fxLoaded };
        QTest::addRow("fx missing") << good << none << QStringList { loaded, noFx };
        QTest::addRow("both missing") << none << none << QStringList { noManifest, noFx };
        QTest::addRow("manifest without players") << without("players") << goodFx << QStringList { badManifest, fxLoaded };
        QTest::addRow("manifest without rooms") << without("rooms") << goodFx << QStringList { badManifest, fxLoaded };
        QTest::addRow("entry without file") << withBadNpc("file") << goodFx << QStringList { badManifest, fxLoaded };
        QTest::addRow("entry without frames") << withBadNpc("frames") << goodFx << QStringList { badManifest, fxLoaded };
        QTest::addRow("entry without size") << withBadNpc("size") << goodFx << QStringList { badManifest, fxLoaded };
        // The key holds a real line break, yet the failure must still print as one line, which
        // loadingLines checks for every line.
        QTest::addRow("bad entry under a key with a line break")
            << QVariant(QByteArray(R"({"npcs":{"a\nb":{"file":"x"}},"objects":{},"rooms":{},"players":{}})")) << goodFx
            << QStringList { badManifest, fxLoaded };
        QTest::addRow("manifest not json") << QVariant(QByteArray("{\"npcs\":")) << goodFx << QStringList { badManifest, fxLoaded };
        QTest::addRow("manifest a list") << QVariant(QByteArray("[]")) << goodFx << QStringList { badManifest, fxLoaded };
        // Each point needs a numeric x and y, and each room key needs a list; these three rows
        // each break one of those rules.
        QTest::addRow("fx point without y")
            << good << QVariant(QByteArray(R"({"1@a":[{"kind":"torch","x":0.5}]})")) << QStringList { loaded, badFx };
        QTest::addRow("fx x as text")
            << good << QVariant(QByteArray(R"({"1@a":[{"kind":"torch","x":"0.5","y":1}]})")) << QStringList { loaded, badFx };
        QTest::addRow("fx not a map of lists") << good << QVariant(QByteArray(R"({"1@a":{}})")) << QStringList { loaded, badFx };
        // An empty object is a valid fx file and reports 0 rooms.
        QTest::addRow("empty fx") << good << QVariant(QByteArray("{}"))
                                  << QStringList { loaded, "SpriteManager: Loaded fx points for 0 rooms" };
    }

    void loadingLines()
    {
        QFETCH(QVariant, manifestFile);
        QFETCH(QVariant, fxFile);
        QFETCH(QStringList, expected);
        SpriteFixture fixture;
        if (manifestFile.isValid())
            QVERIFY(fixture.write("manifest.json", manifestFile.toByteArray()));
        if (fxFile.isValid())
            QVERIFY(fixture.write("data/fx.json", fxFile.toByteArray()));
        SpriteManager& sprites = fixture.create();
        // One line is expected per file, manifest first and then fx.
        QCOMPARE(fixture.lines().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QVERIFY(!fixture.lines()[i].contains(u'\n'));
            // A prefix line must also be longer than the prefix, so the failure description cannot
            // be empty.
            if (expected[i].endsWith(": ")) {
                QVERIFY2(fixture.lines()[i].startsWith(expected[i]), qPrintable(fixture.lines()[i]));
                QVERIFY(fixture.lines()[i].size() > expected[i].size());
            } else {
                QCOMPARE(fixture.lines()[i], expected[i]);
            }
        }
        // A manifest that failed leaves every part of the catalogue empty.
        const bool manifestLoaded = expected.first().startsWith("SpriteManager: Loaded ");
        // Each probe takes a different route through the catalogue: the keyword guard, the stem
        // rat, an object keyword and an exact object key, a room, and the player map.
        QCOMPARE(sprites.npcSprite("guard", std::nullopt).has_value(), manifestLoaded);
        QCOMPARE(sprites.npcSprite("rat", std::nullopt).has_value(), manifestLoaded);
        QCOMPARE(sprites.objectSprite("map", std::nullopt).has_value(), manifestLoaded);
        QCOMPARE(sprites.objectSprite("map@karnhold").has_value(), manifestLoaded);
        QCOMPARE(sprites.roomSprite("cave", std::nullopt).has_value(), manifestLoaded);
        QCOMPARE(sprites.manifest().players.contains("human"), manifestLoaded);
        // Only the good fx file gives 2 rooms; for the empty fx file the 0-rooms line makes this
        // false, and 1@oskvale then has no points.
        const bool fxLoaded = expected.last() == "SpriteManager: Loaded fx points for 2 rooms";
        QCOMPARE(sprites.fxPoints("1@oskvale").size(), fxLoaded ? 2 : 0);
        // An unknown room key gives an empty list in every case.
        QVERIFY(sprites.fxPoints("9@nowhere").isEmpty());
    }

    void linesGoToStandardOutput()
    {
        SpriteFixture fixture;
        QVERIFY(fixture.write("manifest.json", compact(manifest())));
        QTemporaryFile captured;
        QVERIFY(captured.open());
        // Flushing before and after the swap keeps buffered stdio output in the stream it was
        // written for: earlier test output stays on the real stdout, and the manager's lines reach
        // the file.
        std::fflush(stdout);
        // Keeps a copy of the real stdout descriptor so that dup2 can put it back after the
        // capture.
        const int saved = ::dup(STDOUT_FILENO);
        QVERIFY(saved >= 0);
        // From here on every write to descriptor 1 goes to the temporary file; the manager is
        // built directly rather than through fixture.create(), and it is destroyed in its own
        // scope, so the capture covers only its construction and destruction.
        QVERIFY(::dup2(captured.handle(), STDOUT_FILENO) >= 0);
        { const SpriteManager sprites; }
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        QFile reader(captured.fileName());
        QVERIFY(reader.open(QIODevice::ReadOnly));
        // Each line ends with a newline, and the em dash arrives as UTF-8.
        QCOMPARE(QString::fromUtf8(reader.readAll()),
                 QString::fromUtf8("SpriteManager: Loaded 9 NPCs, 4 objects, 4 rooms\n"
                                   "SpriteManager: fx.json not bundled \u2014 no ambient fx points\n"));
    }

    void effectPoints()
    {
        SpriteFixture fixture;
        // Here fx.json is written at the top level, not under data/ as in loadingLines, and it is
        // still found.
        QVERIFY(fixture.write("fx.json", fx()));
        SpriteManager& sprites = fixture.create();
        const QList<SpriteManager::FXPoint> points = sprites.fxPoints("4@karnhold");
        // Points keep the file's order, and whole-number coordinates compare equal to the doubles
        // given here.
        QCOMPARE(points, (QList<SpriteManager::FXPoint> { { "smoke", 0, 1 } }));
        QCOMPARE(sprites.fxPoints("1@oskvale").at(1), (SpriteManager::FXPoint { "torch", 0.75, 0.5 }));
        // Room keys are taken exactly as written.
        QVERIFY(sprites.fxPoints("4@Karnhold").isEmpty());
    }

    // Rows trace the NPC lookup order: first an exact key@zone match when a zone is given, which
    // is case-sensitive; then a case-insensitive keyword match that prefers a key in the zone and
    // otherwise takes the first key in order; then a stem match on the part before @ that ignores
    // the zone; and last a scan of the query's words against keywords and stems.
    void npcLookup_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QVariant>("zone");
        QTest::addColumn<QString>("key");
        const QVariant none;
        QTest::addRow("exact key") << "guard" << QVariant("oskvale") << "guard@oskvale";
        // Guard@oskvale is not a key, so the exact step misses, and the case-insensitive keyword
        // step finds guard@oskvale in the zone asked for.
        QTest::addRow("exact key is case-sensitive, keyword prefers the zone") << "Guard" << QVariant("oskvale") << "guard@oskvale";
        QTest::addRow("keyword: first key of the zone") << "Guard" << QVariant("karnhold") << "captain@karnhold";
        // mirewood has no key, so the first keyword match in key order wins, and captain@karnhold
        // sorts before guard@karnhold.
        QTest::addRow("keyword: no key of the zone") << "GUARD" << QVariant("mirewood") << "captain@karnhold";
        QTest::addRow("keyword without zone skips the exact key") << "guard" << none << "captain@karnhold";
        // wolf@oskvale has the stem wolf, but hound@oskvale has the keyword wolf; with no zone
        // there is no exact step, and the keyword step runs before the stem step.
        QTest::addRow("keyword beats stem") << "wolf" << none << "hound@oskvale";
        QTest::addRow("exact beats keyword") << "wolf" << QVariant("oskvale") << "wolf@oskvale";
        QTest::addRow("stem") << "rat" << none << "rat@sewers";
        QTest::addRow("stem ignores the zone") << "RAT" << QVariant("karnhold") << "rat@sewers";
        // The scan splits the query into words, and rodent is the keyword of rat@sewers.
        QTest::addRow("scan by keyword") << "large rodent" << none << "rat@sewers";
        QTest::addRow("scan by stem") << "grumpy banker" << QVariant("oskvale") << "banker@karnhold";
        // Both hound and banker appear, and banker@karnhold wins because it comes first in key
        // order, whatever the word order in the query.
        QTest::addRow("scan takes the first key") << "the hound of the banker" << none << "banker@karnhold";
        QTest::addRow("scan, keyword of an earlier key") << "old city guard" << none << "captain@karnhold";
        // Matching is by whole word, so shop, a prefix of shopkeeper, and rod, a prefix of rodent,
        // find nothing.
        QTest::addRow("query inside a word finds nothing") << "shop" << none << "";
        QTest::addRow("query inside a keyword finds nothing") << "rod" << none << "";
        QTest::addRow("unknown") << "dragon" << QVariant("karnhold") << "";
        // The @ entry has an empty stem, yet an empty query must not match it.
        QTest::addRow("empty keyword") << "" << none << "";
    }

    void npcLookup()
    {
        QFETCH(QString, keyword);
        QFETCH(QVariant, zone);
        QFETCH(QString, key);
        SpriteFixture fixture;
        QVERIFY(fixture.write("manifest.json", manifest()));
        const SpriteManager& sprites = fixture.create();
        const std::optional<SpriteManager::SpriteMatch> match = sprites.npcSprite(keyword, zoneFrom(zone));
        QCOMPARE(match.has_value(), !key.isEmpty());
        if (match) {
            QCOMPARE(match->key, key);
            // The matched sprite must equal the exact-key lookup of the key that was reported,
            // which ties the returned key to its entry.
            QCOMPARE(std::optional(match->sprite), sprites.npcSprite(key));
        }
    }

    // Object lookup has only the keyword step, which is case-insensitive, prefers the zone and
    // otherwise takes the first key in order; the last three rows show that the exact-key, stem
    // and word-scan steps of NPC lookup are absent.
    void objectLookup_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QVariant>("zone");
        QTest::addColumn<QString>("key");
        const QVariant none;
        // The keyword of map@oskvale is Map, so this row also shows that the keyword comparison
        // ignores case.
        QTest::addRow("keyword prefers the zone") << "map" << QVariant("oskvale") << "map@oskvale";
        QTest::addRow("keyword without zone") << "MAP" << none << "map@karnhold";
        QTest::addRow("keyword, other zone") << "map" << QVariant("mirewood") << "map@karnhold";
        QTest::addRow("keyword of another id") << "sign" << QVariant("karnhold") << "engraver_sign@karnhold";
        QTest::addRow("no exact key step") << "engraver_sign" << QVariant("karnhold") << "";
        QTest::addRow("no stem step") << "chest" << none << "";
        QTest::addRow("no substring step") << "old map" << none << "";
    }

    void objectLookup()
    {
        QFETCH(QString, keyword);
        QFETCH(QVariant, zone);
        QFETCH(QString, key);
        SpriteFixture fixture;
        QVERIFY(fixture.write("manifest.json", manifest()));
        const SpriteManager& sprites = fixture.create();
        const std::optional<SpriteManager::SpriteMatch> match = sprites.objectSprite(keyword, zoneFrom(zone));
        QCOMPARE(match.has_value(), !key.isEmpty());
        if (match) {
            QCOMPARE(match->key, key);
            QCOMPARE(std::optional(match->sprite), sprites.objectSprite(key));
        }
    }

    void lookupByKeyIsExact()
    {
        SpriteFixture fixture;
        QVERIFY(fixture.write("manifest.json", manifest()));
        const SpriteManager& sprites = fixture.create();
        // The one-argument overloads match the full key exactly and case-sensitively, and each
        // searches only its own catalogue: map@karnhold is an object, not an NPC, and a bare id
        // such as chest has no stem fallback.
        QCOMPARE(sprites.npcSprite(QStringLiteral("guard@oskvale"))->file, QStringLiteral("guard_o.png"));
        QVERIFY(!sprites.npcSprite(QStringLiteral("Guard@oskvale")));
        QVERIFY(!sprites.npcSprite(QStringLiteral("map@karnhold")));
        QCOMPARE(sprites.objectSprite(QStringLiteral("chest@oskvale"))->file, QStringLiteral("chest.png"));
        QVERIFY(!sprites.objectSprite(QStringLiteral("chest")));
    }

    // Rows give expected 64-bit FNV-1a values: the empty string gives the offset basis, and the
    // last row shows that a QString is hashed as its UTF-8 bytes.
    void fnv1a64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("hash");
        QTest::addRow("empty is the offset basis") << "" << quint64(0xcbf29ce484222325ULL);
        QTest::addRow("a") << "a" << quint64(0xaf63dc4c8601ec8cULL);
        QTest::addRow("foobar") << "foobar" << quint64(0x85944171f73967e8ULL);
        QTest::addRow("utf-8 bytes") << QString::fromUtf8("\u00e9") << quint64(0x0ac21707b7181e01ULL);
    }

    void fnv1a64()
    {
        QFETCH(QString, text);
        QFETCH(quint64, hash);
        // fnv1a64 is static, so no manager or files are needed.
        QCOMPARE(SpriteManager::fnv1a64(text), hash);
    }

    // A room with variants and a seed gets one variant picked from the seed; with no seed, no
    // variants or an empty list it keeps its own file, and a single variant is always taken. The
    // rows fix which variant each seed maps to, so a change to the hash or to the way a variant is
    // chosen breaks them.
    void roomBackdrop_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("seed");
        QTest::addColumn<QString>("file");
        const QVariant none;
        QTest::addRow("no variants") << "cave" << QVariant("2@karnhold") << "cave.png";
        QTest::addRow("no seed") << "city" << none << "city.png";
        QTest::addRow("seed to variant 0") << "city" << QVariant("2@karnhold") << "city_a.png";
        QTest::addRow("seed to variant 1") << "city" << QVariant("12@oskvale") << "city_b.png";
        QTest::addRow("seed to variant 2") << "city" << QVariant("1@karnhold") << "city_c.png";
        // An empty seed is still a seed: it gets a variant rather than the base file, unlike the
        // missing seed above.
        QTest::addRow("empty seed hashes to the basis") << "city" << QVariant("") << "city_c.png";
        QTest::addRow("one variant always replaces") << "forest" << QVariant("anything") << "forest_only.png";
        QTest::addRow("empty variant list") << "field" << QVariant("1@karnhold") << "field.png";
        QTest::addRow("unknown key") << "swamp" << QVariant("1@karnhold") << "";
    }

    void roomBackdrop()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, seed);
        QFETCH(QString, file);
        SpriteFixture fixture;
        QVERIFY(fixture.write("manifest.json", manifest()));
        const SpriteManager& sprites = fixture.create();
        const std::optional<SpriteManager::SpriteInfo> room = sprites.roomSprite(key, zoneFrom(seed));
        QCOMPARE(room.has_value(), !file.isEmpty());
        if (!room)
            return;
        QCOMPARE(room->file, file);
        // Apart from file, the result must equal the manifest entry field for field, the variants
        // list included.
        SpriteManager::SpriteInfo rest = *room;
        rest.file = sprites.manifest().rooms[key].file;
        QCOMPARE(rest, sprites.manifest().rooms[key]);
        // One room always shows the same picture.
        QCOMPARE(sprites.roomSprite(key, zoneFrom(seed)), room);
    }

    // A named animation swaps in its own file and frame count, while idle and unknown names give
    // back the sprite itself.
    void forAnimation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("frames");
        // Even though animations lists an idle entry, idle returns the base sprite unchanged.
        QTest::addRow("idle is the sprite") << "idle" << "hero.png" << 4LL;
        QTest::addRow("named strip") << "walk" << "hero_walk.png" << 6LL;
        QTest::addRow("unknown name") << "swim" << "hero.png" << 4LL;
    }

    void forAnimation()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(qint64, frames);
        SpriteManager::SpriteInfo hero { "hero.png", 4, { 32, 48 }, "hero", {}, QList<QString> { "v.png" }, "east" };
        hero.animations = QMap<QString, SpriteManager::AnimationEntry> {
            { "walk", { "hero_walk.png", 6 } },
            { "idle", { "hero_idle_other.png", 2 } },
        };
        const SpriteManager::SpriteInfo strip = hero.forAnimation(name);
        QCOMPARE(strip.file, file);
        QCOMPARE(strip.frames, frames);
        if (file == hero.file) {
            QCOMPARE(strip, hero);
            return;
        }
        // The strip keeps size, keyword and artFacing but drops animations and variants.
        QCOMPARE(strip.size, hero.size);
        QCOMPARE(strip.keyword, hero.keyword);
        QCOMPARE(strip.artFacing, hero.artFacing);
        QVERIFY(!strip.animations);
        QVERIFY(!strip.variants);
        // A sprite without animations is its own strip for every name.
        SpriteManager::SpriteInfo still = hero;
        still.animations.reset();
        QCOMPARE(still.forAnimation(name), still);
    }

    void encodesUnderTheSameKeys()
    {
        const QJsonObject original = manifest();
        // Decoding the shared manifest and encoding it again must give back the same JSON object,
        // key for key.
        const std::optional<SpriteManager::Manifest> decoded = SpriteManager::Manifest::fromJson(original);
        QVERIFY(decoded);
        QCOMPARE(decoded->toJson(), original);
        const SpriteManager::SpriteInfo bare { "a.png", 1, { 1, 1 } };
        // Optional fields that are unset are left out, so a bare entry writes only its three
        // required keys.
        QCOMPARE(bare.toJson().keys(), (QStringList { "file", "frames", "size" }));
        QJsonObject withAnimation = sprite("b.png", "b");
        withAnimation.insert("animations", QJsonObject { { "walk", QJsonObject { { "file", "w.png" }, { "frames", 3 } } } });
        withAnimation.insert("artFacing", "east");
        QCOMPARE(SpriteManager::SpriteInfo::fromJson(withAnimation)->toJson(), withAnimation);
        // A size entry that is not a whole number is rejected, and so is an entry whose animation
        // lacks a frame count.
        QVERIFY(!SpriteManager::SpriteInfo::fromJson(QJsonObject { { "file", "a" }, { "frames", 1 }, { "size", QJsonArray { 1.5 } } }));
        QVERIFY(!SpriteManager::SpriteInfo::fromJson(QJsonObject { { "file", "a" }, { "frames", 1 }, { "size", QJsonArray {} },
                                                                  { "animations", QJsonObject { { "walk", QJsonObject { { "file", "w" } } } } } }));
    }
};

QTEST_GUILESS_MAIN(TestSpriteManager)
#include "TestSpriteManager.moc"
