#pragma once

#include "data/Zone.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <span>

// The rooms of every loaded zone as a directed graph for walking: edges in direction
// order, and the room classes a walk cares about (temples for a recall, water that
// needs swimming, underwater rooms and forced currents that a walk never enters).
// A plain value built in one call; the searches below read its fields.
struct RoomGraph {
    struct Edge {
        Direction direction = Direction::north;
        // The room key behind the exit.
        QString to;
        friend bool operator==(const Edge&, const Edge&) = default;
    };

    // Room key → kept exits, sorted by direction. It answers like a map; inside, rooms
    // are numbered so that a search does no text hashing per step.
    class Adjacency final {
    public:
        struct Step {
            qsizetype to;
            Direction direction;
        };

        Adjacency() = default;
        // A map of the caller's own; edge targets without an entry become dead ends.
        explicit Adjacency(const QHash<QString, QList<Edge>>& edges);

        bool isEmpty() const { return m_entryCount == 0; }
        qsizetype size() const { return m_entryCount; }
        bool contains(const QString& key) const;
        // The edges of a room; empty for an unknown key.
        QList<Edge> value(const QString& key) const;
        QStringList keys() const { return m_names.mid(0, m_entryCount); }
        friend bool operator==(const Adjacency& a, const Adjacency& b);

        // The numbered form: rooms with an entry, then edge targets without one.
        std::optional<qsizetype> indexOf(const QString& key) const;
        qsizetype nodeCount() const { return m_names.size(); }
        const QString& nameAt(qsizetype index) const { return m_names[index]; }
        std::span<const Step> stepsAt(qsizetype index) const;

    private:
        friend struct RoomGraph;
        struct Span {
            qsizetype begin = 0;
            qsizetype count = 0;
        };
        qsizetype addNode(const QString& key);

        QHash<QString, qsizetype> m_index;
        QStringList m_names;
        // Every room's steps live in one list; a room's span points into it.
        QList<Step> m_steps;
        QList<Span> m_spans;
        qsizetype m_entryCount = 0;
    };

    Adjacency adjacency;
    // Every room's title by key; also the set of known room keys.
    QHash<QString, QString> titles;
    QSet<QString> templeKeys;
    QSet<QString> waterKeys;
    QSet<QString> forcedCurrentKeys;
    QSet<QString> underwaterKeys;

    RoomGraph() = default;
    explicit RoomGraph(const QMap<QString, Zone>& zones);

    // "room id@zone id", exactly as the zone model holds them.
    static QString roomKey(const Room& room);
};

struct FoundRoute {
    QString goalKey;
    // Moves from the start to the goal; empty when the start is a goal.
    QList<Direction> path;
    friend bool operator==(const FoundRoute&, const FoundRoute&) = default;
};

// Breadth-first: the first goal discovered and the moves to it (shortest; ties go to
// queue order, then direction order). A goal in `avoid` is out of reach unless it is
// the start; the start itself is never avoided.
std::optional<FoundRoute> findRoute(const QString& start, const QSet<QString>& goals, const RoomGraph::Adjacency& adjacency,
                                    const QSet<QString>& avoid);

// The planner's answer: a route (and whether it makes the player swim), or why there
// is none.
struct RouteOutcome {
    enum class Kind { found, failed };

    Kind kind = Kind::failed;
    QList<Direction> path;
    QString goalKey;
    bool needsSwim = false;
    // When failed: true when no way exists at all (or a room is unknown), false when
    // the only ways cross a forced current or underwater room.
    bool noRoute = true;

    static RouteOutcome found(QList<Direction> path, QString goalKey, bool needsSwim);
    static RouteOutcome failed(bool noRoute);
    bool isFound() const { return kind == Kind::found; }
    friend bool operator==(const RouteOutcome&, const RouteOutcome&) = default;
};

// Tries a dry way, then a swimming way; never through a forced current or underwater.
RouteOutcome planRoute(const QString& start, const QString& goal, const RoomGraph::Adjacency& adjacency,
                       const QSet<QString>& water, const QSet<QString>& currents, const QSet<QString>& underwater);
