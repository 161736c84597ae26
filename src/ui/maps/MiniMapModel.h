#pragma once

#include "data/Zone.h"
#include "ui/maps/MiniMapLayout.h"

#include <QMap>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>

// What the mini-map shows and how the player moves around in it, without widgets: the
// stored layout, the pan and zoom, the room whose card is open, the geometry that puts
// cells on screen, and the texts and identifiers of cells and badges. The view feeds it
// the world model's values and the player's gestures, and draws what it says.
class MiniMapModel final {
public:
    using PlacedRoom = MiniMapLayout::PlacedRoom;
    using Cell = MiniMapLayout::Cell;
    using ZoneMap = QMap<QString, Zone>;

    // Distance between the centres of neighbouring cells, and a tile's side.
    static constexpr qreal kPitch = 50.0;
    static constexpr qreal kTile = 34.0;
    static constexpr qreal kMaxAutoFit = 1.6;
    // Room kept beyond the farthest tiles when fitting.
    static constexpr qreal kFitMargin = 24.0;
    static constexpr qreal kMinZoom = 0.4;
    static constexpr qreal kMaxZoom = 4.0;
    static constexpr qreal kZoomStep = 1.35;

    const MiniMapLayout::Result& layout() const { return m_layout; }
    bool isEmpty() const { return m_layout.rooms.isEmpty(); }

    // Lays the map out again around the current room.
    void rebuild(const std::optional<Room>& current, const QSet<QString>& visited, const ZoneMap& zones);
    // The player moved: a fresh map, the card closed, the pan back to zero (zoom kept).
    void enterRoom(const std::optional<Room>& current, const QSet<QString>& visited, const ZoneMap& zones);

    // Pan and zoom.
    QPointF offset() const { return m_offset; }
    qreal scale() const { return m_scale; }
    void dragChanged(const QPointF& translation);
    void dragEnded();
    void pinchChanged(qreal magnification);
    void pinchEnded();
    void setZoom(qreal value);
    void zoomIn() { setZoom(m_scale * kZoomStep); }
    void zoomOut() { setZoom(m_scale / kZoomStep); }
    // Closes the card and resets pan and zoom.
    void recenter();
    void resetView(bool resetZoom);

    // The room card.
    const std::optional<PlacedRoom>& selected() const { return m_selected; }
    // The selected room while it is on the map, as the layout holds it now.
    std::optional<PlacedRoom> cardRoom() const;
    void toggleSelection(const PlacedRoom& room);
    void clearSelection() { m_selected.reset(); }
    // Closes the card and gives the goal key ("room@zone") of its room, when it has one
    // to walk to.
    std::optional<QString> walkHere();

    // Geometry. Map coordinates put cell (0, 0) at the centre of the area.
    qreal autoFitScale(const QSizeF& area) const;
    static QPointF cellCentre(const Cell& cell, const QSizeF& area);
    // Where the card of a room stands: one tile above it, in map coordinates.
    static QPointF cardAnchor(const Cell& cell, const QSizeF& area);
    // Map coordinates to the widget: scaled by fit × zoom about the centre, then panned.
    QTransform mapTransform(const QSizeF& area, const QPointF& offset, qreal zoom) const;
    QTransform mapTransform(const QSizeF& area) const { return mapTransform(area, m_offset, m_scale); }

    // Texts.
    static std::optional<MiniMapLayout::RoomKey> roomKey(const std::optional<Room>& room);
    // "zone:room" of the current room, empty without one.
    static QString roomKeyText(const std::optional<Room>& room);
    static QString zoneName(const std::optional<Room>& current, const ZoneMap& zones);
    static QString cellIdentifier(const PlacedRoom& room);
    static QString cellLabel(const PlacedRoom& room);
    static QString cardTitle(const PlacedRoom& room);
    // "Walk here: Market Street": the card's button names the room it walks to.
    static QString walkHereLabel(const PlacedRoom& room);
    // What a screen reader hears as the player opens or closes a room's card.
    static QString cardAnnouncement(const std::optional<PlacedRoom>& card);
    // Empty for no one; "9+" from ten.
    static QString badgeText(qsizetype otherPlayers);
    static QString badgeLabel(qsizetype otherPlayers);

private:
    MiniMapLayout::Result m_layout;
    QPointF m_offset;
    QPointF m_lastOffset;
    qreal m_scale = 1.0;
    qreal m_lastScale = 1.0;
    std::optional<PlacedRoom> m_selected;
};
