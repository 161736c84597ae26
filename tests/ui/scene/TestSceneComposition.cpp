/*
 * Checks that SceneComposer turns a director's scene state into a SceneDisplayList with the
 * expected exits, title block, object rows, backdrop, glows, experience float, banner, weather and
 * effects. It also checks the static placement helpers of SceneHud, SceneFigurePlaces and
 * SceneComposer directly. The composition tests build a ComposeFixture and change its world or
 * scene state. They then compose at the fixture's present time, or some milliseconds after it, to
 * sample an animation part way through. Hotspots are looked up by identifier and activated to show
 * that they call back into the director.
 */
#include "ui/scene/HitSparkShape.h"
#include "ui/scene/SceneComposer.h"

#include "SceneFixture.h"
#include "ui/scene/SceneFigurePlaces.h"
#include "ui/scene/SceneHud.h"
#include "ui/scene/SceneStyle.h"
#include "ui/scene/SceneWeather.h"
#include "data/SpriteManager.h"

#include <QFontMetricsF>
#include <QTest>

#include <cmath>

namespace {

// The default scene size. Expected pixels below are fractions of it, for example 0.46 * 1000 =
// 460.
constexpr QSizeF kSize(1000, 600);

// The comparison is strict and absolute, for results such as rounded slot positions and glow radii
// that QCOMPARE would test too exactly.
bool near(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) < tolerance;
}

// Sets only the id, the title and the sector, so the backdrop rows differ in nothing else. The
// zone is the same for every room.
Room room(const QString& id, const QString& title, SectorType sector)
{
    Room r;
    r.id = id;
    r.zoneId = QStringLiteral("testzone");
    r.title = title;
    r.sectorType = sector;
    return r;
}

// One NPC carrying both the banker and the shopkeeper roles. backdropKey expects it to turn an
// inside room into "shop" but to leave cave and city keys alone.
RoomActions withShopkeeper()
{
    RoomNPC keeper;
    keeper.keyword = QStringLiteral("marta");
    keeper.roles = QStringList {QStringLiteral("banker"), QStringLiteral("shopkeeper")};
    RoomActions actions;
    actions.npcs = {keeper};
    return actions;
}

// A composer over a director fixture, composing at the fixture's present moment.
struct ComposeFixture : DirectorFixture {
    // Declared in the struct, so it is built after the DirectorFixture base and can take its
    // director.
    SceneComposer composer {director, SpriteManager::shared()};

    using DirectorFixture::DirectorFixture;

    // The time passed is nowMs() plus laterMs, while the clock itself does not move. A test can
    // sample a pulse or slide at, say, 700 ms and then compose the present again.
    SceneDisplayList compose(QSizeF size = kSize, qint64 laterMs = 0)
    {
        return composer.compose(size, {director.sceneNow(), nowMs() + laterMs});
    }
    // Linear search by identifier. The returned pointer points into list.hotspots and is only
    // valid while that list lives. It is null when no hotspot has the id.
    static const SceneHotspot* hotspot(const SceneDisplayList& list, const QString& id)
    {
        for (const SceneHotspot& spot : list.hotspots) {
            if (spot.identifier == id)
                return &spot;
        }
        return nullptr;
    }
};


} // namespace

// Qt Test runs each private slot as a test. A slot with a matching _data slot runs once per row
// that the _data slot adds.
class TestSceneComposition final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exitPositions_data();
    void exitPositions();
    void exitsAndTheirHotspots();
    void coachHighlightPulsesOnlyEnabledExits();
    void northwestExitPushesTheTitleDown();
    void titleBlockWidthAndLines();
    void shutTitleStaysClearOfTheWestExit_data();
    void shutTitleStaysClearOfTheWestExit();
    void objectAndCorpseRows_data();
    void objectAndCorpseRows();
    void backdropKey_data();
    void backdropKey();
    void backdropVariantIsStablePerRoom();
    void fallbackWithoutArt();
    void pitchBlackHoldsOnlyTheExits();
    void torchGlowFromTheEffectPoints();
    void experienceFloatAbovePlayer();
    void bannerAndWeatherLayers();
    void effectsFollowTheState();
    void sparksUnderAFloodOfHits();
    void backdropSlideOffset();
};

