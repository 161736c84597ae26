/*
 * Holds the mini-map's state without widgets and derives what the view draws from it. `rebuild`
 * replaces the whole layout through `MiniMapLayout`. Drag and pinch gestures set a live offset and
 * scale from a baseline that is committed only when each gesture ends. The selection is a copy of
 * a `PlacedRoom` that is looked up again by id in the current layout. Geometry centres cell (0, 0)
 * in the area and fits the layout's widest span into it, and the text helpers build translated
 * labels, identifiers and badge counts.
 */
#include "ui/maps/MiniMapModel.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace {

// Counts of ten or more show "9+".
constexpr qsizetype kBadgeLimit = 10;

// Keeps the zoom within [kMinZoom, kMaxZoom], so 5.0 becomes 4.0 and 0.1 becomes 0.4.
qreal clampZoom(qreal value)
{
    // A NaN zoom would poison every later product; keep the last sane bound instead.
    if (!(value == value))
        return MiniMapModel::kMinZoom;
    return std::min(MiniMapModel::kMaxZoom, std::max(MiniMapModel::kMinZoom, value));
}

// Translates in the "MiniMapView" context, the same one `walkHereText` in the painter uses.
QString tr(const char* text)
{
    return QCoreApplication::translate("MiniMapView", text);
}

} // namespace

void MiniMapModel::rebuild(const std::optional<Room>& current, const QSet<QString>& visited, const ZoneMap& zones)
{
    // The room key is nullopt without a current room. The selection is left as it was; `cardRoom`
    // resolves it against the new layout.
    m_layout = MiniMapLayout::build(roomKey(current), visited, MiniMapLayout::kViewDepth, MiniMapLayout::kViewRooms,
                                    MiniMapLayout::lookupIn(zones));
}

void MiniMapModel::enterRoom(const std::optional<Room>& current, const QSet<QString>& visited, const ZoneMap& zones)
{
    rebuild(current, visited, zones);
    m_selected.reset();
    // Passing false keeps the player's zoom across moves.
    resetView(false);
}

void MiniMapModel::dragChanged(const QPointF& translation)
{
    m_selected.reset();
    // The translation counts from the start of the drag, so it is added to the offset left by the
    // previous drag and not summed frame by frame: a last offset of (10, 0) and a translation of
    // (5, 5) give (15, 5).
    m_offset = m_lastOffset + translation;
}

void MiniMapModel::dragEnded()
{
    // Commits the baseline; without it the next drag would start from the old offset and the map
    // would jump back.
    m_lastOffset = m_offset;
}

void MiniMapModel::pinchChanged(qreal magnification)
{
    // The magnification is relative to the pinch's start: a last scale of 2.0 times 1.5 gives 3.0,
    // and times 3 gives 6.0, clamped to 4.0.
    m_scale = clampZoom(m_lastScale * magnification);
}

void MiniMapModel::pinchEnded()
{
    m_lastScale = m_scale;
}

void MiniMapModel::setZoom(qreal value)
{
    m_scale = clampZoom(value);
    // Moving the baseline too makes a later pinch start from this zoom.
    m_lastScale = m_scale;
}

void MiniMapModel::recenter()
{
    m_selected.reset();
    resetView(true);
}

void MiniMapModel::resetView(bool resetZoom)
{
    m_offset = {};
    m_lastOffset = {};
    if (resetZoom) {
        m_scale = 1.0;
        m_lastScale = 1.0;
    }
}

// Yields the room as the current layout holds it, or nothing once it has left the layout; the
// stored selection itself is kept.
std::optional<MiniMapModel::PlacedRoom> MiniMapModel::cardRoom() const
{
    if (!m_selected)
        return std::nullopt;
    const QString id = m_selected->id();
    for (const PlacedRoom& room : m_layout.rooms) {
        if (room.id() == id)
            return room;
    }
    return std::nullopt;
}

void MiniMapModel::toggleSelection(const PlacedRoom& room)
{
    // Tapping the room whose card is open closes the card; tapping any other room opens its card
    // in place of the old one.
    if (m_selected && m_selected->id() == room.id())
        m_selected.reset();
    else
        m_selected = room;
}

std::optional<QString> MiniMapModel::walkHere()
{
    const std::optional<PlacedRoom> room = cardRoom();
    // The card closes even when there is nothing to walk to, including for the current room.
    m_selected.reset();
    if (!room || room->isCurrent)
        return std::nullopt;
    return room->key.roomId + QLatin1Char('@') + room->key.zoneId;
}

