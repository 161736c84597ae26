/*
 * Implements the sandbox rules: the view calls enter, tick, sync, the drag handlers and leave, and
 * lines go out through the Send callbacks. A drag sets a unit step per axis and may queue an owed
 * step; each tick sends one move, owed steps first, and advances the predicted position by it.
 * Server frames replace the prediction only on an axis that has drifted past kSnapDistance, and
 * every change is clamped to the board the frame describes. The static helpers supply the board
 * geometry, marker sizes, sprite key and label text the view draws with.
 */
#include "ui/maps/TilemapSandbox.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Any double, as a whole number that fits in 64 bits.
qint64 wholeNumber(double value)
{
    // 9e15 lies below 2^53, so a clamped value is a whole-number-exact double and converts without
    // overflowing qint64; NaN and infinities give 0.
    constexpr double kLimit = 9.0e15;
    if (!std::isfinite(value))
        return 0;
    return static_cast<qint64>(std::clamp(value, -kLimit, kLimit));
}

qint64 step(qreal translation)
{
    // Strictly past the dead zone: 15 gives 0, 15.5 gives 1, -20 gives -1.
    if (translation > TilemapSandbox::kDeadZone)
        return 1;
    if (translation < -TilemapSandbox::kDeadZone)
        return -1;
    return 0;
}

qreal clampKnob(qreal translation)
{
    // NaN would pass through std::clamp unchanged, so any non-finite input becomes 0.
    if (!std::isfinite(translation))
        return 0;
    return std::clamp(translation, -TilemapSandbox::kKnobLimit, TilemapSandbox::kKnobLimit);
}

} // namespace

TilemapSandbox::TilemapSandbox(Send send, Send sendOwn)
    : m_send(std::move(send))
    , m_sendOwn(std::move(sendOwn))
{
}

void TilemapSandbox::enter(const std::optional<TilemapState>& map)
{
    // Uses sendOwn when it holds a target, else send; with neither, no start line goes out.
    if (const Send& start = m_sendOwn ? m_sendOwn : m_send)
        start(QStringLiteral("tmove start"));
    // Without a known tile map the prediction keeps its value until sync initialises it from the
    // first frame.
    if (map) {
        m_predX = double(map->you.x);
        m_predY = double(map->you.y);
        m_initialized = true;
        keepOnBoard(map);
    }
}

void TilemapSandbox::leave()
{
    if (m_send)
        m_send(QStringLiteral("tmove stop"));
    m_dx = 0;
    m_dy = 0;
    // Dropping owed steps keeps a push made before leaving from moving the player on the next
    // entry; with m_initialized false, the next frame sets the prediction outright.
    m_owed.clear();
    m_initialized = false;
}

void TilemapSandbox::tick(const std::optional<TilemapState>& map)
{
    // One move per tick: owed pushes drain one per tick first, and the held deflection resumes
    // once they are gone.
    if (!m_owed.isEmpty())
        send(m_owed.takeFirst(), map);
    else if (m_dx != 0 || m_dy != 0)
        send(Step {m_dx, m_dy}, map);
}

void TilemapSandbox::send(const Step& step, const std::optional<TilemapState>& map)
{
    // The move goes out even when the prediction is held at the edge.
    if (m_send)
        m_send(moveCommand(step.dx, step.dy));
    m_predX += double(step.dx);
    m_predY += double(step.dy);
    keepOnBoard(map);
}

void TilemapSandbox::keepOnBoard(const std::optional<TilemapState>& map)
{
    const Bounds limits = bounds(map);
    // Clamps to 0..cols inclusive: board() draws cols + 1 tiles across, so on 20 columns x may
    // reach 20, the last drawn tile.
    m_predX = std::min(std::max(m_predX, 0.0), double(limits.cols));
    m_predY = std::min(std::max(m_predY, 0.0), double(limits.rows));
}

