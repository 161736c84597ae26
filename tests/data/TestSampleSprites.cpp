// The art shipped with the client: every entry of the manifest can be drawn, and the
// sample world's characters, objects and races find their sprites.
#include "data/SpriteManager.h"

#include "core/Resources.h"
#include "data/ZoneLoader.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

// Loads the shipped sprite manifest once through SpriteManager and checks it against the shipped
// art and the sample world. initTestCase builds the manager from the default resource root and
// records each log line it reports, and loads() then matches those lines. Every other slot shares
// that one manager. They draw each manifest entry, strip and variant, count resource files by name
// and sprite bytes, and look up races, terrain, characters and objects. They also compare effect
// points with the rooms parsed from every zone file and with the picture bounds.
class TestSampleSprites final : public QObject {
    Q_OBJECT
private:
    // Every line the manager reports through its callback, in order; loads() expects exactly two
    // after construction.
    QStringList m_lines;
    // Created once in initTestCase and shared by every slot, so all checks see the same loaded
    // manifest rather than reloading per test.
    std::unique_ptr<SpriteManager> m_sprites;

    // The image of a sprite (or strip) matches its declared frame size and count.
    void checkDrawable(const SpriteManager::SpriteInfo& sprite, const QString& where)
    {
        // A strip holds its frames side by side: a sprite of size {32, 48} with 4 frames needs a
        // 128 by 48 image, and its last frame, index 3, cuts out 32 by 48.
        const std::optional<QImage> image = m_sprites->image(sprite);
        QVERIFY2(image, qPrintable(where));
        // The size must hold exactly a width and a height before they are indexed below.
        QCOMPARE(sprite.size.size(), 2);
        QVERIFY2(sprite.frames >= 1, qPrintable(where));
        QCOMPARE(image->width(), sprite.size[0] * sprite.frames);
        QCOMPARE(image->height(), sprite.size[1]);
        // Asking for frame frames - 1, the highest valid index, shows the image really reaches
        // across every declared frame.
        const std::optional<QImage> last = m_sprites->frameImage(sprite, sprite.frames - 1);
        QVERIFY(last);
        QCOMPARE(last->size(), QSize(int(sprite.size[0]), int(sprite.size[1])));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Points the resources back at the default root so the manager reads the art shipped with
        // the client.
        resources::resetRoot();
        // The callback only appends, so the lines produced while loading stay available for
        // loads() to match.
        m_sprites = std::make_unique<SpriteManager>([this](const QString& line) { m_lines << line; });
    }

    void loads()
    {
        QCOMPARE(m_lines.size(), 2);
        // Any digit counts pass here, zero included.
        QVERIFY2(QRegularExpression("^SpriteManager: Loaded \\d+ NPCs, \\d+ objects, \\d+ rooms$").match(m_lines[0]).hasMatch(),
                 qPrintable(m_lines[0]));
        // [1-9]\d* rejects zero and leading zeros, so at least one room must carry effect points.
        QVERIFY2(QRegularExpression("^SpriteManager: Loaded fx points for [1-9]\\d* rooms$").match(m_lines[1]).hasMatch(),
                 qPrintable(m_lines[1]));
    }

    void everySpriteIsDrawable()
    {
        const SpriteManager::Manifest& manifest = m_sprites->manifest();
        // Player figures are checked alongside NPCs, objects and rooms, and each of the four maps
        // must be non-empty.
        for (const auto* map : { &manifest.npcs, &manifest.objects, &manifest.rooms, &manifest.players }) {
            QVERIFY(!map->isEmpty());
            for (auto it = map->begin(); it != map->end(); ++it) {
                checkDrawable(*it, it.key());
                // forAnimation turns the entry into the sprite of one named strip; the entry key
                // plus the animation name labels a failure.
                for (const QString& name : it->animations.value_or(QMap<QString, SpriteManager::AnimationEntry> {}).keys())
                    checkDrawable(it->forAnimation(name), it.key() + " " + name);
                for (const QString& variant : it->variants.value_or(QList<QString> {})) {
                    // A variant is a copy of the base entry with only the file swapped, so its
                    // image must fit the base entry's frame size and frame count.
                    SpriteManager::SpriteInfo picture = *it;
                    picture.file = variant;
                    checkDrawable(picture, variant);
                }
            }
        }
    }