// The rows straddle a height threshold. At 143.9 and below, up/down sit 124 in from the right and
// the diagonals 68 in. From 144 up they sit 80 and 24 in.
void TestSceneComposition::exitPositions_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("upDownInset");
    QTest::addColumn<double>("diagonalInset");
    QTest::addRow("140 high") << 140.0 << 124.0 << 68.0;
    QTest::addRow("143.9 high") << 143.9 << 124.0 << 68.0;
    QTest::addRow("144 high") << 144.0 << 80.0 << 24.0;
    QTest::addRow("600 high") << 600.0 << 80.0 << 24.0;
}

void TestSceneComposition::exitPositions()
{
    QFETCH(double, height);
    QFETCH(double, upDownInset);
    QFETCH(double, diagonalInset);
    const double w = 400;
    // Every Direction case, including enter and exit, so the test also shows that those two get no
    // placement.
    const QList<Direction> all(Direction::allCases().cbegin(), Direction::allCases().cend());
    QHash<int, QPointF> at;
    for (const SceneHud::ExitPlacement& place : SceneHud::exitPlacements(all, w, height))
        at.insert(place.direction.rawValue(), place.centre);
    QCOMPARE(at.size(), 10); // enter and exit get no button
    // North and south are centred 28 from the top and bottom edges; east and west are 24 in at
    // mid-height. For height 600 and width 400, south lands at (200, 572).
    QCOMPARE(at.value(Direction::north), QPointF(w / 2, 28));
    QCOMPARE(at.value(Direction::south), QPointF(w / 2, height - 28));
    QCOMPARE(at.value(Direction::east), QPointF(w - 24, height / 2));
    QCOMPARE(at.value(Direction::west), QPointF(24, height / 2));
    QCOMPARE(at.value(Direction::up), QPointF(w - upDownInset, 28));
    QCOMPARE(at.value(Direction::down), QPointF(w - upDownInset, height - 28));
    QCOMPARE(at.value(Direction::northeast), QPointF(w - diagonalInset, 28));
    QCOMPARE(at.value(Direction::northwest), QPointF(diagonalInset, 28));
    QCOMPARE(at.value(Direction::southeast), QPointF(w - diagonalInset, height - 28));
    QCOMPARE(at.value(Direction::southwest), QPointF(diagonalInset, height - 28));
}

void TestSceneComposition::exitsAndTheirHotspots()
{
    ComposeFixture f; // the square: north, east, south, west, northeast, southwest
    const SceneDisplayList list = f.compose();
    QStringList shown;
    // Each exit is written as its full name plus "+" when enabled and "-" when not.
    for (const ExitItem& exit : list.exits)
        shown << exit.direction.fullName() + (exit.enabled ? "+" : "-");
    // The fixed six in their order, then the existing diagonals in declaration order.
    QCOMPARE(shown, (QStringList {"north+", "south+", "east+", "west+", "up-", "down-", "northeast+", "southwest+"}));
    // The square has no up exit, but up is one of the fixed six, so it still gets a hotspot,
    // disabled.
    const SceneHotspot* up = ComposeFixture::hotspot(list, "dir_up");
    QVERIFY(up);
    QVERIFY(!up->enabled);
    QCOMPARE(up->accessibleDescription, "No exit in this direction");
    // A 44 by 44 rect centred at (1000 - 80, 28): the left edge is 920 - 22 = 898 and the top is
    // 28 - 22 = 6. This matches the 80 inset for scenes at least 144 high.
    QCOMPARE(up->rect, QRectF(1000 - 80 - 22, 6, 44, 44));
    const SceneHotspot* east = ComposeFixture::hotspot(list, "dir_east");
    // Activating the hotspot must reach the director, which the fixture records as a walk east.
    east->activate();
    QCOMPARE(f.walked, QList<Direction> {Direction::east});
}

