// spritegen: draws every sprite of the client as pixel art and writes the manifest that
// names them. The output depends only on this program, so running it twice gives the
// same files.
//
//   spritegen <resources folder>
//
// It replaces <resources>/sprites/ and <resources>/manifest.json.

#include "Figures.h"
#include "PixelArt.h"
#include "Scenery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <variant>

namespace {

using Figure = std::variant<Humanoid, Creature>;

// One character or creature to draw; figureEntry turns it into a manifest entry and one PNG per
// animation in kAnimations.
struct FigureEntry {
    // Name under which the entry is stored in the manifest's "players" or "npcs" object; a
    // repeated key would replace the earlier entry there.
    QString key;
    // Base of each PNG name: figureEntry appends "_" and the animation name, so "player_elf" gives
    // one file per animation under sprites/<folder>/.
    QString fileStem;
    Figure figure;
    // Written to the manifest only when not empty; every player entry leaves it empty.
    QString keyword;
    // When true, every frame is mirrored left to right before saving, and the manifest gets
    // "artFacing": "east".
    bool facesEast = false;
};

// A scenery object: art is the name given to objectFrames and used in the file name "obj_<art>",
// while key names the manifest entry.
struct ObjectEntry {
    QString key;
    QString art;
    // Always written to the manifest, even when empty.
    QString keyword;
};

// A room backdrop kind and how many numbered variants of it are drawn.
struct RoomEntry {
    QString key;
    // Must be at least 1, because main reads the first saved file name as the room's main "file".
    int variants;
};

// Every figure gets one file per animation in this list; Idle's file and frame count go at the top
// level of the figure's manifest entry, the others under "animations".
const QList<Animation> kAnimations { Animation::Idle, Animation::Walk, Animation::Attack, Animation::Hit, Animation::Death };

// Fills only the four given colours plus a fixed boot and trim colour; every other field keeps the
// value a plain Humanoid h gets, so callers adjust the returned copy.
Humanoid person(QColor skin, QColor hair, QColor shirt, QColor trousers)
{
    Humanoid h;
    h.skin = skin;
    h.hair = hair;
    h.shirt = shirt;
    h.trousers = trousers;
    h.boots = QColor(60, 40, 30);
    h.trim = QColor(200, 170, 80);
    return h;
}

// Takes the figure by value and returns the changed copy, so calls nest as sized(person(...), ...)
// without touching the original.
Humanoid sized(Humanoid h, int head, int torso, int legs, int width)
{
    h.headSize = head;
    h.torsoLength = torso;
    h.legLength = legs;
    h.bodyWidth = width;
    return h;
}

// Player figures by race key ("-" written "_").
QList<FigureEntry> players()
{
    // Human and half-elf skip sized, so they keep Humanoid's default proportions.
    auto human = person({ 230, 190, 150 }, { 90, 60, 30 }, { 70, 110, 170 }, { 80, 70, 60 });
    human.held = Humanoid::Held::Sword;
    auto elf = sized(person({ 240, 214, 184 }, { 230, 210, 120 }, { 60, 140, 80 }, { 90, 80, 60 }), 7, 9, 9, 6);
    // The chained assignment sets both flags to true.
    elf.pointedEars = elf.longHair = true;
    elf.held = Humanoid::Held::Staff;
    auto dwarf = sized(person({ 220, 170, 130 }, { 170, 70, 30 }, { 120, 90, 60 }, { 70, 60, 50 }), 7, 9, 5, 10);
    dwarf.beard = true;
    dwarf.headgear = Humanoid::Headgear::Helmet;
    dwarf.held = Humanoid::Held::Axe;
    auto halfling = sized(person({ 236, 196, 160 }, { 110, 70, 40 }, { 210, 180, 70 }, { 90, 110, 60 }), 6, 6, 5, 7);
    auto gnome = sized(person({ 232, 186, 160 }, { 236, 236, 236 }, { 70, 90, 180 }, { 110, 80, 60 }), 6, 6, 5, 7);
    gnome.beard = true;
    gnome.headgear = Humanoid::Headgear::Pointed;
    gnome.trim = QColor(190, 50, 60);
    auto halfOrc = sized(person({ 120, 160, 90 }, { 30, 30, 30 }, { 120, 80, 50 }, { 70, 60, 50 }), 7, 10, 8, 9);
    halfOrc.tusks = true;
    halfOrc.held = Humanoid::Held::Axe;
    auto halfOgre = sized(person({ 170, 150, 110 }, { 60, 50, 40 }, { 100, 90, 70 }, { 70, 60, 50 }), 8, 12, 9, 12);
    halfOgre.tusks = true;
    auto halfElf = person({ 236, 200, 166 }, { 60, 40, 30 }, { 40, 140, 140 }, { 80, 70, 60 });
    halfElf.pointedEars = true;
    halfElf.held = Humanoid::Held::Sword;
    auto brownie = sized(person({ 150, 100, 60 }, { 70, 40, 20 }, { 90, 150, 60 }, { 110, 80, 50 }), 5, 5, 4, 5);
    brownie.pointedEars = true;
    auto groll = sized(person({ 110, 130, 110 }, { 40, 50, 40 }, { 90, 80, 70 }, { 60, 56, 50 }), 8, 11, 8, 11);
    groll.tusks = true;
    groll.held = Humanoid::Held::Spear;
    auto darkelf = sized(person({ 90, 80, 120 }, { 236, 236, 240 }, { 70, 40, 90 }, { 40, 36, 50 }), 7, 9, 9, 6);
    darkelf.pointedEars = darkelf.longHair = true;
    darkelf.held = Humanoid::Held::Sword;
    darkelf.trim = QColor(170, 170, 190);
    // Every player faces east and has no keyword, so each player entry gets "artFacing" and no
    // "keyword" in the manifest.
    return {
        { "human", "player_human", human, {}, true },
        { "elf", "player_elf", elf, {}, true },
        { "dwarf", "player_dwarf", dwarf, {}, true },
        { "halfling", "player_halfling", halfling, {}, true },
        { "gnome", "player_gnome", gnome, {}, true },
        { "half_orc", "player_half_orc", halfOrc, {}, true },
        { "half_ogre", "player_half_ogre", halfOgre, {}, true },
        { "half_elf", "player_half_elf", halfElf, {}, true },
        { "brownie", "player_brownie", brownie, {}, true },
        { "groll", "player_groll", groll, {}, true },
        { "darkelf", "player_darkelf", darkelf, {}, true },
    };
}

// Like person, returns a Creature with only these fields set; the eye colour here is a default
// that several beasts below replace.
Creature beast(Creature::Kind kind, QColor body, QColor belly, int length, int height, int legs, int head)
{
    Creature c;
    c.kind = kind;
    c.body = body;
    c.belly = belly;
    c.eye = QColor(250, 220, 60);
    c.bodyLength = length;
    c.bodyHeight = height;
    c.legLength = legs;
    c.headSize = head;
    return c;
}

// Sets headgear and held item on a copy, so it can wrap the result of person or sized directly.
Humanoid withGear(Humanoid h, Humanoid::Headgear headgear, Humanoid::Held held)
{
    h.headgear = headgear;
    h.held = held;
    return h;
}

// Characters of the sample world, keyed by mobile id and zone, and a few common beasts.
QList<FigureEntry> characters()
{
    using Gear = Humanoid::Headgear;
    using Held = Humanoid::Held;
    // Each character is built inside out: person sets colours, sized (where used) changes
    // proportions, withGear adds headgear and held item, and the flags after it add the rest.
    auto shopkeeper = withGear(person({ 226, 186, 150 }, { 150, 80, 40 }, { 150, 70, 60 }, { 80, 70, 60 }), Gear::Cap, Held::Nothing);
    shopkeeper.apron = shopkeeper.longHair = true;
    shopkeeper.trim = QColor(90, 60, 40);
    auto banker = withGear(person({ 230, 196, 160 }, { 60, 60, 60 }, { 40, 90, 70 }, { 40, 40, 50 }), Gear::None, Held::Ledger);
    banker.robe = true;
    auto innkeeper = withGear(person({ 236, 190, 156 }, { 200, 150, 70 }, { 120, 60, 90 }, { 70, 60, 60 }), Gear::None, Held::Nothing);
    innkeeper.apron = innkeeper.longHair = true;
    auto gremlin = withGear(sized(person({ 120, 170, 90 }, { 90, 60, 40 }, { 110, 70, 130 }, { 70, 60, 50 }), 6, 6, 4, 6),
                            Gear::Pointed, Held::Staff);
    gremlin.pointedEars = true;
    gremlin.trim = QColor(80, 60, 140);
    auto cityguard = withGear(person({ 220, 180, 140 }, { 60, 40, 20 }, { 160, 50, 50 }, { 70, 60, 60 }), Gear::Helmet, Held::Spear);
    auto captain = withGear(person({ 226, 186, 150 }, { 200, 120, 60 }, { 60, 80, 160 }, { 60, 60, 70 }), Gear::Helmet, Held::Sword);
    captain.trim = QColor(220, 220, 230);
    auto engraver = withGear(sized(person({ 220, 170, 130 }, { 120, 110, 100 }, { 110, 100, 90 }, { 70, 60, 50 }), 7, 9, 6, 9),
                             Gear::None, Held::Nothing);
    engraver.beard = engraver.apron = true;
    auto smith = withGear(sized(person({ 210, 160, 120 }, { 40, 30, 20 }, { 90, 70, 60 }, { 60, 50, 40 }), 7, 10, 8, 10),
                          Gear::None, Held::Axe);
    smith.apron = smith.beard = true;
    auto priest = withGear(person({ 236, 204, 170 }, { 200, 200, 200 }, { 236, 232, 220 }, { 200, 196, 180 }), Gear::Hood, Held::Staff);
    priest.robe = true;
    priest.trim = QColor(220, 180, 60);

    // Arguments after the two colours go to bodyLength, bodyHeight, legLength and headSize in that
    // order.
    auto rabbit = beast(Creature::Kind::FourLegged, { 200, 196, 186 }, { 240, 236, 230 }, 9, 6, 2, 5);
    rabbit.tail = 1;
    rabbit.snout = 1;
    rabbit.earLength = 5;
    rabbit.eye = QColor(40, 30, 30);
    auto duckling = beast(Creature::Kind::Bird, { 240, 210, 80 }, { 220, 180, 60 }, 9, 7, 2, 6);
    duckling.earLength = 3;
    duckling.snout = 3;
    duckling.eye = QColor(30, 30, 30);
    auto heron = beast(Creature::Kind::Bird, { 150, 156, 170 }, { 110, 116, 130 }, 12, 8, 9, 5);
    heron.earLength = 8;
    heron.snout = 5;
    heron.beak = QColor(220, 190, 70);
    auto pike = beast(Creature::Kind::Fish, { 110, 130, 70 }, { 200, 200, 150 }, 20, 6, 0, 0);
    auto rat = beast(Creature::Kind::FourLegged, { 110, 96, 90 }, { 170, 150, 140 }, 11, 5, 2, 4);
    rat.tail = 9;
    rat.eye = QColor(200, 40, 40);
    auto wolf = beast(Creature::Kind::FourLegged, { 120, 120, 130 }, { 190, 190, 196 }, 17, 7, 6, 6);
    wolf.snout = 3;
    auto spider = beast(Creature::Kind::Spider, { 50, 44, 48 }, { 170, 40, 40 }, 10, 7, 6, 5);
    spider.eye = QColor(240, 60, 60);
    auto crab = beast(Creature::Kind::Crab, { 200, 80, 50 }, { 240, 180, 140 }, 14, 7, 4, 0);
    crab.eye = QColor(20, 20, 20);
    auto bat = beast(Creature::Kind::Bat, { 70, 56, 70 }, { 120, 100, 110 }, 5, 7, 0, 0);

    // Entries without a fifth value keep facesEast false; only rabbit, crab and rat are mirrored.
    // The boldin key uses the gremlin figure and keyword.
    return {
        { "shopkeeper@oskvale", "npc_shopkeeper_oskvale", shopkeeper, "shopkeeper" },
        { "banker@oskvale", "npc_banker_oskvale", banker, "banker" },
        { "innkeeper@oskvale", "npc_innkeeper_oskvale", innkeeper, "innkeeper" },
        { "boldin@oskvale", "npc_boldin_oskvale", gremlin, "gremlin" },
        { "priest@oskvale", "npc_priest_oskvale", priest, "priest" },
        { "cityguard@karnhold", "npc_cityguard_karnhold", cityguard, "guard" },
        { "captain@karnhold", "npc_captain_karnhold", captain, "captain" },
        { "engraver@karnhold", "npc_engraver_karnhold", engraver, "engraver" },
        { "smith@karnhold", "npc_smith_karnhold", smith, "smith" },
        { "rabbit@mirefen", "npc_rabbit_mirefen", rabbit, "rabbit", true },
        { "duckling@mirefen", "npc_duckling_mirefen", duckling, "duckling" },
        { "heron@mirefen", "npc_heron_mirefen", heron, "heron" },
        { "pike@mirefen", "npc_pike_mirefen", pike, "pike" },
        { "crab@mirefen", "npc_crab_mirefen", crab, "crab", true },
        { "rat@karnhold", "npc_rat_karnhold", rat, "rat", true },
        { "wolf@karnhold", "npc_wolf_karnhold", wolf, "wolf" },
        { "spider@karnhold", "npc_spider_karnhold", spider, "spider" },
        { "bat@karnhold", "npc_bat_karnhold", bat, "bat" },
    };
}

// Each entry's art must be a name objectFrames knows; an unknown one gives an empty frame list,
// which is saved and listed with 0 frames.
const QList<ObjectEntry> kObjects {
    { "map@karnhold", "map", "map" },
    { "engraver_sign@karnhold", "engraver_sign", "sign" },
    { "halberd@karnhold", "halberd", "halberd" },
    { "hammer@karnhold", "hammer", "hammer" },
    { "chest@karnhold", "chest", "chest" },
    { "lantern@karnhold", "lantern", "lantern" },
    { "altar@karnhold", "altar", "altar" },
    { "bread@oskvale", "bread", "bread" },
    { "torch@oskvale", "torch", "torch" },
    { "waterskin@oskvale", "waterskin", "waterskin" },
    { "apron@oskvale", "apron", "apron" },
    { "fountain@oskvale", "fountain", "fountain" },
    { "notice_board@oskvale", "notice_board", "board" },
    { "garland@oskvale", "garland", "garland" },
    { "snowman@oskvale", "snowman", "snowman" },
    { "rowboat@mirefen", "rowboat", "boat" },
    { "reeds@mirefen", "reeds", "reeds" },
};

// Keys with a count above 1 get a "variants" array in the manifest; the others list only one file.
const QList<RoomEntry> kRooms {
    { "inside", 1 }, { "city", 3 },  { "field", 1 },      { "forest", 3 },     { "hills", 1 },
    { "mountains", 1 }, { "desert", 1 }, { "swamp", 1 },  { "water_swim", 1 }, { "water_sail", 1 },
    { "underwater", 1 }, { "snow", 1 }, { "slush", 1 },    { "ice", 1 },        { "cave", 2 },
    { "temple", 1 }, { "shop", 1 },  { "bank", 1 },        { "tavern", 1 },     { "market", 1 },
    { "gate", 1 },   { "dock", 1 },
};

// Saves PNGs below the resources folder and remembers whether any save failed, so main can finish
// every file and still report failure in its exit code.
class Writer final {
public:
    explicit Writer(const QString& resources)
        : m_root(resources)
    {
    }

