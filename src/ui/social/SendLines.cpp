#include "ui/social/SendLines.h"

#include "world/OwnRequests.h"
#include "world/WorldState.h"

void sendLines(const std::function<void(const QString& line)>& send, const QStringList& lines, WorldState* world)
{
    if (!send)
        return;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (world && i > 0 && OwnRequests::frameAskedFor(line))
            world->sendOwn(line, send);
        else
            send(line);
    }
}
