/*
 * Table-driven Qt tests pin down the pure rules behind the object sheets. They cover how container
 * contents are named, ordered, labelled and titled, which carried items can be stowed and with
 * which icon, how an examine reply is classified, and which sprite art a keyword resolves to in a
 * room. Small helpers build frames and inventory items with defaults, so each row states only what
 * it varies. TownFixture writes a sprite manifest, creates the manager from it, and builds one
 * zone and room whose names overlap on purpose. Each sprite test builds its own fixture, so no
 * state carries between rows.
 */
#include "ui/sheets/ContainerRules.h"
#include "ui/sheets/ExamineRules.h"
#include "ui/sheets/SubjectSprites.h"

#include "data/SpriteFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using View = ContainerRules::View;
using StowView = ContainerRules::StowView;
using Body = ExamineRules::Body;

// Registering these types lets them be used as QTest data columns; addColumn and QFETCH need them
// to be known to the meta-type system.
Q_DECLARE_METATYPE(ContainerFrame)
Q_DECLARE_METATYPE(View)
Q_DECLARE_METATYPE(Body)

namespace {

// Builds one container entry. The gettable flag decides whether the entry is expected back as a
// takeable row, and count defaults to one so most rows can leave it out.
ContainerItem item(const QString& keyword, const QString& title, bool gettable, qint64 count = 1)
{
    return ContainerItem {keyword, title, gettable, count};
}

// The container keyword is always chest; only the open flag, the items and the title vary between
// rows.
ContainerFrame frame(bool open, QList<ContainerItem> items, const QString& title = QStringLiteral("an oak chest"))
{
    return ContainerFrame {ContainerInfo {QStringLiteral("chest"), title, open}, std::move(items)};
}

// Keyword and object type are optional, so rows can model an item with no keyword (the note) or no
// type; the last field is left default-constructed.
InventoryItem carried(const QString& title, const QString& type, std::optional<QString> keyword,
                      std::optional<QString> objectType = std::nullopt, qint64 count = 1)
{
    return InventoryItem {title, type, count, std::move(keyword), std::move(objectType), {}};
}

// A town whose room holds characters and objects whose names overlap, and a catalogue
// that has art for some of them only.
struct TownFixture {
    // sprites is set from the reference that fixture.create() returns, and the tests use it only
    // while the TownFixture is alive.
    SpriteFixture fixture;
    SpriteManager* sprites = nullptr;
    ZoneMap zones;
    Room room;

    TownFixture()
    {
        // Every entry is a single 32 by 32 frame; only the file name differs, and the file name is
        // all the tests compare.
        const auto entry = [](const QString& file) {
            return QJsonObject {{"file", file}, {"frames", 1}, {"size", QJsonArray {32, 32}}};
        };
        // Art exists for the guard character and for the guard_post, chest and lamp objects only,
        // so clerk and crate have none, which the no-art rows rely on; every key pairs an id with
        // the town zone.
        fixture.write("manifest.json",
                      QJsonObject {{"npcs", QJsonObject {{"guard@town", entry("guard.png")}}},
                                   {"objects", QJsonObject {{"guard_post@town", entry("post.png")},
                                                            {"chest@town", entry("chest.png")},
                                                            {"lamp@town", entry("lamp.png")}}},
                                   {"rooms", QJsonObject {}},
                                   {"players", QJsonObject {}}});
        sprites = &fixture.create();

        Zone town;
        town.id = QStringLiteral("town");
        // The guard carries two names, and guard_post is named only post, so different keywords
        // reach different entries.
        town.npcs.insert("guard", NPC {"guard", "town", {"city guard", "guard"}});
        town.npcs.insert("clerk", NPC {"clerk", "town", {"clerk"}});
        town.objects.insert("guard_post", GameObject {"guard_post", "town", {"post"}});
        // The chest's second name is capitalised, lamp has no names at all and can only be reached
        // through its id, and crate is named but has no art.
        town.objects.insert("chest", GameObject {"chest", "town", {"oak chest", "Chest"}});
        town.objects.insert("crate", GameObject {"crate", "town", {"crate"}});
        town.objects.insert("lamp", GameObject {"lamp", "town", {}});
        zones.insert(town.id, town);
        room.id = QStringLiteral("square");
        room.zoneId = QStringLiteral("town");
        // ghost and phantom are listed in the room but not held by the zone, so lookups have to
        // skip them; the order of the ids decides which entry a keyword meets first.
        room.npcIds = {"ghost", "guard", "clerk"};
        room.objectIds = {"crate", "guard_post", "chest", "lamp", "phantom"};
    }