void TestSceneComposition::coachHighlightPulsesOnlyEnabledExits()
{
    ComposeFixture f;
    f.director.setCoachHighlight(OnboardingHighlight::exits);
    // At 700 ms the enabled exits peak at scale 1.22, highlight radius 9 and opacity 0.9. The
    // disabled ones stay at 1, 0 and 0.
    const SceneDisplayList peak = f.compose(kSize, 700);
    for (const ExitItem& exit : peak.exits) {
        QCOMPARE(exit.scale, exit.enabled ? 1.22 : 1.0);
        QCOMPARE(exit.highlightRadius, exit.enabled ? 9.0 : 0.0);
        QCOMPARE(exit.highlightOpacity, exit.enabled ? 0.9 : 0.0);
    }
    // At 1400 ms the first exit (north, enabled) is back to scale 1, but its highlight is still at
    // 0.3 opacity.
    const SceneDisplayList rest = f.compose(kSize, 1400);
    QCOMPARE(rest.exits.first().scale, 1.0);
    QCOMPARE(rest.exits.first().highlightOpacity, 0.3);
    // Exits pulse only under the exits highlight: with another highlight they stay at scale 1 at
    // the same 700 ms.
    f.director.setCoachHighlight(OnboardingHighlight::talkBadge);
    QCOMPARE(f.compose(kSize, 700).exits.first().scale, 1.0);
}

void TestSceneComposition::northwestExitPushesTheTitleDown()
{
    ComposeFixture f;
    // Without a northwest exit the title sits 12 from the top and its shade is 112 high.
    QCOMPARE(f.compose().title->textRect.top(), 12.0);
    QCOMPARE(f.compose().title->shadeHeight, 112.0);
    // A northwest exit moves the text down by 56 - 12 = 44 and grows the shade by the same 44. The
    // left edge stays at 12.
    f.world().currentExits = {Direction::northwest};
    const SceneDisplayList list = f.compose();
    QCOMPARE(list.title->textRect.top(), 56.0);
    QCOMPARE(list.title->textRect.left(), 12.0);
    QCOMPARE(list.title->shadeHeight, 156.0);
}

void TestSceneComposition::titleBlockWidthAndLines()
{
    // Two fixed points of the width cap, for a wide scene and a narrow one.
    QCOMPARE(SceneHud::titleMaxWidth(1000), 446.0);
    QCOMPARE(SceneHud::titleMaxWidth(100), 44.0);
    ComposeFixture f;
    f.world().currentRoomTitle = "The Long Hall of the Forgotten Kings beneath the Old Mountain where the Wind Sings";
    // Shut, in a 400 wide scene, the long title is held to three lines. The last line ends with an
    // ellipsis (U+2026).
    SceneDisplayList list = f.compose(QSizeF(400, 300));
    QCOMPARE(list.title->lines.size(), 3);
    QVERIFY(list.title->lines.last().endsWith(QChar(0x2026)));
    QVERIFY(list.title->textRect.width() <= SceneHud::titleMaxWidth(400));
    const SceneHotspot* title = ComposeFixture::hotspot(list, "room_title");
    QVERIFY(title);
    QCOMPARE(title->rect, list.title->rect);
    // Activating the title hotspot expands it, so the next compose gives more than three lines and
    // no ellipsis.
    title->activate();
    list = f.compose(QSizeF(400, 300));
    QVERIFY(list.title->lines.size() > 3);
    QVERIFY(!list.title->lines.last().endsWith(QChar(0x2026)));
    // However long, an expanded title stops where the scene does.
    f.world().currentRoomTitle = QStringLiteral("Endless Hall ").repeated(4000);
    QVERIFY(!f.state().roomTitleExpanded); // a new title starts short
    // Expands the new title, which has 4000 repeats and so is far taller than the scene.
    f.director.toggleRoomTitle();
    list = f.compose(QSizeF(400, 300));
    QVERIFY(list.title->lines.size() > 3);
    // The check allows the text to run at most 30 past the 300 high scene. The ellipsis shows that
    // the text was cut there.
    QVERIFY(list.title->textRect.bottom() <= 300 + 30);
    QVERIFY(list.title->lines.last().endsWith(QChar(0x2026)));
    // A short title takes its own width.
    f.world().currentRoomTitle = "Hut";
    list = f.compose(QSizeF(400, 300));
    QCOMPARE(list.title->lines, QStringList {"Hut"});
    QVERIFY(list.title->textRect.width() < 60);
}

