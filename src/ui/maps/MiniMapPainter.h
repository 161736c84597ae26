#pragma once

#include "ui/maps/MiniMapModel.h"

#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>

class MapSymbols;
class QPainter;

// Draws the map layer of the mini-map (lines, stair markers, room tiles with their
// stubs, markers, halo, pin and badge, and the room card) in map coordinates under the
// map's transform. It only reads what it is handed; the view owns every state.
class MiniMapPainter final {
public:
    struct Frame {
        QSizeF area;
        QTransform transform;
        // Scale of the current room's halo and pin, 1.0 to 1.25.
        qreal pulse = 1.0;
        qsizetype otherPlayers = 0;
        std::optional<MiniMapModel::PlacedRoom> card;
        qreal cardOpacity = 1.0;
        // The identifier of the cell with the keyboard focus, or "minimap_walk_here".
        QString focused;
    };

    // Where the parts of a room's card lie, in map coordinates.
    struct CardGeometry {
        QRectF card;
        QRectF title;
        std::optional<QRectF> walk;
    };

    static constexpr qreal kCellPadding = 16.0;
    static constexpr qreal kWalkHereIconPx = 13.0;
    // The least room between an open card and the edge of the map.
    static constexpr qreal kCardEdgeMargin = 4.0;

    // The map's layers, bottom to top. Lines and rooms stand still while the halo and
    // the pin pulse, so the view keeps pictures of those two and redraws only the rest.
    // The card lies over everything on the map, its zone chip and legend included.
    enum class Layer { lines, halo, rooms, pin, card };

    MiniMapPainter(QPainter& painter, const MiniMapModel& model, MapSymbols& symbols);

    // Every layer in order.
    void paint(const Frame& frame);
    // The pin layer holds the pin and the players' badge; the card layer the room card.
    void paintLayer(Layer layer, const Frame& frame);

    static CardGeometry cardGeometry(const MiniMapModel::PlacedRoom& room, const QSizeF& area);
    // Map coordinates to the widget for text on the map (the card, the badge): scaled
    // about the pivot, it follows the map and grows with it, but never shrinks below its
    // natural size, so it stays readable on a map fitted into a small rail.
    static QTransform readableTransform(const QPointF& pivot, const QTransform& map);
    // The card's: readable, one tile above its room, and moved back inside the map area
    // where that would leave part of it outside (a room near the edge of a small map).
    static QTransform cardTransform(const MiniMapModel::PlacedRoom& room, const QSizeF& area, const QTransform& map);
    // The square that takes taps on a room, in map coordinates.
    static QRectF cellSquare(const MiniMapModel::Cell& cell, const QSizeF& area);

private:
    void drawEdges(const Frame& frame);
    void drawRoom(const MiniMapModel::PlacedRoom& room, const Frame& frame);
    void drawHalo(const QPointF& centre, qreal pulse);
    void drawStubs(const MiniMapModel::PlacedRoom& room, const QPointF& centre);
    void drawTile(const MiniMapModel::PlacedRoom& room, const QPointF& centre);
    void drawMarkers(const MiniMapModel::PlacedRoom& room, const QPointF& centre);
    void drawPin(const QPointF& centre, qreal pulse);
    void drawBadge(const QPointF& centre, const Frame& frame);
    void drawCard(const Frame& frame);
    void drawFocusRing(const QRectF& rect, qreal radius);

    QPainter& m_painter;
    // The painter's transform before the map's.
    QTransform m_base;
    const MiniMapModel& m_model;
    MapSymbols& m_symbols;
};
