#pragma once

#include "connection/Direction.h"
#include "world/OutputEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class Announcer;
class OutputLogCanvas;
class WorldState;

// Tells screen readers what the game says while the player types elsewhere: every burst
// of new scrollback lines, and after a move the room's name with its exits and its
// description once. The room's name and exits are said again whenever the game screen
// comes into view (the first room after signing in, the room after a reconnection),
// since the player who could not see the screen change learns where they stand. It
// reads the world model, not the log's widgets, and adds nothing to the log; it only
// has the log keep its new lines from screen readers while it has the keys.
class GameAnnouncements final : public QObject {
    Q_OBJECT
public:
    GameAnnouncements(WorldState& world, Announcer& announcer, QObject* parent = nullptr);

    // The log's rows: while they have the keys they keep their new text from screen
    // readers (see OutputLogCanvas::keepNewTextThrough), which hear it announced.
    void setLog(OutputLogCanvas* rows);

    // "Oskvale Village Square. Exits: north, east." as said after a move.
    static QString roomHeader(const QString& title, const QList<Direction>& exits);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followLog(const QList<OutputEntry>& log);
    void followTitle(const QString& title);
    void followRoomId(const std::optional<QString>& id);
    void followDescription(const QString& html);
    void announceRoom();
    bool listening() const;

    WorldState& m_world;
    QPointer<Announcer> m_announcer;
    QPointer<OutputLogCanvas> m_log;
    std::optional<qint64> m_lastSeenId;
    QString m_title;
    std::optional<QString> m_roomId;
    QString m_description;
};
