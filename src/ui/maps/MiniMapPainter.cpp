/*
 * Paints the mini-map with a QPainter from the model's layout and a Frame supplied by the view,
 * one layer at a time. Each `paintLayer` call saves the painter, records the incoming transform as
 * m_base, composes the frame's map transform on top, draws one layer and restores, so layers can
 * be painted apart in `Layer` order. The badge and the card swap the map transform for
 * `readableTransform` over m_base; they follow the zoom but never shrink below their natural size,
 * and the card is also pushed back inside the area. Halo bitmaps are cached in `QPixmapCache` by
 * size, and every symbol is drawn through `MapSymbols`.
 */
#include "ui/maps/MiniMapPainter.h"

#include "ui/kit/Theme.h"
#include "ui/maps/MapColors.h"
#include "ui/maps/MapSymbols.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using PlacedRoom = MiniMapModel::PlacedRoom;
using Edge = MiniMapLayout::Edge;

constexpr qreal kTile = MiniMapModel::kTile;
constexpr qreal kEdgeOpacity = 0.4 * 0.6;
constexpr qreal kEdgeWidth = 1.5;
constexpr qreal kDash = 3.0;
constexpr qreal kStairMarkerSide = 15.0;
constexpr qreal kStairSymbolPx = 9.0;
constexpr qreal kHaloRadius = 7.0;
constexpr qreal kHaloOpacity = 0.25;
constexpr qreal kStubWidth = 3.0;
// Stub length is 0.42 × 34 ≈ 14.3 units.
constexpr qreal kStubLengthFactor = 0.42;
constexpr qreal kTileRadius = 5.0;
constexpr qreal kVisitedOpacity = 0.9;
constexpr qreal kUnseenOpacity = 0.16;
constexpr qreal kCurrentBorder = 2.5;
constexpr qreal kUnseenDashOn = 3.0;
constexpr qreal kUnseenDashOff = 2.0;
constexpr qreal kMarkerPx = 9.0;
constexpr qreal kMarkerSpacing = 1.0;
constexpr qreal kMarkerInset = 2.0;
constexpr qreal kPinPx = 14.0;
// The pin sits 0.85 × 34 ≈ 28.9 units above the room's centre.
constexpr qreal kPinLift = 0.85;
constexpr qreal kPinShadowOpacity = 0.7;
constexpr qreal kPinShadowSpread = 1.0;
// The badge centre sits 0.6 × 34 = 20.4 units right of and above the room's centre.
constexpr qreal kBadgeShift = 0.6;
constexpr int kBadgeFontPx = 9;
constexpr qreal kBadgePadX = 4.0;
constexpr qreal kBadgePadY = 1.0;
constexpr qreal kCardSpacing = 4.0;
constexpr qreal kCardPadX = 8.0;
constexpr qreal kCardPadY = 4.0;
constexpr qreal kCardRadius = 6.0;
constexpr qreal kWalkPadX = 8.0;
constexpr qreal kWalkPadY = 3.0;
constexpr qreal kWalkIconGap = 5.0;
constexpr qreal kFocusWidth = 2.0;

QRectF centredSquare(const QPointF& centre, qreal side)
{
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

// A border drawn inside the shape: the outline inset by half the line width.
QRectF insetForBorder(const QRectF& rect, qreal width)
{
    // A 1-unit pen on a 34-unit tile strokes a 33-unit square, so the outer edge of the line meets
    // the tile's edge.
    return rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
}

QFont badgeFont()
{
    QFont font = Theme::labelFont();
    font.setPixelSize(kBadgeFontPx);
    font.setWeight(QFont::Bold);
    return font;
}

QString walkHereText()
{
    return QCoreApplication::translate("MiniMapView", "Walk here");
}

} // namespace

MiniMapPainter::MiniMapPainter(QPainter& painter, const MiniMapModel& model, MapSymbols& symbols)
    : m_painter(painter)
    , m_model(model)
    , m_symbols(symbols)
{
}

QRectF MiniMapPainter::cellSquare(const MiniMapModel::Cell& cell, const QSizeF& area)
{
    // 34 + 16 = 50 equals kPitch, so the tap squares of neighbouring cells touch without
    // overlapping.
    return centredSquare(MiniMapModel::cellCentre(cell, area), kTile + kCellPadding);
}