void TestSceneComposition::shutTitleStaysClearOfTheWestExit_data()
{
    // Each row gives a title, a scene height 520 wide, whether a clock is set and which of the
    // fits in the next column it must take.
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("clock");
    QTest::addColumn<QString>("fits"); // "full", "shrunk", "no clock", "cut"
    // The scene's height whose west exit leaves room above it for so many lines of the
    // face and the clock, in the face the desktop gives "monospace".
    const auto room = [](int lines, const QFont& face, bool withClock) {
        // The block's height: an inset above and below, so many line spacings, the spacing and
        // badge height when there is a clock, and the gap kept above the exit.
        const double block = 2 * SceneHud::kTitleInset + lines * QFontMetricsF(face).lineSpacing()
            + (withClock ? SceneComposer::kTitleSpacing + QFontMetricsF(SceneStyle::badgeFont()).height() : 0.0)
            + SceneComposer::kTitleExitGap;
        // The west exit's top is at height / 2 - kExitSide / 2, so the block ends above it only
        // when height >= 2 * (block + kExitSide / 2). Rounding up gives the smallest whole height
        // that fits.
        return std::ceil(2 * (block + SceneHud::kExitSide / 2));
    };
    const QFont& full = SceneStyle::titleFont();
    const QFont& shrunk = SceneStyle::shrunkTitleFont();
    // Two lines at full size in a scene 520 wide, one shrunk.
    const QString square = QStringLiteral("Oskvale Village Square");
    const QString longest = QStringLiteral("The Long Hall of the Forgotten Kings beneath the Old Mountain");
    QTest::addRow("a short title in a tall scene") << QStringLiteral("Hut") << 600.0 << true << "full";
    QTest::addRow("a two-line title in a tall scene") << square << 600.0 << true << "full";
    // There is room for one shrunk line and the clock, so the two-line square title must shrink
    // rather than drop the clock.
    QTest::addRow("a two-line title shrunk to one") << square << room(1, shrunk, true) << true << "shrunk";
    QTest::addRow("without a clock, room for two lines") << square << room(2, full, false) << false << "full";
    // There is room for one full line without the clock, so a one-line title keeps its size and
    // the clock is left out.
    QTest::addRow("a short scene leaves out the clock") << QStringLiteral("The Inn") << room(1, full, false) << true
                                                       << "no clock";
    // Even with room for only one full line, this title cannot fit by shrinking or dropping the
    // clock, so it is cut.
    QTest::addRow("a long title is cut") << longest << room(1, full, true) << true << "cut";
}

// Shut, the title block (its lines, its clock and the inset under them) never reaches
// the west exit halfway down: it shrinks to fit, then leaves out the clock, and only
// then is cut, never past three lines.
void TestSceneComposition::shutTitleStaysClearOfTheWestExit()
{
    QFETCH(QString, title);
    QFETCH(double, height);
    QFETCH(bool, clock);
    QFETCH(QString, fits);
    ComposeFixture f;
    f.world().currentRoomTitle = title;
    // Only rows with a clock set a time. The block is expected to carry a badge only then.
    if (clock)
        f.setTime(18);
    const SceneDisplayList list = f.compose(QSizeF(520, height));
    QVERIFY(list.title);
    const TitleBlockItem& block = *list.title;
    // The west exit's 44-style square, centred at (kSideInset, height / 2) with side kExitSide.
    const QRectF west(SceneHud::kSideInset - SceneHud::kExitSide / 2, height / 2 - SceneHud::kExitSide / 2,
                      SceneHud::kExitSide, SceneHud::kExitSide);
    QVERIFY2(!block.rect.intersects(west),
             qPrintable(QStringLiteral("block bottom %1, west exit top %2").arg(block.rect.bottom()).arg(west.top())));
    QCOMPARE(block.shrunk, fits == QLatin1String("shrunk"));
    // A clock was set and not dropped exactly when there is a badge. The room_time hotspot exists
    // exactly when the badge does.
    QCOMPARE(block.badge.has_value(), clock && fits != QLatin1String("no clock"));
    QCOMPARE(ComposeFixture::hotspot(list, "room_time") != nullptr, block.badge.has_value());
    QVERIFY(block.lines.size() <= 3);
    QCOMPARE(block.lines.last().endsWith(QChar(0x2026)), fits == QLatin1String("cut"));
    // Uncut titles lose no words: the lines joined with spaces give back the title.
    if (fits != QLatin1String("cut"))
        QCOMPARE(block.lines.join(QLatin1Char(' ')), title);
}

