/*
 * Pure layout and label rules for the scene's heads-up layer, held in static functions with no
 * state. They give the direction of the backdrop's slide after travel, the room title with its
 * terrain, the time badge's symbol, and each exit button's glyph, spoken name and centre. They
 * also give the title block's widest text and its top inset. exitPlacements lists the six fixed
 * buttons first and appends the diagonals the room has, in the order diagonals() gives. A scene
 * shorter than kShortSceneHeight moves the up, down and diagonal buttons further in from the
 * sides.
 */
#include "ui/scene/SceneHud.h"

#include "data/ZoneEnums.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Distance of the up and down buttons' centres from the right edge; the short value applies below
// kShortSceneHeight.
constexpr double kUpDownInset = 80;
constexpr double kUpDownInsetShort = 124;
// Distance of the diagonal buttons' centres from the left or right edge, normal and short.
constexpr double kDiagonalInset = 24;
constexpr double kDiagonalInsetShort = 68;
// Floor for titleMaxWidth, so a narrow scene still leaves the title some room.
constexpr double kTitleMinWidth = 44;
// Half the scene, less the north button's half width, its inset and a gap.
constexpr double kTitleClearance = 22 + 24 + 8;

QString tr(const char* text)
{
    return QCoreApplication::translate("SceneHud", text);
}

} // namespace

SlideVector SceneHud::sceneSlideVector(std::optional<Direction> direction)
{
    if (!direction)
        return {};
    // Diagonals slide like their north or south part. North gives y +1 and south y -1; east gives
    // x -1 and west x +1, the opposite sign to the travel on that axis.
    switch (direction->value()) {
    case Direction::north:
    case Direction::northeast:
    case Direction::northwest:
        return {0, 1};
    case Direction::south:
    case Direction::southeast:
    case Direction::southwest:
        return {0, -1};
    case Direction::east:
        return {-1, 0};
    case Direction::west:
        return {1, 0};
    default:
        return {};
    }
}

QString SceneHud::roomTitleText(const QString& title, const std::optional<Room>& room)
{
    // Inside and city rooms keep the bare title. Elsewhere the sector's display name is appended,
    // so "Old Road" becomes "Old Road" plus a space and that name, and an empty title shows the
    // sector alone.
    if (!room || room->sectorType == SectorType::inside || room->sectorType == SectorType::city)
        return title;
    const QString sector = displayName(room->sectorType);
    return title.isEmpty() ? sector : title + QLatin1Char(' ') + sector;
}

QString SceneHud::dayPhaseSymbol(DayPhase phase)
{
    switch (phase) {
    case DayPhase::dawn:
        return QStringLiteral("sunrise.fill");
    case DayPhase::day:
        return QStringLiteral("sun.max.fill");
    case DayPhase::dusk:
        return QStringLiteral("sunset.fill");
    case DayPhase::night:
        return QStringLiteral("moon.stars.fill");
    }
    // Reached only for a value outside the four phases; it falls back to the day symbol.
    return QStringLiteral("sun.max.fill");
}

SceneHud::ExitGlyph SceneHud::exitGlyph(Direction direction)
{
    const QString up = QStringLiteral("chevron.up");
    const QString down = QStringLiteral("chevron.down");
    const QString label = direction.shortName().toUpper();
    // Diagonals reuse the up or down chevron turned by 45 degrees. Northeast is up turned +45,
    // northwest is up turned -45, southeast is down turned -45 and southwest is down turned +45.
    switch (direction.value()) {
    case Direction::north:
        return {up, 0, label};
    case Direction::northeast:
        return {up, 45, label};
    case Direction::east:
        return {QStringLiteral("chevron.right"), 0, label};
    case Direction::southeast:
        return {down, -45, label};
    case Direction::south:
        return {down, 0, label};
    case Direction::southwest:
        return {down, 45, label};
    case Direction::west:
        return {QStringLiteral("chevron.left"), 0, label};
    case Direction::northwest:
        return {up, -45, label};
    case Direction::up:
        return {QStringLiteral("arrow.up"), 0, label};
    case Direction::down:
        return {QStringLiteral("arrow.down"), 0, label};
    // Enter, exit and any unlisted value show the open door with their own short label.
    case Direction::enter:
    case Direction::exit:
        break;
    }
    return {QStringLiteral("door.left.hand.open"), 0, label};
}

QString SceneHud::exitAccessibleName(Direction direction)
{
    QString word = direction.fullName();
    // Only the first letter is raised, so "northwest" gives "Go Northwest"; an empty name gives
    // the phrase with nothing after it.
    if (!word.isEmpty())
        word[0] = word.at(0).toUpper();
    return tr("Go %1").arg(word);
}

const QList<Direction>& SceneHud::diagonals()
{
    // Built once on the first call by filtering allCases, so the order follows that list.
    static const QList<Direction> s_diagonals = [] {
        QList<Direction> found;
        for (const Direction direction : Direction::allCases()) {
            if (direction == Direction::northeast || direction == Direction::northwest
                || direction == Direction::southeast || direction == Direction::southwest)
                found.append(direction);
        }
        return found;
    }();
    return s_diagonals;
}

QList<SceneHud::ExitPlacement> SceneHud::exitPlacements(const QList<Direction>& exits, double width, double height)
{
    const bool isShort = height < kShortSceneHeight;
    const double u = isShort ? kUpDownInsetShort : kUpDownInset;
    const double d = isShort ? kDiagonalInsetShort : kDiagonalInset;
    const auto has = [&exits](Direction direction) { return exits.contains(direction); };
    // The six fixed buttons are always present and enabled only when the room has that exit;
    // diagonals are added only when they exist, and then always enabled.
    QList<ExitPlacement> placements {
        {Direction::north, {width / 2, kEdgeInset}, has(Direction::north)},
        {Direction::south, {width / 2, height - kEdgeInset}, has(Direction::south)},
        {Direction::east, {width - kSideInset, height / 2}, has(Direction::east)},
        {Direction::west, {kSideInset, height / 2}, has(Direction::west)},
        {Direction::up, {width - u, kEdgeInset}, has(Direction::up)},
        {Direction::down, {width - u, height - kEdgeInset}, has(Direction::down)},
    };
    for (const Direction diagonal : diagonals()) {
        if (!has(diagonal))
            continue;
        const bool north = diagonal == Direction::northeast || diagonal == Direction::northwest;
        const bool east = diagonal == Direction::northeast || diagonal == Direction::southeast;
        // Example: a 400 by 120 scene is short, so d is 68; southwest centres at (68, 92) and
        // northeast at (332, 28).
        placements.append({diagonal, {east ? width - d : d, north ? kEdgeInset : height - kEdgeInset}, true});
    }
    return placements;
}

double SceneHud::westExitTop(double sceneHeight)
{
    // Example: in a scene 300 high, the 44-point button's top is 150 - 22 = 128.
    return sceneHeight / 2 - kExitSide / 2;
}

double SceneHud::titleMaxWidth(double sceneWidth)
{
    // A 400-wide scene allows 200 - 54 = 146; below 196 wide the 44 minimum applies.
    return std::max(kTitleMinWidth, sceneWidth * 0.5 - kTitleClearance);
}

double SceneHud::titleTopInset(const QList<Direction>& exits)
{
    // The inset is 12, or 56 when a northwest button stands in that corner.
    return kTitleInset + (exits.contains(Direction::northwest) ? kTitleNorthwestInset : 0);
}