void TilemapSandbox::sync(const std::optional<TilemapState>& map)
{
    if (!map)
        return;
    const double serverX = double(map->you.x);
    const double serverY = double(map->you.y);
    if (!m_initialized) {
        m_predX = serverX;
        m_predY = serverY;
        m_initialized = true;
    } else {
        // Each axis is checked alone: with the server at 10, a prediction of 12 stays (2 is not
        // over 2) and 13 snaps to 10.
        if (std::abs(m_predX - serverX) > kSnapDistance)
            m_predX = serverX;
        if (std::abs(m_predY - serverY) > kSnapDistance)
            m_predY = serverY;
    }
    // A frame may put the player off its own board, or shrink the board under the
    // prediction: the figure stays on the tiles drawn.
    keepOnBoard(map);
}

void TilemapSandbox::dragChanged(const QSizeF& translation)
{
    m_knob = QSizeF(clampKnob(translation.width()), clampKnob(translation.height()));
    // Read before the new steps are set, so only leaving the dead zone queues a step, not every
    // drag update.
    const bool fromCentre = m_dx == 0 && m_dy == 0;
    m_dx = step(translation.width());
    m_dy = step(translation.height());
    // A fourth quick push while three are owed is dropped.
    if (fromCentre && (m_dx != 0 || m_dy != 0) && m_owed.size() < kMaxOwedMoves)
        m_owed.append(Step {m_dx, m_dy});
}

void TilemapSandbox::dragEnded()
{
    // Owed steps are kept, so a push released before its tick still moves once.
    m_knob = QSizeF(0, 0);
    m_dx = 0;
    m_dy = 0;
}

TilemapSandbox::Bounds TilemapSandbox::bounds(const std::optional<TilemapState>& map)
{
    if (!map)
        return {};
    // With no frame this gives the 20 by 20 default; a frame's zero or negative size still gives
    // at least one tile.
    return {std::clamp<qint64>(map->w, 1, kMaxBound), std::clamp<qint64>(map->h, 1, kMaxBound)};
}

QString TilemapSandbox::moveCommand(qint64 dx, qint64 dy)
{
    return QStringLiteral("tmove %1 %2").arg(dx).arg(dy);
}

TilemapSandbox::Board TilemapSandbox::board(const QSizeF& area, const Bounds& bounds)
{
    // For a 400 by 300 area and 20 by 20 bounds, tile = min(400/21, 300/21) ≈ 14.29, giving a 300
    // px square board 50 px in from the left and right.
    const qreal across = qreal(bounds.cols + 1);
    const qreal down = qreal(bounds.rows + 1);
    Board board;
    // The max with 0 keeps an empty or negative area from giving a negative tile size.
    board.tile = std::max<qreal>(std::min(area.width() / across, area.height() / down), 0);
    const QSizeF size(across * board.tile, down * board.tile);
    board.rect = QRectF(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
    return board;
}

QPointF TilemapSandbox::Board::centreOf(double x, double y) const
{
    // The 0.5 puts position 0 at the middle of the first tile rather than its corner.
    return {(x + 0.5) * tile + rect.left(), (y + 0.5) * tile + rect.top()};
}

qreal TilemapSandbox::playerMarkerSize(qreal tile)
{
    // The marker grows with the tile but never drops below 36 px; at a 14.29 px tile it is about
    // 37.1 px.
    return std::max<qreal>(2.6 * tile, 36);
}

qreal TilemapSandbox::peerMarkerSize(qreal tile)
{
    return std::max<qreal>(2 * tile, 28);
}

QString TilemapSandbox::spriteKey(const QString& race)
{
    QString key = race;
    return key.replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString TilemapSandbox::positionLabel(const std::optional<TilemapState>& map) const
{
    if (!map)
        return QCoreApplication::translate("TilemapView", "entering sandbox…");
    // Shows the prediction, not the server's position, with the cast truncating toward zero.
    return QStringLiteral("(%1,%2)").arg(wholeNumber(m_predX)).arg(wholeNumber(m_predY));
}