qreal MiniMapModel::autoFitScale(const QSizeF& area) const
{
    if (isEmpty() || area.width() <= 0 || area.height() <= 0)
        return 1.0;
    // The map is centred on cell 0, not on the layout's middle, so each axis needs room for the
    // farther extreme on both sides: minCell.x -3 and maxCell.x 1 give a span of 3.
    const auto span = [](qint64 low, qint64 high) { return qreal(std::max(std::abs(low), std::abs(high))); };
    const qreal spanX = span(m_layout.minCell.x, m_layout.maxCell.x);
    const qreal spanY = span(m_layout.minCell.y, m_layout.maxCell.y);
    // A span of 3 needs 34 + 24 + 300 = 358 units, so an area 358 wide fits at 1.0 and one 716
    // wide would give 2.0, capped below at 1.6.
    const qreal fitX = area.width() / (kTile + kFitMargin + 2 * kPitch * spanX);
    const qreal fitY = area.height() / (kTile + kFitMargin + 2 * kPitch * spanY);
    return std::min(kMaxAutoFit, std::min(fitX, fitY));
}

QPointF MiniMapModel::cellCentre(const Cell& cell, const QSizeF& area)
{
    // Cell (1, -2) in a 400 × 300 area lands at (250, 50).
    return {qreal(cell.x) * kPitch + area.width() / 2, qreal(cell.y) * kPitch + area.height() / 2};
}

QPointF MiniMapModel::cardAnchor(const Cell& cell, const QSizeF& area)
{
    return cellCentre(cell, area) - QPointF(0, kTile);
}

QTransform MiniMapModel::mapTransform(const QSizeF& area, const QPointF& offset, qreal zoom) const
{
    // Points map as (p − centre) × factor + centre + offset: the scaling is about the area's
    // centre, and the offset is in widget pixels and is not scaled.
    const qreal factor = autoFitScale(area) * zoom;
    const QPointF centre(area.width() / 2, area.height() / 2);
    QTransform transform;
    transform.translate(offset.x() + centre.x(), offset.y() + centre.y());
    transform.scale(factor, factor);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

std::optional<MiniMapLayout::RoomKey> MiniMapModel::roomKey(const std::optional<Room>& room)
{
    if (!room)
        return std::nullopt;
    return MiniMapLayout::RoomKey {room->zoneId, room->id};
}

QString MiniMapModel::roomKeyText(const std::optional<Room>& room)
{
    // Joined with ':', unlike the "room@zone" goal key that `walkHere` returns.
    return room ? room->zoneId + QLatin1Char(':') + room->id : QString();
}

QString MiniMapModel::zoneName(const std::optional<Room>& current, const ZoneMap& zones)
{
    if (!current)
        return {};
    const auto zone = zones.constFind(current->zoneId);
    if (zone != zones.constEnd())
        return zone->displayName();
    // A zone without a title names itself by its id, capitalised.
    Zone unloaded;
    unloaded.id = current->zoneId;
    // A default `Zone` that holds only the id supplies the fallback name.
    return unloaded.displayName();
}

QString MiniMapModel::cellIdentifier(const PlacedRoom& room)
{
    // The current room's identifier stays the same after the player moves, whatever its room id.
    if (room.isCurrent)
        return QStringLiteral("minimap_current_room");
    return QStringLiteral("minimap_room_") + room.id();
}

QString MiniMapModel::cellLabel(const PlacedRoom& room)
{
    // A room without a title is read out by its id, as its card shows it.
    const QString title = cardTitle(room);
    // The "You are here: " prefix is added only for the current room.
    return room.isCurrent ? tr("You are here: ") + title : title;
}

QString MiniMapModel::walkHereLabel(const PlacedRoom& room)
{
    return tr("Walk here: %1").arg(cardTitle(room));
}

QString MiniMapModel::cardAnnouncement(const std::optional<PlacedRoom>& card)
{
    if (!card)
        return tr("Card closed.");
    if (card->isCurrent)
        return tr("Card open: %1, where you are.").arg(cardTitle(*card));
    return tr("Card open: %1. Walk here is next.").arg(cardTitle(*card));
}

QString MiniMapModel::cardTitle(const PlacedRoom& room)
{
    // Falls back to key.roomId when the title is empty.
    return room.title.isEmpty() ? room.key.roomId : room.title;
}

QString MiniMapModel::badgeText(qsizetype otherPlayers)
{
    if (otherPlayers <= 0)
        return {};
    // Zero or fewer gives empty text, 1 to 9 give the digit, and 10 or more give "9+".
    return otherPlayers < kBadgeLimit ? QString::number(otherPlayers) : QStringLiteral("9+");
}

QString MiniMapModel::badgeLabel(qsizetype otherPlayers)
{
    if (otherPlayers <= 0)
        return {};
    // Unlike the badge text, the spoken count is not capped.
    return otherPlayers == 1 ? tr("1 other player here") : tr("%1 other players here").arg(otherPlayers);
}