// Measures the title in the caption font. A room other than the current one also gets a walk
// button below the title. The card is this content plus padding, centred on the anchor, with the
// title and button each centred horizontally. All in map coordinates, before any readable
// transform.
MiniMapPainter::CardGeometry MiniMapPainter::cardGeometry(const PlacedRoom& room, const QSizeF& area)
{
    const QFontMetricsF titleMetrics(Theme::captionFont());
    const QSizeF titleSize(titleMetrics.horizontalAdvance(MiniMapModel::cardTitle(room)), titleMetrics.height());
    QSizeF content = titleSize;
    std::optional<QSizeF> walkSize;
    if (!room.isCurrent) {
        const QFontMetricsF walkMetrics(Theme::captionStrongFont());
        // The button is 8 + 8 + 13 + 5 = 34 units plus the text width across, and 6 units plus the
        // taller of the text and the 13-unit icon high.
        walkSize = QSizeF(kWalkPadX * 2 + kWalkHereIconPx + kWalkIconGap + walkMetrics.horizontalAdvance(walkHereText()),
                          kWalkPadY * 2 + std::max(walkMetrics.height(), kWalkHereIconPx));
        content = QSizeF(std::max(content.width(), walkSize->width()),
                         content.height() + kCardSpacing + walkSize->height());
    }
    const QSizeF cardSize(content.width() + kCardPadX * 2, content.height() + kCardPadY * 2);
    const QPointF anchor = MiniMapModel::cardAnchor(room.cell, area);
    CardGeometry geometry;
    geometry.card = QRectF(anchor - QPointF(cardSize.width() / 2, cardSize.height() / 2), cardSize);
    const qreal top = geometry.card.top() + kCardPadY;
    geometry.title = QRectF(anchor.x() - titleSize.width() / 2, top, titleSize.width(), titleSize.height());
    if (walkSize) {
        geometry.walk = QRectF(anchor.x() - walkSize->width() / 2, geometry.title.bottom() + kCardSpacing,
                               walkSize->width(), walkSize->height());
    }
    return geometry;
}

QTransform MiniMapPainter::readableTransform(const QPointF& pivot, const QTransform& map)
{
    // m11 is taken as the map's scale. At 0.5 the text keeps its natural size while its pivot
    // still follows the map; at 2.0 it doubles.
    const QPointF onScreen = map.map(pivot);
    const qreal factor = std::max(map.m11(), 1.0);
    QTransform transform;
    transform.translate(onScreen.x(), onScreen.y());
    transform.scale(factor, factor);
    transform.translate(-pivot.x(), -pivot.y());
    return transform;
}

QTransform MiniMapPainter::cardTransform(const PlacedRoom& room, const QSizeF& area, const QTransform& map)
{
    const QTransform readable = readableTransform(MiniMapModel::cellCentre(room.cell, area), map);
    // Measured in widget coordinates, after the readable scaling.
    const QRectF card = readable.mapRect(cardGeometry(room, area).card);
    // The shift that brings [low, high] inside [margin, extent - margin]; one too long
    // for the map keeps its start in view.
    const auto into = [](qreal low, qreal high, qreal extent) {
        // With an extent of 200 and a margin of 4: [-10, 50] shifts by 14, and [150, 210] by -14.
        // For [10, 300], too wide to fit, the shift is max(-104, -6) = -6, so its left edge rests
        // at 4.
        if (low < kCardEdgeMargin)
            return kCardEdgeMargin - low;
        if (high > extent - kCardEdgeMargin)
            return std::max(extent - kCardEdgeMargin - high, kCardEdgeMargin - low);
        return qreal(0);
    };
    // Applied after the readable transform, so the shift is in widget pixels.
    return readable
        * QTransform::fromTranslate(into(card.left(), card.right(), area.width()),
                                    into(card.top(), card.bottom(), area.height()));
}

void MiniMapPainter::paint(const Frame& frame)
{
    paintLayer(Layer::lines, frame);
    paintLayer(Layer::halo, frame);
    paintLayer(Layer::rooms, frame);
    paintLayer(Layer::pin, frame);
    paintLayer(Layer::card, frame);
}

