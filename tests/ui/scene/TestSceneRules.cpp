/*
 * Checks the scene's stateless helpers, from direction and room rules to weather, animation curves
 * and the drag gesture, mostly with table-driven cases. Each test calls a static function or a
 * small value type directly and compares the result, so no director, fixture or clock is involved.
 * Time enters only as a plain argument, such as a progress value, seconds or a millisecond count.
 * Colour and length checks use a tolerance because those results come from floating-point
 * arithmetic.
 */
#include "ui/scene/Animated.h"
#include "ui/scene/DragGesture.h"
#include "ui/scene/RoomRoster.h"
#include "ui/scene/SceneHud.h"
#include "ui/scene/SceneModifiers.h"
#include "ui/scene/SceneWeather.h"

#include <QTest>

#include <cmath>

namespace {

// Builds a room with a fixed id and zone, so rows differ only in sector, flags and title.
Room room(SectorType sector, QSet<RoomFlag> flags = {}, const QString& title = QStringLiteral("A Room"))
{
    Room r;
    r.id = QStringLiteral("r");
    r.zoneId = QStringLiteral("z");
    r.title = title;
    r.sectorType = sector;
    r.flags = flags;
    return r;
}

// The default tolerance of 1e-9 suits exact arithmetic; callers loosen it for colours and rounded
// lengths.
bool near(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) < tolerance;
}

} // namespace

// Lets QTest columns and QFETCH carry an optional room, so a row can also stand for having no
// room.
Q_DECLARE_METATYPE(std::optional<Room>)

// The scene's rules that have no state: slide vectors, titles, badges, exit glyphs, rain,
// tint, the floating number, the spoken summary, the roster's sections, the animation
// curves and the drag.
class TestSceneRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slideVectors_data();
    void slideVectors();
    void titleText_data();
    void titleText();
    void dayPhaseBadge_data();
    void dayPhaseBadge();
    void exitGlyphs_data();
    void exitGlyphs();
    void rain_data();
    void rain();
    void tint_data();
    void tint();
    void rainStreaks();
    void torchFlickerStaysInItsRange();
    void parallaxOffset_data();
    void parallaxOffset();
    void floatingNumber();
    void spokenSummary_data();
    void spokenSummary();
    void rosterSections();
    void animatedValues();
    void dragGesture();
};

void TestSceneRules::slideVectors_data()
{
    QTest::addColumn<std::optional<Direction>>("direction");
    QTest::addColumn<SlideVector>("vector");
    // The vector points against the travel: north gives (0, 1) and east (-1, 0). Diagonals keep
    // only their north or south part, and up, down, enter and exit give no slide.
    const std::pair<Direction::Value, SlideVector> table[] = {
        {Direction::north, {0, 1}},     {Direction::east, {-1, 0}},     {Direction::south, {0, -1}},
        {Direction::west, {1, 0}},      {Direction::up, {0, 0}},        {Direction::down, {0, 0}},
        {Direction::northeast, {0, 1}}, {Direction::northwest, {0, 1}}, {Direction::southeast, {0, -1}},
        {Direction::southwest, {0, -1}}, {Direction::enter, {0, 0}},    {Direction::exit, {0, 0}},
    };
    // Each row is named after the direction's full name.
    for (const auto& [direction, vector] : table)
        QTest::addRow("%s", qPrintable(Direction(direction).fullName())) << std::optional(Direction(direction)) << vector;
    // No direction at all also gives the zero vector.
    QTest::addRow("none") << std::optional<Direction>() << SlideVector {};
}

void TestSceneRules::slideVectors()
{
    QFETCH(std::optional<Direction>, direction);
    QFETCH(SlideVector, vector);
    QCOMPARE(SceneHud::sceneSlideVector(direction), vector);
}