    // Saves the image under sprites/<folder>/ and gives the file text for the manifest.
    QString save(const QString& folder, const QString& name, const QImage& image)
    {
        // A relative path is built first because the same text is both the file location under
        // m_root and the value stored in the manifest.
        const QString relative = QStringLiteral("sprites/%1/%2.png").arg(folder, name);
        // Creates sprites/<folder> under m_root on demand, since main deletes the whole sprites
        // folder before writing.
        m_root.mkpath(QFileInfo(relative).path());
        // A failed save does not stop the run: the error is printed, m_ok is cleared, and the path
        // is still returned and written to the manifest.
        if (!image.save(m_root.filePath(relative), "PNG")) {
            std::fprintf(stderr, "spritegen: cannot write %s\n", qPrintable(relative));
            m_ok = false;
        }
        return relative;
    }
    bool ok() const { return m_ok; }

private:
    QDir m_root;
    bool m_ok = true;
};

// Draws every animation of one figure, saves each as a strip under sprites/<folder>/, and returns
// the figure's manifest object built from the saved file paths.
QJsonObject figureEntry(Writer& out, const QString& folder, const FigureEntry& entry)
{
    QJsonObject animations;
    QJsonObject sprite;
    for (const Animation animation : kAnimations) {
        // std::visit calls the lambda with whichever type the variant holds; both branches return
        // QImage, so the lambda has one return type.
        QImage image = std::visit(
            [&](const auto& figure) {
                // if constexpr picks the drawing function at compile time for each alternative, so
                // humanoidStrip is never compiled against a Creature.
                if constexpr (std::is_same_v<std::decay_t<decltype(figure)>, Humanoid>)
                    return humanoidStrip(figure, animation);
                else
                    return creatureStrip(figure, animation);
            },
            entry.figure);
        // Mirroring the whole strip would also reverse the frame order, so each frame is flipped
        // on its own.
        if (entry.facesEast) {
            // Mirror each frame in place, keeping the frame order.
            QList<QImage> frames;
            // Frame i is the kFrameSize square starting at x = i * kFrameSize; for example, frame
            // 2 starts at 2 * kFrameSize. mirrored(true, false) flips only horizontally.
            for (int i = 0; i < frameCount(animation); ++i)
                frames << image.copy(i * kFrameSize, 0, kFrameSize, kFrameSize).mirrored(true, false);
            image = strip(frames);
        }
        // The file name pairs the figure with the animation, e.g. player_elf_ followed by
        // animationName(animation).
        const QString file = out.save(folder, entry.fileStem + u'_' + animationName(animation), image);
        // Idle becomes the figure's default sprite, so its path and frame count sit beside "size"
        // rather than under "animations".
        if (animation == Animation::Idle) {
            sprite.insert("file", file);
            sprite.insert("frames", frameCount(animation));
        } else {
            animations.insert(animationName(animation), QJsonObject { { "file", file }, { "frames", frameCount(animation) } });
        }
    }
    // Every figure frame is the same square size, written once for all its animations.
    sprite.insert("size", QJsonArray { kFrameSize, kFrameSize });
    sprite.insert("animations", animations);
    if (!entry.keyword.isEmpty())
        sprite.insert("keyword", entry.keyword);
    if (entry.facesEast)
        sprite.insert("artFacing", "east");
    return sprite;
}

} // namespace