    // Files are found by base name alone, so no other resource may share the base name of
    // a manifest file; and the art stays small.
    void imageFilesAreUniqueAndSmall()
    {
        // Counts every file under the resource root by file name alone, whatever its folder.
        QHash<QString, int> filesByName;
        qint64 spriteBytes = 0;
        QDirIterator it(resources::root(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            ++filesByName[file.fileName()];
            // Only files with /sprites/ in their path count towards the size budget.
            if (file.filePath().contains("/sprites/"))
                spriteBytes += file.size();
        }
        const SpriteManager::Manifest& manifest = m_sprites->manifest();
        for (const auto* map : { &manifest.npcs, &manifest.objects, &manifest.rooms, &manifest.players }) {
            for (const SpriteManager::SpriteInfo& sprite : *map) {
                QStringList files { sprite.file };
                for (const SpriteManager::AnimationEntry& strip : sprite.animations.value_or(QMap<QString, SpriteManager::AnimationEntry> {}))
                    files << strip.file;
                files << sprite.variants.value_or(QList<QString> {});
                for (const QString& file : files)
                    QVERIFY2(filesByName.value(resources::baseName(file)) == 1, qPrintable(file));
            }
        }
        QVERIFY(spriteBytes > 0);
        QVERIFY(spriteBytes < 2 * 1024 * 1024);
    }

    void everyRaceHasAFigure()
    {
        const QStringList races { "human", "elf", "dwarf", "halfling", "gnome", "half-orc",
                                  "half-ogre", "half-elf", "brownie", "groll", "darkelf" };
        for (QString race : races) {
            // race is a copy, so it can be edited: half-orc becomes the manifest key half_orc.
            const QString key = race.replace('-', '_');
            QVERIFY2(m_sprites->manifest().players.contains(key), qPrintable(key));
            const SpriteManager::SpriteInfo figure = m_sprites->manifest().players[key];
            for (const QString animation : { "walk", "melee_attack", "hit_react", "death" })
                QVERIFY(figure.forAnimation(animation).file != figure.file);
        }
    }

    void everyTerrainHasABackdrop()
    {
        const QStringList sectors { "inside", "city", "field", "forest", "hills", "mountains", "desert",
                                    "swamp", "water_swim", "water_sail", "underwater", "snow", "slush", "ice", "cave" };
        for (const QString& key : sectors)
            QVERIFY2(m_sprites->roomSprite(key, QStringLiteral("1@karnhold")), qPrintable(key));
    }

    // Each row gives the keyword, the zone it is asked from and the key expected. The rows show
    // that case is ignored (Banker) and that zones are crossed (gremlin asked from mirefen finds
    // boldin@oskvale). They also show that giantrat finds rat@karnhold.
    void sampleWorldLookups_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("key");
        QTest::addRow("shopkeeper") << "shopkeeper" << "oskvale" << "shopkeeper@oskvale";
        QTest::addRow("banker") << "Banker" << "oskvale" << "banker@oskvale";
        QTest::addRow("innkeeper") << "innkeeper" << "oskvale" << "innkeeper@oskvale";
        QTest::addRow("gremlin by its id") << "boldin" << "oskvale" << "boldin@oskvale";
        QTest::addRow("gremlin by keyword") << "gremlin" << "mirefen" << "boldin@oskvale";
        QTest::addRow("city guard by id") << "cityguard" << "karnhold" << "cityguard@karnhold";
        QTest::addRow("city guard by keyword") << "guard" << "oskvale" << "cityguard@karnhold";
        QTest::addRow("captain") << "Captain" << "karnhold" << "captain@karnhold";
        QTest::addRow("engraver") << "engraver" << "karnhold" << "engraver@karnhold";
        QTest::addRow("a heron") << "heron" << "mirefen" << "heron@mirefen";
        QTest::addRow("a creature in a longer name") << "giantrat" << "karnhold" << "rat@karnhold";
    }