void TestSceneRules::titleText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<std::optional<Room>>("room");
    QTest::addColumn<QString>("text");
    // Without a room the title is used as given.
    QTest::addRow("no zone room") << "Somewhere" << std::optional<Room>() << "Somewhere";
    QTest::addRow("inside") << "Hall" << std::optional(room(SectorType::inside)) << "Hall";
    QTest::addRow("city") << "Square" << std::optional(room(SectorType::city)) << "Square";
    // Forest and water rooms get their sector appended; inside and city rooms do not.
    QTest::addRow("forest") << "Old Wood" << std::optional(room(SectorType::forest)) << "Old Wood Forest";
    QTest::addRow("water") << "Pond" << std::optional(room(SectorType::swim)) << "Pond Water (Swim)";
    // An empty title leaves only the sector's name.
    QTest::addRow("empty title") << "" << std::optional(room(SectorType::hills)) << "Hills";
}

void TestSceneRules::titleText()
{
    QFETCH(QString, title);
    QFETCH(std::optional<Room>, room);
    QFETCH(QString, text);
    QCOMPARE(SceneHud::roomTitleText(title, room), text);
}

void TestSceneRules::dayPhaseBadge_data()
{
    QTest::addColumn<qint64>("hour");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("clock");
    // By these rows dawn runs 5–7, day 8–17, dusk 18–20 and night 21–4. The clock text is 12-hour
    // with AM or PM.
    QTest::addRow("7: dawn") << qint64(7) << "sunrise.fill" << "7 AM";
    QTest::addRow("5: dawn begins") << qint64(5) << "sunrise.fill" << "5 AM";
    QTest::addRow("8: day begins") << qint64(8) << "sun.max.fill" << "8 AM";
    QTest::addRow("12: day") << qint64(12) << "sun.max.fill" << "12 PM";
    QTest::addRow("18: dusk begins") << qint64(18) << "sunset.fill" << "6 PM";
    QTest::addRow("20: dusk") << qint64(20) << "sunset.fill" << "8 PM";
    QTest::addRow("21: night begins") << qint64(21) << "moon.stars.fill" << "9 PM";
    QTest::addRow("0: night") << qint64(0) << "moon.stars.fill" << "12 AM";
    // -3 is read as 21, wrapping around the day, so it gives the night badge and 9 PM.
    QTest::addRow("-3 counts as 21") << qint64(-3) << "moon.stars.fill" << "9 PM";
}

void TestSceneRules::dayPhaseBadge()
{
    QFETCH(qint64, hour);
    QFETCH(QString, symbol);
    QFETCH(QString, clock);
    const WorldTime time {hour, QStringLiteral("clear")};
    QCOMPARE(SceneHud::dayPhaseSymbol(dayPhase(time)), symbol);
    QCOMPARE(clockText(time), clock);
}

void TestSceneRules::exitGlyphs_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addRow("north") << Direction(Direction::north) << "chevron.up" << 0.0 << "N" << "Go North";
    // Diagonals reuse the up or down chevron turned 45 degrees: northeast and southwest by +45,
    // southeast and northwest by -45.
    QTest::addRow("northeast") << Direction(Direction::northeast) << "chevron.up" << 45.0 << "NE" << "Go Northeast";
    QTest::addRow("east") << Direction(Direction::east) << "chevron.right" << 0.0 << "E" << "Go East";
    QTest::addRow("southeast") << Direction(Direction::southeast) << "chevron.down" << -45.0 << "SE" << "Go Southeast";
    QTest::addRow("south") << Direction(Direction::south) << "chevron.down" << 0.0 << "S" << "Go South";
    QTest::addRow("southwest") << Direction(Direction::southwest) << "chevron.down" << 45.0 << "SW" << "Go Southwest";
    QTest::addRow("west") << Direction(Direction::west) << "chevron.left" << 0.0 << "W" << "Go West";
    QTest::addRow("northwest") << Direction(Direction::northwest) << "chevron.up" << -45.0 << "NW" << "Go Northwest";
    // Up and down use arrows instead of chevrons and are not rotated.
    QTest::addRow("up") << Direction(Direction::up) << "arrow.up" << 0.0 << "U" << "Go Up";
    QTest::addRow("down") << Direction(Direction::down) << "arrow.down" << 0.0 << "D" << "Go Down";
}