void MiniMapPainter::paintLayer(Layer layer, const Frame& frame)
{
    // Each layer's pens, brushes, opacity and transform are undone before the next layer.
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Captured before the map's transform so the badge and card can build their own transform over
    // it in place of the map's.
    m_base = m_painter.transform();
    m_painter.setTransform(frame.transform, true);
    const QList<PlacedRoom>& rooms = m_model.layout().rooms;
    switch (layer) {
    case Layer::lines:
        drawEdges(frame);
        break;
    case Layer::halo:
        for (const PlacedRoom& room : rooms) {
            if (room.isCurrent)
                drawHalo(MiniMapModel::cellCentre(room.cell, frame.area), frame.pulse);
        }
        break;
    case Layer::rooms:
        for (const PlacedRoom& room : rooms)
            drawRoom(room, frame);
        break;
    case Layer::pin:
        for (const PlacedRoom& room : rooms) {
            if (!room.isCurrent)
                continue;
            const QPointF centre = MiniMapModel::cellCentre(room.cell, frame.area);
            drawPin(centre, frame.pulse);
            drawBadge(centre, frame);
        }
        break;
    case Layer::card:
        if (frame.card) {
            // The card transform yields widget coordinates; m_base then carries them the rest of
            // the way, as for the map.
            m_painter.setTransform(cardTransform(*frame.card, frame.area, frame.transform) * m_base);
            drawCard(frame);
        }
        break;
    }
    m_painter.restore();
}

void MiniMapPainter::drawEdges(const Frame& frame)
{
    QPen solid(withOpacity(Qt::white, kEdgeOpacity), kEdgeWidth, Qt::SolidLine, Qt::RoundCap);
    QPen dashed = solid;
    // Qt measures dash patterns in pen widths: 3 / 1.5 = 2 widths, a 3-unit dash and a 3-unit gap.
    dashed.setDashPattern({kDash / kEdgeWidth, kDash / kEdgeWidth});
    const QList<Edge>& edges = m_model.layout().edges;
    for (const Edge& edge : edges) {
        // Vertical edges are dashed; every other edge kind is solid.
        m_painter.setPen(edge.kind == Edge::Kind::vertical ? dashed : solid);
        m_painter.drawLine(MiniMapModel::cellCentre(edge.from, frame.area), MiniMapModel::cellCentre(edge.to, frame.area));
    }
    // Stair markers sit over every line, so they are drawn after all of them.
    for (const Edge& edge : edges) {
        if (edge.kind != Edge::Kind::vertical)
            continue;
        const QPointF middle =
            (MiniMapModel::cellCentre(edge.from, frame.area) + MiniMapModel::cellCentre(edge.to, frame.area)) / 2;
        // A 15-unit disc at the midpoint of the line, filled with the raised surface colour and
        // ringed with a hairline.
        const QRectF circle = centredSquare(middle, kStairMarkerSide);
        m_painter.setPen(QPen(Theme::hairline(), 1.0));
        m_painter.setBrush(Theme::surfaceRaised());
        m_painter.drawEllipse(insetForBorder(circle, 1.0));
        m_symbols.draw(m_painter, QStringLiteral("figure.stairs"), centredSquare(middle, kStairSymbolPx),
                       Theme::textSecondary());
    }
}

void MiniMapPainter::drawRoom(const PlacedRoom& room, const Frame& frame)
{
    const QPointF centre = MiniMapModel::cellCentre(room.cell, frame.area);
    drawStubs(room, centre);
    drawTile(room, centre);
    drawMarkers(room, centre);
    // Focus is matched by identifier string, so the ring appears only on the cell whose identifier
    // the view passes as focused.
    if (frame.focused == MiniMapModel::cellIdentifier(room))
        drawFocusRing(cellSquare(room.cell, frame.area), kHaloRadius);
}

void MiniMapPainter::drawHalo(const QPointF& centre, qreal pulse)
{
    // At a pulse of 1.25 the halo is 50 × 1.25 = 62.5 units across.
    const QRectF square = centredSquare(centre, (kTile + kCellPadding) * pulse);
    const QTransform transform = m_painter.transform();
    // The cached bitmap is drawn with the transform reset, which can only reproduce translation
    // and scaling. Rotated, sheared or projective transforms draw the halo directly instead.
    if (transform.type() > QTransform::TxScale) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(withOpacity(Theme::gold(), kHaloOpacity));
        m_painter.drawRoundedRect(square, kHaloRadius * pulse, kHaloRadius * pulse);
        return;
    }
    // The pulse redraws the halo many times a second: each size, in quarter pixels, is
    // drawn once and then copied.
    const QRectF shown = transform.mapRect(square);
    // Rounding to quarter pixels bounds the number of cached sizes: a side of 61.3 becomes 61.25.
    const qreal side = std::round(shown.width() * 4) / 4;
    const qreal radius = std::round(kHaloRadius * pulse * transform.m11() * 4) / 4;
    // The device pixel ratio is part of the key, so each ratio gets its own bitmap.
    const qreal ratio = m_painter.device()->devicePixelRatioF();
    const QString key = QStringLiteral("minimap_halo|%1|%2|%3|%4")
                            .arg(side)
                            .arg(radius)
                            .arg(ratio)
                            .arg(Theme::gold().rgba());
    QPixmap halo;
    if (!QPixmapCache::find(key, &halo)) {
        // One pixel of margin on each side keeps the antialiased edge inside the image: a side of
        // 62.5 at ratio 2 gives ceil(129) = 129 pixels.
        const int pixels = static_cast<int>(std::ceil((side + 2) * ratio));
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Theme::gold(), kHaloOpacity));
        painter.drawRoundedRect(QRectF(1, 1, side, side), radius, radius);
        painter.end();
        halo = QPixmap::fromImage(image);
        QPixmapCache::insert(key, halo);
    }
    m_painter.save();
    m_painter.resetTransform();
    // shown was mapped through the painter's full transform, so with the transform reset it gives
    // device coordinates. The extra 1 accounts for the bitmap's margin.
    m_painter.drawPixmap(shown.center() - QPointF(side / 2 + 1, side / 2 + 1), halo);
    m_painter.restore();
}