void TestSceneComposition::objectAndCorpseRows_data()
{
    QTest::addColumn<int>("objects");
    QTest::addColumn<int>("corpses");
    QTest::addColumn<QList<double>>("objectXs");
    QTest::addColumn<QList<double>>("corpseXs");
    // Fractions of the width. One object is centred at 0.5 and two at 0.42 and 0.58. Corpses
    // follow the objects (0.66) or take the first places when there are no objects.
    QTest::addRow("2 objects, 1 corpse") << 2 << 1 << QList<double> {0.42, 0.58} << QList<double> {0.66};
    QTest::addRow("no objects, 2 corpses") << 0 << 2 << QList<double> {} << QList<double> {0.42, 0.58};
    QTest::addRow("1 object") << 1 << 0 << QList<double> {0.5} << QList<double> {};
}

void TestSceneComposition::objectAndCorpseRows()
{
    QFETCH(int, objects);
    QFETCH(int, corpses);
    QFETCH(QList<double>, objectXs);
    QFETCH(QList<double>, corpseXs);
    // Rounds each x to two decimals. It appends -1 after any slot whose y is not 0.84, so a slot
    // off the row breaks the comparison.
    const auto xs = [](const QList<SceneSlot>& row) {
        QList<double> values;
        for (const SceneSlot& slot : row) {
            values << std::round(slot.x * 100) / 100;
            if (!near(slot.y, 0.84))
                values << -1;
        }
        return values;
    };
    QCOMPARE(xs(SceneFigurePlaces::objectSlots(objects)), objectXs);
    QCOMPARE(xs(SceneFigurePlaces::corpseSlots(objects, corpses)), corpseXs);
    // In a 1000 wide scene one object gets a 500 wide cell and two get 156 each.
    QCOMPARE(SceneFigurePlaces::objectCellWidth(1, 1000), 500.0);
    QVERIFY(near(SceneFigurePlaces::objectCellWidth(2, 1000), 156));
}

void TestSceneComposition::backdropKey_data()
{
    QTest::addColumn<Room>("room");
    QTest::addColumn<bool>("shopkeeper");
    QTest::addColumn<QString>("key");
    // Title words win over the sector: a cave in the city and a mine in the hills both give
    // "cave", shopkeeper or not. A shopkeeper changes only the inside key, and a swim sector gives
    // "water_swim".
    QTest::addRow("a cave in the city") << room("a", "The Smugglers' Cave", SectorType::city) << false << "cave";
    QTest::addRow("a mine in the hills") << room("b", "Old Copper Mine", SectorType::hills) << true << "cave";
    QTest::addRow("a landmark word") << room("c", "Oskvale Market", SectorType::city) << false << "market";
    QTest::addRow("inside with a shopkeeper") << room("d", "A Cosy Room", SectorType::inside) << true << "shop";
    QTest::addRow("inside without one") << room("e", "A Cosy Room", SectorType::inside) << false << "inside";
    QTest::addRow("a city street keeps its key") << room("f", "Main Street", SectorType::city) << true << "city";
    QTest::addRow("terrain") << room("g", "Reedbeds", SectorType::swim) << false << "water_swim";
}