    void sampleWorldLookups()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, zone);
        QFETCH(QString, key);
        const std::optional<SpriteManager::SpriteMatch> match = m_sprites->npcSprite(keyword, zone);
        QVERIFY(match);
        QCOMPARE(match->key, key);
    }

    void sampleObjects()
    {
        // A bare word is looked up from a zone or from none; boat, asked from no zone, still
        // resolves to an entry of mirefen.
        QCOMPARE(m_sprites->objectSprite("map", QStringLiteral("karnhold"))->key, QStringLiteral("map@karnhold"));
        QCOMPARE(m_sprites->objectSprite("sign", QStringLiteral("karnhold"))->key, QStringLiteral("engraver_sign@karnhold"));
        QCOMPARE(m_sprites->objectSprite("boat", std::nullopt)->key, QStringLiteral("rowboat@mirefen"));
        // A full id@zone key resolves on its own, with no zone argument.
        for (const QString key : { "map@karnhold", "engraver_sign@karnhold", "bread@oskvale", "torch@oskvale", "fountain@oskvale" })
            QVERIFY2(m_sprites->objectSprite(key), qPrintable(key));
    }

    // Every character and object of the shipped zones has a picture, and effect points
    // sit in rooms of those zones.
    void sampleZonesAreCovered()
    {
        QSet<QString> rooms;
        int zones = 0;
        for (const QString& path : resources::withExtension("zon")) {
            // completeBaseName drops the .zon suffix, so a file name.zon is read back as name with
            // extension zon.
            const std::optional<QByteArray> bytes = resources::read(QFileInfo(path).completeBaseName(), "zon");
            QVERIFY(bytes);
            const ZoneParseResult result = ZoneLoader::load(QString::fromUtf8(*bytes));
            // get_if yields null when the loader returned its error alternative instead of a Zone.
            const Zone* zone = std::get_if<Zone>(&result);
            QVERIFY2(zone, qPrintable(path));
            ++zones;
            for (const NPC& npc : zone->npcs)
                QVERIFY2(m_sprites->npcSprite(npc.id + u'@' + npc.zoneId), qPrintable(npc.id));
            for (const GameObject& object : zone->objects)
                QVERIFY2(m_sprites->objectSprite(object.id + u'@' + object.zoneId), qPrintable(object.id));
            for (const Room& room : zone->rooms)
                rooms << room.id + u'@' + room.zoneId;
        }
        // At least three zone files must parse, so an empty resource folder cannot pass.
        QVERIFY(zones >= 3);
        const std::optional<QByteArray> fx = resources::read("fx", "json");
        QVERIFY(fx);
        // Each top-level key of fx.json must be one of the room keys gathered from the zones
        // above.
        for (const QString& key : QJsonDocument::fromJson(*fx).object().keys())
            QVERIFY2(rooms.contains(key), qPrintable(key));
    }

    void effectPointsLieInsideThePicture()
    {
        const std::optional<QByteArray> bytes = resources::read("fx", "json");
        QVERIFY(bytes);
        const QStringList rooms = QJsonDocument::fromJson(*bytes).object().keys();
        QVERIFY(!rooms.isEmpty());
        for (const QString& room : rooms) {
            const QList<SpriteManager::FXPoint> points = m_sprites->fxPoints(room);
            QVERIFY(!points.isEmpty());
            for (const SpriteManager::FXPoint& point : points) {
                // Coordinates are fractions of the picture, so both ends of 0 to 1 are allowed and
                // 0.5, 0.5 is the centre.
                QVERIFY(point.x >= 0 && point.x <= 1);
                QVERIFY(point.y >= 0 && point.y <= 1);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestSampleSprites)
#include "TestSampleSprites.moc"