void MiniMapPainter::drawStubs(const PlacedRoom& room, const QPointF& centre)
{
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Theme::textSecondary());
    const qreal length = kStubLengthFactor * kTile;
    // Exits with no planar step are skipped. A diagonal step such as (1, 1) puts its stub at the
    // tile's corner, 17 units out on each axis.
    for (const Direction direction : room.openExits) {
        const std::optional<MiniMapModel::Cell> step = MiniMapLayout::planarStep(direction);
        if (!step)
            continue;
        const qreal dx = qreal(step->x);
        const qreal dy = qreal(step->y);
        m_painter.save();
        m_painter.translate(centre + QPointF(dx * kTile / 2, dy * kTile / 2));
        // The bar is drawn upright and turned towards the step: (0, -1) gives 0° and (1, 0) gives
        // 90°. Centred on the tile's edge and drawn before the tile, its inner half lies under the
        // tile.
        m_painter.rotate(std::atan2(dx, -dy) * 180.0 / std::numbers::pi);
        m_painter.drawRoundedRect(QRectF(-kStubWidth / 2, -length / 2, kStubWidth, length), kStubWidth / 2,
                                  kStubWidth / 2);
        m_painter.restore();
    }
}

void MiniMapPainter::drawTile(const PlacedRoom& room, const QPointF& centre)
{
    const QColor colour = mapTileColor(room.sector);
    const QRectF tile = centredSquare(centre, kTile);
    // Lines end under the tiles rather than showing through their translucent colours.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Theme::background());
    m_painter.drawRoundedRect(tile, kTileRadius, kTileRadius);
    if (room.isVisited) {
        // The current room gets a 2.5-unit gold border and a fully opaque fill; other visited
        // rooms get a 1-unit hairline and 0.9 opacity.
        const qreal border = room.isCurrent ? kCurrentBorder : 1.0;
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(withOpacity(colour, room.isCurrent ? 1.0 : kVisitedOpacity));
        m_painter.drawRoundedRect(tile, kTileRadius, kTileRadius);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(QPen(room.isCurrent ? Theme::gold() : Theme::hairline(), border));
        // The corner radius shrinks by half the border so the inset stroke follows the fill's
        // corners.
        m_painter.drawRoundedRect(insetForBorder(tile, border), kTileRadius - border / 2, kTileRadius - border / 2);
        return;
    }
    // A room not visited gets a faint fill and a dashed border in the tertiary text colour.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(withOpacity(colour, kUnseenOpacity));
    m_painter.drawRoundedRect(tile, kTileRadius, kTileRadius);
    QPen dashed(Theme::textTertiary(), 1.0);
    dashed.setDashPattern({kUnseenDashOn, kUnseenDashOff});
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(dashed);
    m_painter.drawRoundedRect(insetForBorder(tile, 1.0), kTileRadius - 0.5, kTileRadius - 0.5);
}

