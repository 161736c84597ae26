#pragma once

#include "connection/RoomActions.h"
#include "world/SceneFigures.h"

#include <QList>
#include <QString>

// What the roster sheet lists: the room's players, characters and objects, each section
// only when it has rows, each row with what a tap examines.
class RoomRoster final {
public:
    struct Row {
        QString identifier;
        QString label;
        QString symbol;
        QString examine;
        friend bool operator==(const Row&, const Row&) = default;
    };
    struct Section {
        QString title;
        QList<Row> rows;
        friend bool operator==(const Section&, const Section&) = default;
    };

    RoomRoster() = delete;

    static QList<Section> sections(const QList<SceneNPC>& npcs, const QList<ScenePC>& players,
                                   const QList<RoomObject>& objects);
};
