#pragma once

#include "connection/ContainerRecords.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// The rules of the tile-map sandbox, without widgets: the lines it sends ("tmove start",
// a move per tick while the joystick is deflected, "tmove stop"), the locally predicted
// position of the player and how server frames correct it, the joystick's knob and
// steps, the grid bounds and the board's geometry, and the position label. The view
// feeds it the world model's tile map, its clock's ticks and the joystick's drags.
// A push from the centre owes one move even when let go before the next tick: a tap of
// an arrow key is shorter than a tick, and the player meant a step.
class TilemapSandbox final {
public:
    using Send = std::function<void(const QString& line)>;

    // The grid while no frame has arrived.
    static constexpr qint64 kDefaultBound = 20;
    static constexpr double kStartPosition = 10.0;
    // A grid larger than this on a side could not be drawn anyway; the bounds stop here
    // so that positions stay exact in a double.
    static constexpr qint64 kMaxBound = qint64(1) << 20;
    static constexpr qreal kKnobLimit = 40.0;
    // A deflection must pass this (strictly) on an axis to step along it.
    static constexpr qreal kDeadZone = 15.0;
    // The prediction follows the server only when they are further apart than this.
    static constexpr double kSnapDistance = 2.0;
    // Pushes let go before their tick that still move, at one a tick; a player tapping
    // faster than the ticks loses the rest rather than walking on after letting go.
    static constexpr qsizetype kMaxOwedMoves = 3;

    struct Bounds {
        qint64 cols = kDefaultBound;
        qint64 rows = kDefaultBound;
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };

    // Where the board lies in an area: tiles of one size, centred.
    struct Board {
        qreal tile = 0;
        QRectF rect;
        // Centre of a (possibly fractional) tile position.
        QPointF centreOf(double x, double y) const;
    };

    // `sendOwn` takes the line the sandbox sends by itself as it comes on screen (the
    // start, whose answer the board shows), `send` every other; without `sendOwn`, all
    // go through `send`.
    explicit TilemapSandbox(Send send, Send sendOwn = {});

    // The view came on screen: asks the server to start, and takes the position of a
    // tile map already known.
    void enter(const std::optional<TilemapState>& map);
    // The view left the screen: asks the server to stop and forgets the deflection.
    // The caller clears the stored tile map so that the next opening waits for a frame.
    void leave();
    // One firing of the 0.15 s tick: the oldest owed push's move, else a move while
    // deflected, then the prediction steps.
    void tick(const std::optional<TilemapState>& map);
    // Whether the next tick sends a move.
    bool hasMoveDue() const { return m_dx != 0 || m_dy != 0 || !m_owed.isEmpty(); }
    // A new tile map from the server. The prediction stays on its board whatever the
    // frame says.
    void sync(const std::optional<TilemapState>& map);
    // The joystick: its drag's translation from where it started, and its release.
    void dragChanged(const QSizeF& translation);
    void dragEnded();

    double predX() const { return m_predX; }
    double predY() const { return m_predY; }
    bool isInitialized() const { return m_initialized; }
    qint64 dx() const { return m_dx; }
    qint64 dy() const { return m_dy; }
    QSizeF knob() const { return m_knob; }

    static Bounds bounds(const std::optional<TilemapState>& map);
    static QString moveCommand(qint64 dx, qint64 dy);
    static Board board(const QSizeF& area, const Bounds& bounds);
    static qreal playerMarkerSize(qreal tile);
    static qreal peerMarkerSize(qreal tile);
    // The players sprite table's key for a race: "half-orc" gives "half_orc".
    static QString spriteKey(const QString& race);
    // "(10,10)" with a tile map, "entering sandbox…" without.
    QString positionLabel(const std::optional<TilemapState>& map) const;

private:
    struct Step {
        qint64 dx = 0;
        qint64 dy = 0;
    };

    void send(const Step& step, const std::optional<TilemapState>& map);
    void keepOnBoard(const std::optional<TilemapState>& map);

    Send m_send;
    Send m_sendOwn;
    double m_predX = kStartPosition;
    double m_predY = kStartPosition;
    bool m_initialized = false;
    qint64 m_dx = 0;
    qint64 m_dy = 0;
    QSizeF m_knob {0, 0};
    // Pushes from the centre whose move has not gone yet, oldest first.
    QList<Step> m_owed;
};