void MiniMapPainter::drawMarkers(const PlacedRoom& room, const QPointF& centre)
{
    QStringList symbols;
    if (room.hasUp)
        symbols << QStringLiteral("chevron.up");
    if (room.hasDown)
        symbols << QStringLiteral("chevron.down");
    if (room.hasPortal)
        symbols << QStringLiteral("door.left.hand.open");
    // Stacked upwards from the tile's bottom-right corner.
    const qreal right = centre.x() + kTile / 2 - kMarkerInset;
    qreal bottom = centre.y() + kTile / 2 - kMarkerInset;
    // Walked in reverse, so the last symbol sits in the corner. With all three, the portal is 2
    // units in, the down chevron 10 units above it and the up chevron 20 units above that.
    for (auto it = symbols.crbegin(); it != symbols.crend(); ++it) {
        m_symbols.draw(m_painter, *it, QRectF(right - kMarkerPx, bottom - kMarkerPx, kMarkerPx, kMarkerPx),
                       Theme::textSecondary());
        bottom -= kMarkerPx + kMarkerSpacing;
    }
}

void MiniMapPainter::drawPin(const QPointF& centre, qreal pulse)
{
    const QPointF at = centre - QPointF(0, kPinLift * kTile);
    const qreal side = kPinPx * pulse;
    const QColor shadow = withOpacity(Qt::black, kPinShadowOpacity);
    // A black shadow, 2 units larger, is drawn first so the gold pin stands out over any tile.
    m_symbols.draw(m_painter, QStringLiteral("mappin"), centredSquare(at, side + kPinShadowSpread * 2), shadow);
    m_symbols.draw(m_painter, QStringLiteral("mappin"), centredSquare(at, side), Theme::gold());
}

void MiniMapPainter::drawBadge(const QPointF& centre, const Frame& frame)
{
    const QString text = MiniMapModel::badgeText(frame.otherPlayers);
    // Nothing is drawn when no other player is present.
    if (text.isEmpty())
        return;
    const QFont font = badgeFont();
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + kBadgePadX * 2, metrics.height() + kBadgePadY * 2);
    const QPointF at = centre + QPointF(kBadgeShift * kTile, -kBadgeShift * kTile);
    const QRectF capsule(at - QPointF(size.width() / 2, size.height() / 2), size);
    m_painter.save();
    // Scaled about the badge's own centre, so the capsule keeps its natural size while following
    // the map.
    m_painter.setTransform(readableTransform(at, frame.transform) * m_base);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Theme::gold());
    m_painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    m_painter.setFont(font);
    m_painter.setPen(Qt::white);
    m_painter.drawText(capsule, Qt::AlignCenter, text);
    m_painter.restore();
}

void MiniMapPainter::drawCard(const Frame& frame)
{
    // The painter already holds `cardTransform`, which was built from this same map-coordinate
    // geometry.
    const CardGeometry geometry = cardGeometry(*frame.card, frame.area);
    m_painter.save();
    // The view's card opacity applies to the whole card, button included.
    m_painter.setOpacity(frame.cardOpacity);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Theme::surfaceRaised());
    m_painter.drawRoundedRect(geometry.card, kCardRadius, kCardRadius);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(QPen(Theme::hairline(), 1.0));
    m_painter.drawRoundedRect(insetForBorder(geometry.card, 1.0), kCardRadius - 0.5, kCardRadius - 0.5);

    m_painter.setFont(Theme::captionFont());
    m_painter.setPen(Theme::textPrimary());
    m_painter.drawText(geometry.title, Qt::AlignCenter | Qt::TextSingleLine, MiniMapModel::cardTitle(*frame.card));

    if (geometry.walk) {
        const QRectF walk = *geometry.walk;
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(Theme::goldWash());
        m_painter.drawRoundedRect(walk, walk.height() / 2, walk.height() / 2);
        const QRectF icon(walk.left() + kWalkPadX, walk.center().y() - kWalkHereIconPx / 2, kWalkHereIconPx,
                          kWalkHereIconPx);
        m_symbols.draw(m_painter, QStringLiteral("figure.walk"), icon, Theme::gold());
        m_painter.setFont(Theme::captionStrongFont());
        m_painter.setPen(Theme::gold());
        // The label runs from just past the icon to the button's right padding and is left-aligned
        // in that space.
        const QRectF label(icon.right() + kWalkIconGap, walk.top(), walk.right() - kWalkPadX - icon.right() - kWalkIconGap,
                           walk.height());
        m_painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, walkHereText());
        if (frame.focused == QLatin1String("minimap_walk_here"))
            drawFocusRing(walk.adjusted(-2, -2, 2, 2), walk.height() / 2 + 2);
    }
    m_painter.restore();
}

void MiniMapPainter::drawFocusRing(const QRectF& rect, qreal radius)
{
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(QPen(Theme::gold(), kFocusWidth));
    // Inset by the full pen width, so the stroke lies within rect.
    m_painter.drawRoundedRect(insetForBorder(rect, kFocusWidth), radius, radius);
}