void TestSceneRules::exitGlyphs()
{
    QFETCH(Direction, direction);
    QFETCH(QString, symbol);
    QFETCH(double, rotation);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(SceneHud::exitGlyph(direction), (SceneHud::ExitGlyph {symbol, rotation, label}));
    QCOMPARE(SceneHud::exitAccessibleName(direction), name);
}

void TestSceneRules::rain_data()
{
    QTest::addColumn<std::optional<QString>>("weather");
    QTest::addColumn<std::optional<Room>>("room");
    QTest::addColumn<bool>("rains");
    const auto rain = std::optional<QString>(QStringLiteral("rain"));
    QTest::addRow("no weather") << std::optional<QString>() << std::optional(room(SectorType::field)) << false;
    QTest::addRow("clear") << std::optional<QString>("clear") << std::optional(room(SectorType::field)) << false;
    // The weather must be exactly "rain"; "Rain" does not count.
    QTest::addRow("not exactly rain") << std::optional<QString>("Rain") << std::optional(room(SectorType::field))
                                      << false;
    // With no room known, rain still shows.
    QTest::addRow("rain, no room") << rain << std::optional<Room>() << true;
    QTest::addRow("rain, field") << rain << std::optional(room(SectorType::field)) << true;
    // An inside sector, the indoors flag or the noWeather flag each hide rain.
    QTest::addRow("rain, inside") << rain << std::optional(room(SectorType::inside)) << false;
    QTest::addRow("rain, indoors") << rain << std::optional(room(SectorType::city, {RoomFlag::indoors})) << false;
    QTest::addRow("rain, no weather") << rain << std::optional(room(SectorType::field, {RoomFlag::noWeather}))
                                      << false;
}

void TestSceneRules::rain()
{
    QFETCH(std::optional<QString>, weather);
    QFETCH(std::optional<Room>, room);
    QFETCH(bool, rains);
    QCOMPARE(SceneWeather::showsRain(weather, room), rains);
}

void TestSceneRules::tint_data()
{
    QTest::addColumn<DayPhase>("phase");
    QTest::addColumn<std::optional<Room>>("room");
    QTest::addColumn<QColor>("tint");
    const auto rgb = [](double r, double g, double b) {
        return QColor::fromRgbF(float(r), float(g), float(b));
    };
    const auto field = std::optional(room(SectorType::field));
    const auto hall = std::optional(room(SectorType::inside));
    QTest::addRow("dawn") << DayPhase::dawn << field << rgb(1.0, 0.86, 0.70);
    QTest::addRow("day") << DayPhase::day << field << rgb(1, 1, 1);
    QTest::addRow("dusk") << DayPhase::dusk << field << rgb(1.0, 0.78, 0.62);
    QTest::addRow("night") << DayPhase::night << field << rgb(0.62, 0.66, 0.90);
    QTest::addRow("night, no room") << DayPhase::night << std::optional<Room>() << rgb(0.62, 0.66, 0.90);
    // Sheltered rooms move each channel halfway to white: night's 0.62 becomes (0.62 + 1) / 2 =
    // 0.81, 0.66 becomes 0.83, and 0.90 becomes 0.95.
    QTest::addRow("night inside: halfway to white") << DayPhase::night << hall << rgb(0.81, 0.83, 0.95);
    // noWeather halves the same way at dusk: 0.78 becomes 0.89 and 0.62 becomes 0.81.
    QTest::addRow("dusk no-weather") << DayPhase::dusk << std::optional(room(SectorType::field, {RoomFlag::noWeather}))
                                     << rgb(1.0, 0.89, 0.81);
    QTest::addRow("dawn indoors") << DayPhase::dawn << std::optional(room(SectorType::city, {RoomFlag::indoors}))
                                  << rgb(1.0, 0.93, 0.85);
}

void TestSceneRules::tint()
{
    QFETCH(DayPhase, phase);
    QFETCH(std::optional<Room>, room);
    QFETCH(QColor, tint);
    const QColor actual = SceneWeather::skyTint(phase, room);
    // Each channel is compared within 1e-4, since the colours pass through float components.
    QVERIFY2(near(actual.redF(), tint.redF(), 1e-4) && near(actual.greenF(), tint.greenF(), 1e-4)
                 && near(actual.blueF(), tint.blueF(), 1e-4),
             qPrintable(actual.name()));
}

