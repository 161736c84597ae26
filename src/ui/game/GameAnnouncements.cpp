#include "ui/game/GameAnnouncements.h"

#include "ui/game/OutputLogCanvas.h"
#include "ui/kit/Announcer.h"
#include "world/ServerText.h"
#include "world/WorldState.h"

#include <QAccessible>
#include <QEvent>

namespace {

const QString kRoomKey = QStringLiteral("room");
const QString kDescriptionKey = QStringLiteral("description");

std::optional<QString> roomIdOf(const std::optional<Room>& room)
{
    if (!room)
        return std::nullopt;
    return room->zoneId + QLatin1Char(':') + room->id;
}

// What a line says aloud: an echo is the player's command as typed, the rest is mark-up.
QString spokenText(const OutputEntry& entry)
{
    if (entry.type.kind == OutputType::Kind::echo)
        return entry.html;
    return plainDisplayText(entry.html);
}

} // namespace

GameAnnouncements::GameAnnouncements(WorldState& world, Announcer& announcer, QObject* parent)
    : QObject(parent)
    , m_world(world)
    , m_announcer(&announcer)
    , m_title(world.currentRoomTitle.get())
    , m_roomId(roomIdOf(world.currentLocalRoom.get()))
    , m_description(world.currentRoomDescription.get())
{
    if (!world.outputLog->isEmpty())
        m_lastSeenId = world.outputLog->constLast().id;
    // The model sets a room's title, then its exits and place, then its description and
    // log lines, in one batch: the room is said before the lines that came with it.
    world.currentRoomTitle.observeStored(this, [this](const QString& title) { followTitle(title); });
    world.currentExits.observeStored(this, [this](const QList<Direction>&) {
        if (m_announcer && m_announcer->isPending(kRoomKey))
            announceRoom();
    });
    world.currentLocalRoom.observeStored(this,
                                         [this](const std::optional<Room>& room) { followRoomId(roomIdOf(room)); });
    world.currentRoomDescription.observeStored(this, [this](const QString& html) { followDescription(html); });
    world.outputLog.observeStored(this, [this](const QList<OutputEntry>& log) { followLog(log); });
    // The announcer is shown and hidden with the game screen it sits in.
    announcer.installEventFilter(this);
}

bool GameAnnouncements::eventFilter(QObject* watched, QEvent* event)
{
    // A window restored from the task bar shows its widgets again too, but nothing changed.
    if (watched == m_announcer && event->type() == QEvent::Show && !event->spontaneous())
        announceRoom();
    return QObject::eventFilter(watched, event);
}

QString GameAnnouncements::roomHeader(const QString& title, const QList<Direction>& exits)
{
    QString name = title.simplified();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (exits.isEmpty())
        return tr("%1. No exits.").arg(name);
    QStringList ways;
    for (const Direction way : exits)
        ways << way.fullName();
    return tr("%1. Exits: %2.").arg(name, ways.join(QStringLiteral(", ")));
}

void GameAnnouncements::setLog(OutputLogCanvas* rows)
{
    m_log = rows;
}

bool GameAnnouncements::listening() const
{
    // Without a listening tool there is no one to tell, and no text to strip.
    return m_announcer && QAccessible::isActive();
}

void GameAnnouncements::followTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_roomId.reset();
    announceRoom();
}

void GameAnnouncements::followRoomId(const std::optional<QString>& id)
{
    // Two rooms of one title are still two rooms; the same room again is no move, nor
    // is the map placing the room it did not know (the title said that move).
    if (!id || id == m_roomId)
        return;
    const bool moved = m_roomId.has_value();
    m_roomId = id;
    if (moved)
        announceRoom();
}

void GameAnnouncements::announceRoom()
{
    if (!listening() || m_title.isEmpty())
        return;
    m_announcer->announce(roomHeader(m_title, m_world.currentExits.get()), kRoomKey);
}

void GameAnnouncements::followDescription(const QString& html)
{
    if (html == m_description)
        return;
    m_description = html;
    if (!listening())
        return;
    // A room without a description takes back the one of the room before it.
    m_announcer->announce(html.isEmpty() ? QString() : plainDisplayText(html), kDescriptionKey);
}

void GameAnnouncements::followLog(const QList<OutputEntry>& log)
{
    if (log.isEmpty()) {
        m_lastSeenId.reset();
        return;
    }
    // Ids grow in log order; a log that starts again from lower ids is all new.
    qsizetype first = log.size();
    while (first > 0 && (!m_lastSeenId || log.at(first - 1).id > *m_lastSeenId))
        --first;
    if (first == log.size() && log.constLast().id < m_lastSeenId.value_or(0))
        first = 0;
    m_lastSeenId = log.constLast().id;
    if (!listening())
        return;
    // While the log has the keys it keeps its new lines from screen readers: they are
    // heard from here only.
    if (m_log)
        m_log->keepNewTextThrough(log.constLast().id);
    for (qsizetype i = first; i < log.size(); ++i) {
        const OutputEntry& entry = log.at(i);
        // A new room's description is already on its way with the room.
        if (entry.type.kind == OutputType::Kind::roomDescription && entry.html == m_description
            && m_announcer->isPending(kDescriptionKey))
            continue;
        // The answer to what the client asked by itself shows in the log only.
        if (!entry.news)
            continue;
        m_announcer->announce(spokenText(entry));
    }
}