// Exits 2 on wrong usage, 1 if the manifest or any image could not be written, and 0 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Expects exactly the program name plus one folder argument.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: spritegen <resources folder>\n");
        return 2;
    }
    // A relative folder is resolved against the current directory.
    const QDir resources(QFileInfo(args[1]).absoluteFilePath());
    // Removing the old sprites folder first leaves only the files listed below, so a sprite
    // dropped from these tables cannot linger from an earlier run.
    QDir(resources.filePath("sprites")).removeRecursively();
    Writer out(resources.path());

    QJsonObject playerSprites;
    // Each list is built once and iterated directly; figureEntry saves the images while the
    // manifest object is filled.
    for (const FigureEntry& entry : players())
        playerSprites.insert(entry.key, figureEntry(out, "players", entry));
    QJsonObject npcSprites;
    for (const FigureEntry& entry : characters())
        npcSprites.insert(entry.key, figureEntry(out, "npcs", entry));

    QJsonObject objectSprites;
    for (const ObjectEntry& entry : kObjects) {
        // The frame count written below comes from this list, so a still object records 1 frame.
        const QList<QImage> frames = objectFrames(entry.art);
        const QString file = out.save("objects", "obj_" + entry.art, strip(frames));
        objectSprites.insert(entry.key, QJsonObject { { "file", file },
                                                      { "frames", static_cast<int>(frames.size()) },
                                                      { "size", QJsonArray { kObjectSize, kObjectSize } },
                                                      { "keyword", entry.keyword } });
    }

    QJsonObject roomSprites;
    // Variants are drawn with the zero-based number but named one-based: city's 3 variants come
    // from backdrop("city", 0..2) and are saved as room_city_1 to room_city_3.
    for (const RoomEntry& entry : kRooms) {
        QJsonArray variants;
        for (int v = 0; v < entry.variants; ++v)
            variants.append(out.save("rooms", QStringLiteral("room_%1_%2").arg(entry.key).arg(v + 1), backdrop(entry.key, v)));
        // The first variant doubles as the room's main file, so single-variant rooms need no
        // "variants" array.
        QJsonObject sprite { { "file", variants.first() },
                             { "frames", 1 },
                             { "size", QJsonArray { kBackdropWidth, kBackdropHeight } } };
        if (entry.variants > 1)
            sprite.insert("variants", variants);
        roomSprites.insert(entry.key, sprite);
    }

    const QJsonObject manifest { { "npcs", npcSprites }, { "objects", objectSprites }, { "rooms", roomSprites },
                                 { "players", playerSprites } };
    QFile file(resources.filePath("manifest.json"));
    // WriteOnly replaces any earlier manifest; a failed open or write stops here with exit code 1
    // even if every image was saved.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(manifest).toJson(QJsonDocument::Indented)) < 0) {
        std::fprintf(stderr, "spritegen: cannot write manifest.json\n");
        return 1;
    }
    // Reached only after the manifest is written; reports 1 if any image save failed earlier.
    return out.ok() ? 0 : 1;
}