void TestSceneComposition::backdropKey()
{
    QFETCH(Room, room);
    QFETCH(bool, shopkeeper);
    QFETCH(QString, key);
    // Room actions exist only for rows with a shopkeeper; otherwise nullopt is passed.
    const std::optional<RoomActions> actions = shopkeeper ? std::optional(withShopkeeper()) : std::nullopt;
    QCOMPARE(SceneComposer::backdropKey(room, actions), key);
    // The composed backdrop must carry the same key that backdropKey returns.
    QCOMPARE(SceneComposer::backdrop(room, actions, SpriteManager::shared()).key, key);
}

void TestSceneComposition::backdropVariantIsStablePerRoom()
{
    SpriteManager& sprites = SpriteManager::shared();
    QSet<QString> files;
    // Twelve rooms share the title and sector but differ in id.
    for (int i = 0; i < 12; ++i) {
        const Room street = room(QStringLiteral("street%1").arg(i), "Main Street", SectorType::city);
        const BackdropItem first = SceneComposer::backdrop(street, std::nullopt, sprites);
        QVERIFY(first.sprite);
        // Asking again for the same room gives the same file, so the variant follows the room and
        // not a fresh draw.
        QCOMPARE(SceneComposer::backdrop(street, std::nullopt, sprites).sprite->file, first.sprite->file);
        files.insert(first.sprite->file);
    }
    QVERIFY(files.size() > 1); // rooms differ among the city's three variants
}

void TestSceneComposition::fallbackWithoutArt()
{
    SpriteManager& sprites = SpriteManager::shared();
    // With no room there is no sprite.
    QVERIFY(!SceneComposer::backdrop(std::nullopt, std::nullopt, sprites).sprite);
    // "palace" has no art in the catalogue.
    QVERIFY(!SceneComposer::backdrop(room("p", "The Royal Palace", SectorType::city), std::nullopt, sprites).sprite);
    ComposeFixture f;
    // With no local room in the world, the composed backdrop also has no sprite.
    f.world().currentLocalRoom = std::nullopt;
    QVERIFY(!f.compose().backdrop.sprite);
}

void TestSceneComposition::pitchBlackHoldsOnlyTheExits()
{
    ComposeFixture f;
    // Rain and a time are set so the test shows that these layers also vanish in the dark.
    f.setTime(12, "rain");
    f.world().isPitchBlack = true;
    const SceneDisplayList list = f.compose();
    QVERIFY(list.pitchBlack);
    QCOMPARE(list.pitchBlackText, "It is pitch black.");
    // All eight exit buttons stay, the two disabled ones included.
    QCOMPARE(list.exits.size(), 8);
    QVERIFY(list.figures.isEmpty() && list.glows.isEmpty() && !list.title && !list.rain && !list.banner);
    // The only hotspots left are exit buttons.
    for (const SceneHotspot& spot : list.hotspots)
        QVERIFY(spot.identifier.startsWith("dir_"));
}

void TestSceneComposition::torchGlowFromTheEffectPoints()
{
    ComposeFixture f; // two torches in the square
    const SceneDisplayList list = f.compose();
    QCOMPARE(list.glows.size(), 2);
    // One torch is at 0.22 and one at 0.78 of the width, both at 0.52 of the height: 220, 780 and
    // 312 in a 1000 by 600 scene.
    QCOMPARE(list.glows.at(0).centre, QPointF(220, 312));
    QCOMPARE(list.glows.at(1).centre, QPointF(780, 312));
    // Under reduced motion the glow no longer flickers and holds radius 26.8 and alpha 0.48.
    f.director.setReduceMotion(true);
    const GlowItem steady = f.compose().glows.first();
    QVERIFY(near(steady.radius, 26.8) && near(steady.alpha, 0.48));
    // The orchard has no torch points, so it has no glows.
    ComposeFixture plain(QStringLiteral("orchard@oskvale"));
    QVERIFY(plain.compose().glows.isEmpty());
}