void TestSceneRules::rainStreaks()
{
    // A height of zero gives no streaks.
    QVERIFY(SceneWeather::rainStreaks(400, 0, 1).isEmpty());
    const QList<SceneWeather::Streak> streaks = SceneWeather::rainStreaks(400, 300, 0);
    // A 400 by 300 area gets 56 streaks at time 0.
    QCOMPARE(streaks.size(), 56);
    // Streak 1: length 14 + 12·frac(2.472…) ≈ 19.67, starting at x ≈ 0.618·W and leaning left.
    const QLineF& first = streaks.first().line;
    // The first streak's drop is 19.67 to within 0.01. It starts at 0.618… of the width, about
    // 247.2, and its horizontal run is -0.12 of its drop, so it leans left.
    QVERIFY(near(first.dy(), 19.67, 0.01));
    QVERIFY(near(first.x1(), 0.6180339887 * 400, 1e-6));
    QVERIFY(near(first.dx(), -0.12 * first.dy()));
    for (const SceneWeather::Streak& streak : streaks) {
        // Every streak's opacity stays within 0.18–0.32, and it starts between its own length
        // above the top and the bottom edge.
        QVERIFY(streak.opacity >= 0.18 - 1e-9 && streak.opacity <= 0.32 + 1e-9);
        QVERIFY(streak.line.y1() >= -streak.line.dy() - 1e-9 && streak.line.y1() < 300);
    }
    // Each streak falls its way once every d seconds: after d it is back where it was.
    const double d = 1.1 - std::fmod(2 * 0.6180339887498949, 1.0) * 0.40000000000000013;
    // After one period the first streak is back at its start; at half a period it is not.
    QVERIFY(near(SceneWeather::rainStreaks(400, 300, d).first().line.y1(), first.y1(), 1e-6));
    QVERIFY(!near(SceneWeather::rainStreaks(400, 300, d / 2).first().line.y1(), first.y1(), 1e-3));
}

void TestSceneRules::torchFlickerStaysInItsRange()
{
    // 400 samples over three torch indices, with times stepping by 0.037. The radius must stay
    // within 22–30 and the alpha within 0.3–0.6.
    for (int step = 0; step < 400; ++step) {
        const SceneWeather::Glow glow = SceneWeather::torchGlow("square@oskvale", step % 3, step * 0.037, false);
        QVERIFY(glow.radius >= 22 && glow.radius <= 30);
        QVERIFY(glow.alpha >= 0.3 && glow.alpha <= 0.6);
    }
    // With the last argument true, the glow at 12.3 is exactly (26.8, 0.48).
    QCOMPARE(SceneWeather::torchGlow("square@oskvale", 0, 12.3, true), (SceneWeather::Glow {26.8, 0.48}));
    // Two torches of one room flicker apart; the same torch the same way every visit.
    QVERIFY(SceneWeather::torchGlow("r@z", 0, 1, false) != SceneWeather::torchGlow("r@z", 1, 1, false));
    QCOMPARE(SceneWeather::torchGlow("r@z", 1, 1, false), SceneWeather::torchGlow("r@z", 1, 1, false));
}

void TestSceneRules::parallaxOffset_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<QPointF>("offset");
    QTest::addRow("at rest") << 0.0 << QPointF(0, 0);
    // Progress outside 0–1 is clamped, so -0.2 and, below, 1.4 give no offset.
    QTest::addRow("before the start") << -0.2 << QPointF(0, 0);
    // The offset peaks at half progress with the full given offset (12, -6), and it is zero at 0
    // and 1.
    QTest::addRow("half-way: the peak") << 0.5 << QPointF(12, -6);
    QTest::addRow("played") << 1.0 << QPointF(0, 0);
    QTest::addRow("beyond counts as played") << 1.4 << QPointF(0, 0);
}

