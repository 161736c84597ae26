/*
 * A QPointer guard checks the model before each handle call, so batches arriving after it is
 * destroyed do nothing.
 */
#include "world/WorldWiring.h"

#include "connection/MUDConnection.h"
#include "world/WorldState.h"

#include <QPointer>

void connectWorld(MUDConnection& connection, WorldState& world)
{
    connection.setOnServerEvent([model = QPointer<WorldState>(&world)](const QList<ServerEvent>& events) {
        if (model)
            model->handle(events);
    });
}