void TestSceneComposition::experienceFloatAbovePlayer()
{
    ComposeFixture f;
    // The scene is made to appear first. With no experience gained there is no float.
    f.director.appear();
    QVERIFY(!f.compose().xpFloat);
    f.world().lastXPGain = XPGainEvent {25, 1};
    const SceneDisplayList list = f.compose();
    QVERIFY(list.xpFloat);
    QCOMPARE(list.xpFloat->text, "+25 XP");
    // The float is centred over the player: x = 0.46 * 1000 = 460 and y = 0.64 * 600 - 44 = 340.
    QCOMPARE(list.xpFloat->centre, QPointF(0.46 * 1000, 0.64 * 600 - 44));
    // The float starts at scale 1.5.
    QCOMPARE(list.xpFloat->scale, 1.5);
    const SceneDisplayList later = f.compose(kSize, 900);
    // 900 ms later the float has risen 30 px and faded out completely.
    QCOMPARE(later.xpFloat->centre.y(), 0.64 * 600 - 44 - 30);
    QCOMPARE(later.xpFloat->opacity, 0.0);
    // After 1200 ms on the clock the float is gone from the list.
    f.advance(1200ms);
    QVERIFY(!f.compose().xpFloat);
}

void TestSceneComposition::bannerAndWeatherLayers()
{
    ComposeFixture f(QStringLiteral("south_road@oskvale")); // a field
    SceneDisplayList list = f.compose();
    QVERIFY(!list.banner && !list.rain);
    QCOMPARE(list.rainDim, 0.0);
    // Before any time or weather is set there is no rain dim, and the tint is plain white.
    QCOMPARE(list.skyTint, QColor(Qt::white));

    // Sets the progress that brings up the danger banner checked below.
    f.setProgress(10, 100, 7);
    f.setTime(22, "rain");
    // Advancing two seconds lets the rain fade finish, so the dim is at its full 0.12.
    f.advance(2000ms);
    list = f.compose();
    QVERIFY(list.banner);
    QCOMPARE(list.banner->text, "Under attack — Flee!");
    QCOMPARE(list.banner->rect.top(), 8.0);
    // The banner hangs 8 from the top, centred on 500, half of 1000.
    QVERIFY(near(list.banner->rect.center().x(), 500));
    const SceneHotspot* banner = ComposeFixture::hotspot(list, "scene_danger_banner");
    // The banner is announced but not interactive; its hotspot carries only an accessible name.
    QVERIFY(banner && !banner->interactive);
    QCOMPARE(banner->accessibleName, "Under attack. Low health. Choose Flee to escape.");
    QVERIFY(list.rain);
    // The streaks come to 56 lines.
    QCOMPARE(list.rain->lines.size(), 56);
    QVERIFY(near(list.rainDim, 0.12));
    // Outdoors, the night tint is the one computed without a room.
    QCOMPARE(list.skyTint.name(), SceneWeather::skyTint(DayPhase::night, std::nullopt).name());

    // The dimming half-way through the fade; then without streaks under reduced motion.
    f.setTime(22, "clear");
    // Composing 1000 ms after switching to clear lands inside the fade, strictly between 0 and
    // 0.12.
    QVERIFY(f.compose(kSize, 1000).rainDim > 0.0 && f.compose(kSize, 1000).rainDim < 0.12);
    f.setTime(22, "rain");
    // Under reduced motion, the switch back to rain reaches the full dim at once and draws no
    // streaks.
    f.director.setReduceMotion(true);
    f.setTime(22, "clear");
    f.setTime(22, "rain");
    list = f.compose();
    QVERIFY(!list.rain);
    QVERIFY(near(list.rainDim, 0.12));
    // Under reduced motion the banner does not slide.
    QVERIFY(!list.banner->slides);

    // Indoors: no rain; the tint halfway to white.
    ComposeFixture inn(QStringLiteral("inn@oskvale"));
    inn.setTime(22, "rain");
    // The indoor scene gets the same wait for the rain to settle, so the zero dim below is not
    // just the start of a fade.
    inn.advance(2000ms);
    list = inn.compose();
    QVERIFY(!list.rain);
    QCOMPARE(list.rainDim, 0.0);
    // Indoors the tint is computed with the room, so it differs from the outdoor night tint.
    QCOMPARE(list.skyTint.name(), SceneWeather::skyTint(DayPhase::night, inn.world().currentLocalRoom).name());
}