void TestSceneRules::parallaxOffset()
{
    QFETCH(double, progress);
    QFETCH(QPointF, offset);
    const QPointF actual = SceneModifiers::parallaxOffset(progress, 12, -6);
    QVERIFY(near(actual.x(), offset.x(), 1e-9) && near(actual.y(), offset.y(), 1e-9));
}

void TestSceneRules::floatingNumber()
{
    // Without the flag the number starts at 1.5 scale, no offset and full opacity. With it, the
    // number starts at its own scale.
    const SceneModifiers::Float start = SceneModifiers::floatingNumber(0, false);
    QCOMPARE(start, (SceneModifiers::Float {1.5, 0, 1}));
    QCOMPARE(SceneModifiers::floatingNumber(0, true).scale, 1.0);
    // The pop settles to its own size quickly; the rise takes 0.9 s.
    QVERIFY(near(SceneModifiers::floatingNumber(0.6, false).scale, 1.0, 0.01));
    const SceneModifiers::Float halfway = SceneModifiers::floatingNumber(0.45, true);
    QVERIFY(halfway.offsetY < 0 && halfway.offsetY > -30);
    QVERIFY(halfway.opacity > 0 && halfway.opacity < 1);
    // At 0.9 s the number has risen 30 units and faded out, and later times stay faded.
    QCOMPARE(SceneModifiers::floatingNumber(0.9, true), (SceneModifiers::Float {1, -30, 0}));
    QCOMPARE(SceneModifiers::floatingNumber(5, false).opacity, 0.0);
}

void TestSceneRules::spokenSummary_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("players");
    QTest::addColumn<qint64>("characters");
    QTest::addColumn<bool>("inCombat");
    QTest::addColumn<std::optional<QString>>("target");
    QTest::addColumn<std::optional<qint64>>("health");
    QTest::addColumn<QString>("summary");
    const auto none = std::optional<QString>();
    const auto noHealth = std::optional<qint64>();
    // The title is trimmed of spaces and the newline, and counts use the singular or plural.
    QTest::addRow("market") << " Market Square \n" << qint64(2) << qint64(1) << false << none << noHealth
                            << "Market Square. 2 other players, 1 character here.";
    // An empty title is left out. A target without health gives only "In combat."
    QTest::addRow("untitled fight") << "" << qint64(1) << qint64(0) << true << std::optional<QString>("a rat")
                                    << noHealth << "1 other player here. In combat.";
    // With no players or characters the summary says "No one else here.", and a known health reads
    // out the target and its percentage.
    QTest::addRow("cellar") << "Cellar" << qint64(0) << qint64(0) << true << std::optional<QString>("a giant rat")
                            << std::optional<qint64>(35)
                            << "Cellar. No one else here. In combat with a giant rat at 35 percent health.";
    QTest::addRow("characters only") << "Hall" << qint64(0) << qint64(3) << false << none << noHealth
                                     << "Hall. 3 characters here.";
    // Placeholder-like text in the title and the target is kept as written, not substituted.
    QTest::addRow("placeholders in names stay as written") << "The %2 Inn" << qint64(0) << qint64(0) << true
                                     << std::optional<QString>("a %1 rat") << std::optional<qint64>(7)
                                     << "The %2 Inn. No one else here. In combat with a %1 rat at 7 percent health.";
}

void TestSceneRules::spokenSummary()
{
    QFETCH(QString, title);
    QFETCH(qint64, players);
    QFETCH(qint64, characters);
    QFETCH(bool, inCombat);
    QFETCH(std::optional<QString>, target);
    QFETCH(std::optional<qint64>, health);
    QFETCH(QString, summary);
    QCOMPARE(SceneModifiers::sceneSummary(title, players, characters, inCombat, target, health), summary);
}