    // Turns an optional sprite into its file name, or "-" when there is none, so each row can give
    // its expectation as one string.
    QString file(const std::optional<SpriteManager::SpriteInfo>& sprite) const
    {
        return sprite ? sprite->file : QStringLiteral("-");
    }
};

} // namespace

class TestObjectSheetRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A count of one or less, zero and negatives included, leaves the name bare. Above one, a
    // space, a times sign and the count are appended. 9000000000 is past the 32-bit range and is
    // still printed in full, which is why the column is qint64.
    void displayNames_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("name");
        QTest::addRow("one") << qint64(1) << "a silver ring";
        QTest::addRow("none") << qint64(0) << "a silver ring";
        QTest::addRow("negative") << qint64(-3) << "a silver ring";
        QTest::addRow("two") << qint64(2) << QStringLiteral("a silver ring \u00d72");
        QTest::addRow("many") << qint64(9000000000) << QStringLiteral("a silver ring \u00d79000000000");
    }
    void displayNames()
    {
        QFETCH(qint64, count);
        QFETCH(QString, name);
        QCOMPARE(ContainerRules::displayName("a silver ring", count), name);
    }

    // The view depends only on whether the chest is open and whether it holds anything. The header
    // wording also depends on takeable items: an open chest holding only fixed items reads "You
    // peer into", while an empty open one still reads "Inside".
    void headerTitles_data()
    {
        QTest::addColumn<ContainerFrame>("frame");
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("title");
        const QList<ContainerItem> mixed {item("web", "a cobweb", false), item("ring", "a ring", true)};
        QTest::addRow("closed, items or not") << frame(false, mixed) << View::closed << "an oak chest";
        QTest::addRow("open with a takeable item") << frame(true, mixed) << View::items << "Inside an oak chest";
        QTest::addRow("open with fixed items only")
            << frame(true, {item("web", "a cobweb", false)}) << View::items << "You peer into an oak chest";
        QTest::addRow("open and empty") << frame(true, {}) << View::empty << "Inside an oak chest";
    }
    void headerTitles()
    {
        QFETCH(ContainerFrame, frame);
        QFETCH(View, view);
        QFETCH(QString, title);
        QCOMPARE(ContainerRules::view(frame), view);
        QCOMPARE(ContainerRules::headerTitle(frame), title);
    }

    // Takeable rows are expected first and fixed rows after them, each group keeping its given
    // order: web, ring, dust, coin becomes ring, coin, web, dust.
    void takeableRowsComeFirst()
    {
        const ContainerFrame f = frame(true, {item("web", "a cobweb", false), item("ring", "a ring", true),
                                              item("dust", "some dust", false), item("coin", "a coin", true, 3)});
        QStringList order;
        for (const ContainerRules::Row& row : ContainerRules::rows(f))
            order << row.item.keyword + (row.takeable ? "+" : "-");
        QCOMPARE(order, QStringList({"ring+", "coin+", "web-", "dust-"}));

        const QList<ContainerRules::Row> rows = ContainerRules::rows(f);
        // The second argument is the set of keywords being taken. Listing coin turns "takeable"
        // into "taking", while a fixed row reads "flavor, not takeable" even when its keyword is
        // in the set.
        QCOMPARE(ContainerRules::rowAccessibilityLabel(rows[1], {}), QStringLiteral("a coin \u00d73, takeable"));
        QCOMPARE(ContainerRules::rowAccessibilityLabel(rows[1], {"coin"}), QStringLiteral("a coin \u00d73, taking"));
        QCOMPARE(ContainerRules::rowAccessibilityLabel(rows[2], {"web"}), "a cobweb, flavor, not takeable");
        QCOMPARE(ContainerRules::takeLabel(rows[1].item), QStringLiteral("Take a coin \u00d73"));
        QCOMPARE(ContainerRules::openLabel("an oak chest"), "Open an oak chest");
        QVERIFY(ContainerRules::hasTakeable(f));
        QVERIFY(!ContainerRules::hasTakeable(frame(true, {item("web", "a cobweb", false)})));
    }

    // Only the first character is raised and the rest is kept as written, so "iRON box" becomes
    // "IRON box". An empty title leaves the sentence starting with a space, and an accented first
    // letter is raised as well.
    void emptyTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addRow("first character raised") << "an oak chest" << "An oak chest holds nothing of note.";
        QTest::addRow("already capitalised") << "The Vault" << "The Vault holds nothing of note.";
        QTest::addRow("only the first character") << "iRON box" << "IRON box holds nothing of note.";
        QTest::addRow("empty title") << "" << " holds nothing of note.";
        QTest::addRow("accented") << QStringLiteral("\u00e9tui") << QStringLiteral("\u00c9tui holds nothing of note.");
    }
    void emptyTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QCOMPARE(ContainerRules::emptyText(title), text);
    }

    void stowableItems()
    {
        // With no inventory yet the view is loading. An inventory is empty when it holds nothing,
        // or when its only obj entry is the container itself, matched even though its keyword is
        // in capitals.
        QCOMPARE(ContainerRules::stowView(std::nullopt, "chest"), StowView::loading);
        QCOMPARE(ContainerRules::stowView(CharacterInventory {}, "chest"), StowView::empty);
        const CharacterInventory onlyTheChest {{carried("an oak chest", "obj", "CHEST"), carried("3 coins", "money", "coins")}};
        QCOMPARE(ContainerRules::stowView(onlyTheChest, "chest"), StowView::empty);

        // Here the chest itself and the sword of type worn drop out, leaving the torch and the
        // note in that order. The note has no keyword, so its stow token falls back to its title.
        const CharacterInventory pack {{carried("an oak chest", "obj", "Chest", "container"),
                                        carried("a torch", "obj", "torch", "light", 3), carried("a note", "obj", std::nullopt),
                                        carried("a sword", "worn", "sword", "weapon")}};
        QCOMPARE(ContainerRules::stowView(pack, "chest"), StowView::rows);
        const QList<InventoryItem> stowable = ContainerRules::stowableItems(pack, "chest");
        QCOMPARE(stowable.size(), 2);
        QCOMPARE(ContainerRules::stowToken(stowable[0]), "torch");
        QCOMPARE(ContainerRules::stowToken(stowable[1]), "a note");
        QCOMPARE(ContainerRules::stowAccessibilityLabel(stowable[0], "an oak chest"),
                 QStringLiteral("a torch \u00d73, put in an oak chest"));
        QCOMPARE(ContainerRules::stowTitle("an oak chest"), "Put in an oak chest");
        QCOMPARE(ContainerRules::stowEmptyText("an oak chest"), "You have nothing to put in an oak chest.");
    }

    // Types map to icon names by exact string, and several types share one icon, such as armor,
    // shield and worn. A capitalised type, an unknown or empty type, or no type at all each get
    // the generic cube.box.
    void stowIcons_data()
    {
        QTest::addColumn<QVariant>("objectType");
        QTest::addColumn<QString>("symbol");
        QTest::addRow("weapon") << QVariant("weapon") << "bolt.fill";
        QTest::addRow("armor") << QVariant("armor") << "shield.lefthalf.filled";
        QTest::addRow("shield") << QVariant("shield") << "shield.lefthalf.filled";
        QTest::addRow("worn") << QVariant("worn") << "shield.lefthalf.filled";
        QTest::addRow("food") << QVariant("food") << "fork.knife";
        QTest::addRow("drink") << QVariant("drink") << "waterbottle.fill";
        QTest::addRow("potion") << QVariant("potion") << "flask";
        QTest::addRow("container") << QVariant("container") << "shippingbox.fill";
        QTest::addRow("note") << QVariant("note") << "doc.text.fill";
        QTest::addRow("scroll") << QVariant("scroll") << "doc.text.fill";
        QTest::addRow("spell-book") << QVariant("spell-book") << "doc.text.fill";
        QTest::addRow("light") << QVariant("light") << "flame.fill";
        QTest::addRow("material") << QVariant("material") << "cube.transparent";
        QTest::addRow("exact case only") << QVariant("Weapon") << "cube.box";
        QTest::addRow("unknown") << QVariant("trinket") << "cube.box";
        QTest::addRow("empty") << QVariant("") << "cube.box";
        QTest::addRow("absent") << QVariant() << "cube.box";
    }
    void stowIcons()
    {
        QFETCH(QVariant, objectType);
        QFETCH(QString, symbol);
        // An invalid QVariant marks the absent row, so stowIconName receives nullopt rather than
        // an empty string.
        const std::optional<QString> type = objectType.isValid() ? std::optional(objectType.toString()) : std::nullopt;
        QCOMPARE(ContainerRules::stowIconName(type), symbol);
    }

    // Loading and error phases map straight to their bodies. For content, tags, spaces and line
    // breaks alone count as blank, but an entity such as &nbsp; counts as text. A bare pre tag in
    // either case splits the reply into pieces, while a pre tag with attributes leaves it a single
    // body.
    void examineBodies_data()
    {
        QTest::addColumn<SessionPhase>("phase");
        QTest::addColumn<Body>("body");
        QTest::addRow("loading") << SessionPhase::loading() << Body::loading;
        QTest::addRow("error") << SessionPhase::error() << Body::error;
        QTest::addRow("empty") << SessionPhase::content("") << Body::blank;
        QTest::addRow("tags, spaces and breaks") << SessionPhase::content("<div class=\"cw\">\n  </div><br/>") << Body::blank;
        QTest::addRow("an entity alone is not blank") << SessionPhase::content("<b>&nbsp;</b>") << Body::single;
        QTest::addRow("text outside tags") << SessionPhase::content("<p>A worn lever.</p>") << Body::single;
        QTest::addRow("a pre block") << SessionPhase::content("A sign:<pre>OPEN</pre>") << Body::pieces;
        QTest::addRow("a pre block in capitals") << SessionPhase::content("A sign:<PRE>OPEN</PRE>") << Body::pieces;
        QTest::addRow("pre with attributes is not split") << SessionPhase::content("<pre class=\"x\">OPEN</pre>")
                                                         << Body::single;
    }
    void examineBodies()
    {
        QFETCH(SessionPhase, phase);
        QFETCH(Body, body);
        QCOMPARE(ExamineRules::body(phase), body);
        // blankText does not depend on the phase, so every row repeats the same fixed check.
        QCOMPARE(ExamineRules::blankText("the lever"), "You see the lever. There's nothing more to note.");
    }

    // Characters come before objects: guard resolves to the guard's art for the subject, but to
    // the post's art for the container. Keyword case does not matter, and lamp is found by its id
    // alone. When the matched entry has no art, as with clerk and crate, or when nothing matches
    // or the keyword is empty, both lookups give "-".
    void subjectSprites_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("container");
        QTest::addRow("a character before an object") << "guard" << "guard.png" << "post.png";
        QTest::addRow("keyword case") << "GUARD" << "guard.png" << "post.png";
        QTest::addRow("by a name") << "post" << "post.png" << "post.png";
        QTest::addRow("name in other case") << "chest" << "chest.png" << "chest.png";
        QTest::addRow("by the id") << "lamp" << "lamp.png" << "lamp.png";
        QTest::addRow("a match without art ends the search") << "clerk" << "-" << "-";
        QTest::addRow("the first object matched has no art") << "crate" << "-" << "-";
        QTest::addRow("ids the zone does not hold") << "phantom" << "-" << "-";
        QTest::addRow("nothing matches") << "dragon" << "-" << "-";
        QTest::addRow("an empty keyword matches nothing") << "" << "-" << "-";
    }
    void subjectSprites()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, subject);
        QFETCH(QString, container);
        // A fresh fixture for each row, so each row writes its own manifest.
        TownFixture town;
        QCOMPARE(town.file(subjectsprites::subjectSprite(town.room, town.zones, keyword, *town.sprites)), subject);
        QCOMPARE(town.file(subjectsprites::containerSprite(town.room, town.zones, keyword, *town.sprites)), container);
    }

    // With no room, with an empty zone map, or with a room whose zone is not in the map, nothing
    // is found, even for keywords that resolve in the town fixture.
    void spritesNeedTheRoomAndItsZone()
    {
        TownFixture town;
        QCOMPARE(town.file(subjectsprites::subjectSprite(std::nullopt, town.zones, "guard", *town.sprites)), "-");
        QCOMPARE(town.file(subjectsprites::subjectSprite(town.room, {}, "guard", *town.sprites)), "-");
        Room elsewhere = town.room;
        elsewhere.zoneId = QStringLiteral("fen");
        QCOMPARE(town.file(subjectsprites::containerSprite(elsewhere, town.zones, "chest", *town.sprites)), "-");
    }
};

QTEST_GUILESS_MAIN(TestObjectSheetRules)
#include "TestObjectSheetRules.moc"