void TestSceneComposition::effectsFollowTheState()
{
    ComposeFixture f;
    // Writes straight into the scene state. Each animated value is jumped, so the frame composed
    // now already shows it.
    SceneState& s = f.mutableState();
    s.projectileVisible = true;
    s.projectilePosition.jump({0.5, 0.5});
    s.sparkBursts = {HitSparkEvent {1, {0.7, 0.5}, HitSparkEvent::SparkColor::danger, f.nowMs()}};
    s.sceneShake.jump(3);
    s.sceneOpacity.jump(0.75);
    const SceneDisplayList list = f.compose();
    // Normalised positions scale by the scene size: (0.5, 0.5) gives (500, 300) and (0.7, 0.5)
    // gives (700, 300).
    QCOMPARE(list.projectile->centre, QPointF(500, 300));
    QCOMPARE(list.sparks.size(), 1);
    QCOMPARE(list.sparks.first().centre, QPointF(700, 300));
    QCOMPARE(list.sparks.first().side, 72.0);
    QCOMPARE(list.sparks.first().color.name(), QColor::fromRgbF(1.0f, 0.5f, 0.4f).name());
    QCOMPARE(list.shakeX, 3.0);
    QCOMPARE(list.opacity, 0.75);
}

void TestSceneComposition::sparksUnderAFloodOfHits()
{
    // Sparks that have grown out are not drawn though they stay listed until removed;
    // of the growing ones only the newest few are, however many hits a burst brings.
    ComposeFixture f;
    SceneState& s = f.mutableState();
    const qint64 now = f.nowMs();
    // The growing time in ms. A spark started this long ago counts as grown out.
    const qint64 grow = HitSparkShape::kGrow.count();
    // Spark 1 is exactly grow ms old and is not drawn. Spark 2, one ms younger, is still growing
    // and is the only one drawn.
    s.sparkBursts.append(HitSparkEvent {1, {0.2, 0.5}, HitSparkEvent::SparkColor::light, now - grow});
    s.sparkBursts.append(HitSparkEvent {2, {0.3, 0.5}, HitSparkEvent::SparkColor::light, now - grow + 1});
    QCOMPARE(f.compose().sparks.size(), 1);
    QCOMPARE(f.compose().sparks.first().id, 2);

    // A hundred more sparks all start now, with ids 3 to 102.
    for (qint64 id = 3; id < 3 + 100; ++id)
        s.sparkBursts.append(HitSparkEvent {id, {0.7, 0.5}, HitSparkEvent::SparkColor::danger, now});
    const SceneDisplayList list = f.compose();
    QCOMPARE(list.sparks.size(), SceneComposer::kMaxSparksShown);
    // Only the newest kMaxSparksShown are drawn. The ids end at 102, so the first one shown is 103
    // - kMaxSparksShown, and spark 2 is dropped.
    QCOMPARE(list.sparks.first().id, 103 - SceneComposer::kMaxSparksShown);
    QCOMPARE(list.sparks.last().id, 102);
}

void TestSceneComposition::backdropSlideOffset()
{
    ComposeFixture f;
    // The last travel is east. Appearing starts the slide, which has not moved yet at this moment.
    f.world().lastTravelDirection = Direction::east;
    f.director.appear();
    QCOMPARE(f.compose().backdrop.slideOffset, QPointF(0, 0));
    // Half-way through the 0.32 s slide the art stands 6 % of the width to the left.
    QVERIFY(near(f.compose(kSize, 160).backdrop.slideOffset.x(), -60, 1e-6));
    // By 320 ms the slide is over and the art is back in place.
    QVERIFY(near(f.compose(kSize, 320).backdrop.slideOffset.x(), 0, 1e-9));
}

// The test class is declared in this .cpp with Q_OBJECT, so the moc output for it is included
// here.
QTEST_MAIN(TestSceneComposition)
#include "TestSceneComposition.moc"