void TestSceneRules::rosterSections()
{
    // An object's row uses its first field as both its label and its last field; its id is
    // "roster_object_" plus its index.
    const QList<RoomObject> objects {RoomObject {"lamp", "light", {}, {}, {}}, RoomObject {"coin", "money", {}, {}, {}}};
    // Only non-empty sections are returned: objects alone give one section, and nothing at all
    // gives none.
    QList<RoomRoster::Section> sections = RoomRoster::sections({}, {}, objects);
    QCOMPARE(sections.size(), 1);
    QCOMPARE(sections.first().title, "Objects");
    QCOMPARE(sections.first().rows.at(1),
             (RoomRoster::Row {"roster_object_1", "coin", "shippingbox", "coin"}));
    QVERIFY(RoomRoster::sections({}, {}, {}).isEmpty());

    SceneNPC rat;
    rat.id = "ra-rat-0";
    rat.keyword = "rat";
    rat.title = "a giant rat";
    // With all three kinds present, the sections come in the order Players, Characters, Objects.
    sections = RoomRoster::sections({rat}, {ScenePC {"p1", "Odo", std::nullopt}}, objects);
    QCOMPARE(sections.size(), 3);
    QCOMPARE(sections.at(0).title, "Players");
    QCOMPARE(sections.at(0).rows.first(), (RoomRoster::Row {"roster_player_p1", "Odo", "person.fill", "Odo"}));
    QCOMPARE(sections.at(1).title, "Characters");
    // An NPC's row shows its title, carries its keyword, and has an id built from the NPC's id.
    QCOMPARE(sections.at(1).rows.first(),
             (RoomRoster::Row {"roster_npc_ra-rat-0", "a giant rat", "person.fill", "rat"}));
    QCOMPARE(sections.at(2).title, "Objects");
}

void TestSceneRules::animatedValues()
{
    // easeInOut is exact at 0 and 1, gives 0.5 at the middle, and starts slowly; easeOut starts
    // fast.
    QCOMPARE(curveValue(Curve::easeInOut, 0), 0.0);
    QCOMPARE(curveValue(Curve::easeInOut, 1), 1.0);
    QVERIFY(near(curveValue(Curve::easeInOut, 0.5), 0.5, 1e-6));
    QVERIFY(curveValue(Curve::easeInOut, 0.2) < 0.2);
    QVERIFY(curveValue(Curve::easeOut, 0.2) > 0.2);

    Animated<double> value(1.0);
    // A linear 200 ms move from 1 to 3 starting at 1000: at 1100 it is halfway, at 2.0.
    value.animate(3.0, 1000, Transition::linear(std::chrono::milliseconds(200)));
    QCOMPARE(value.at(1000), 1.0);
    QCOMPARE(value.at(1100), 2.0);
    QCOMPARE(value.at(1200), 3.0);
    // isMoving holds until 1199 and is false at the end time 1200.
    QVERIFY(value.isMoving(1199));
    QVERIFY(!value.isMoving(1200));
    // A new move starts from wherever the value is.
    value.animate(0.0, 1100, Transition::linear(std::chrono::milliseconds(100)));
    QCOMPARE(value.at(1100), 2.0);
    // From 2.0 to 0.0 over 100 ms starting at 1100: at 1150 it is halfway, at 1.0.
    QCOMPARE(value.at(1150), 1.0);
    // An instant transition sets the value at that very moment.
    value.animate(5.0, 1150, Transition::instant());
    QCOMPARE(value.at(1150), 5.0);
}

void TestSceneRules::dragGesture()
{
    DragGesture drag;
    drag.press({100, 100});
    // The move is √(10² + 10²) ≈ 14.1 points from the press, not enough to recognise the drag.
    drag.move({110, 90});
    QVERIFY(!drag.isRecognised());
    QCOMPARE(drag.release({110, 85}), std::optional<QPointF>()); // 18 points: a tap
    drag.press({100, 100});
    // A 30-point move is enough for the drag to be recognised.
    drag.move({100, 70});
    QVERIFY(drag.isRecognised());
    // It went far enough; where it ends decides (the dead zone is the swipe rule's).
    QCOMPARE(drag.release({105, 95}), std::optional<QPointF>(QPointF(5, -5)));
    QCOMPARE(drag.release({0, 0}), std::optional<QPointF>()); // no press
}

QTEST_MAIN(TestSceneRules)
#include "TestSceneRules.moc"
