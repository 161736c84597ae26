#pragma once

#include "connection/Direction.h"
#include "data/Zone.h"
#include "ui/scene/SceneState.h"
#include "world/DayPhase.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// The heads-up rules of the scene, without drawing: the slide after travel, the room's
// title line and time badge, where the exit buttons stand and what they show, and the
// title block's frame.
class SceneHud final {
public:
    static constexpr double kExitSide = 44;
    static constexpr double kEdgeInset = 28;     // north, south, up and down from the edge
    static constexpr double kSideInset = 24;     // east and west from the edge
    static constexpr double kShortSceneHeight = 144;
    static constexpr double kTitleInset = 12;
    static constexpr double kTitleNorthwestInset = 44;
    static constexpr double kTitleShade = 112;

    struct ExitGlyph {
        QString symbol;
        double rotationDegrees = 0; // clockwise on screen
        QString label;
        friend bool operator==(const ExitGlyph&, const ExitGlyph&) = default;
    };

    struct ExitPlacement {
        Direction direction = Direction::north;
        QPointF centre;
        bool enabled = false;
        friend bool operator==(const ExitPlacement&, const ExitPlacement&) = default;
    };

    SceneHud() = delete;

    // The side the backdrop slides in from after travel; zero for up, down, enter, exit
    // and no travel.
    static SlideVector sceneSlideVector(std::optional<Direction> direction);
    // The title, with the terrain's name outside towns and buildings.
    static QString roomTitleText(const QString& title, const std::optional<Room>& room);
    static QString dayPhaseSymbol(DayPhase phase);

    static ExitGlyph exitGlyph(Direction direction);
    // "Go North", "Go Southwest".
    static QString exitAccessibleName(Direction direction);
    // The four compass points and up and down always; a diagonal only when it exists.
    static QList<ExitPlacement> exitPlacements(const QList<Direction>& exits, double width, double height);
    // The diagonals in declaration order.
    static const QList<Direction>& diagonals();

    // The top of the west button, which stands halfway down the scene's side.
    static double westExitTop(double sceneHeight);
    // The title block's widest text, and the extra top inset that keeps it clear of the
    // northwest button.
    static double titleMaxWidth(double sceneWidth);
    static double titleTopInset(const QList<Direction>& exits);
};
