#pragma once

#include "connection/Direction.h"
#include "data/Zone.h"
#include "world/AutowalkController.h"
#include "world/Sessions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AuthTransport;
class HelpIntentRouter;
class WorldState;

// Who sent a command: it decides whether a running walk stops and a panel opens.
enum class CommandOrigin : quint8 {
    player = 0,    // typed input and every view's action
    autowalk = 1,  // the walk's own steps
    automatic = 2, // background refreshes ("block list", the quest log's "quests")
};

// The world model's operations that claim the reply to a command for a sheet or a
// panel, or drop a frame the command makes stale. The processor calls each one that is
// set, in pipeline order, and only while the world model exists.
struct CommandReplyArming {
    std::function<void(const QString& command)> invalidateInventoryIfNeeded;
    std::function<void(const QString& command)> invalidateScoreIfNeeded;
    std::function<void(InfoSurface surface)> armInfoEcho;
    std::function<void(const QString& target, bool continuesReading)> beginReading;
    std::function<void(const QString& keyword)> beginExamine;
    std::function<void(const QString& name)> beginFinger;
    // Every line sent, and whether the client sent it by itself.
    std::function<void(const QString& command, CommandOrigin origin)> noteSent;

    // The world model's own arming operations, each doing nothing once it is gone.
    static CommandReplyArming forWorld(WorldState* world);
};

// The one way views send game text. It trims the line, refuses one that would carry a
// second line, stops a walk when the player acts, sends the line, and in the same turn
// tells the world model what the line will be answered with (a sheet, a held-back echo,
// a stale frame, a travel step) so no answer can arrive unarmed. Holds its three
// collaborators weakly; each step whose collaborator is gone is skipped.
class CommandProcessor final : public QObject {
    Q_OBJECT
public:
    CommandProcessor(AuthTransport* connection, WorldState* worldState, AutowalkController* autowalk,
                     QObject* parent = nullptr);

    // The world model's own operations unless replaced (tests record them instead).
    void setReplyArming(CommandReplyArming arming) { m_arming = std::move(arming); }
    // The router that typed "score" and "quests" post to; HelpIntentRouter::shared()
    // unless replaced.
    void setHelpRouter(HelpIntentRouter* router);

    // Sends one line and arms what answers it. Returns the zone-file room behind the
    // exit when the line is a movement and the world model knows that room.
    // continuesReading is true only from inside the open reading sheet.
    std::optional<Room> send(const QString& command, bool continuesReading = false,
                             CommandOrigin origin = CommandOrigin::player);
    // Whether send() puts the line on the wire: not blank, and one line once trimmed.
    static bool accepts(const QString& command);
    // The movement command for an exit: "swim <dir>" where the exit needs swimming.
    std::optional<Room> move(Direction direction, CommandOrigin origin);

    // The room's exits as the server listed them, else the zone-file room's exits in
    // direction order, else none.
    QList<Direction> availableExits() const;
    bool canMove(Direction direction) const;

    // The world model's command callback (WorldState::setSendCommand): send() as the
    // player's, doing nothing once this processor is gone.
    std::function<void(const QString& line)> playerSender();

    // The autowalk controller's move callback: move() with the autowalk origin, doing
    // nothing once this processor is gone.
    AutowalkController::MoveCallback autowalkMoveCallback();

private:
    void armReplies(const QString& line, bool continuesReading, CommandOrigin origin);

    QPointer<AuthTransport> m_connection;
    QPointer<WorldState> m_world;
    QPointer<AutowalkController> m_autowalk;
    QPointer<HelpIntentRouter> m_helpRouter;
    CommandReplyArming m_arming;
};
