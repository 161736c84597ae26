/*
 * Carries each outgoing line from the views to the connection and arms the world model for its
 * reply in the same call. send() trims and vets the line, stops a running walk for player input,
 * writes it to the transport, lets armReplies() run the CommandReplyArming hooks in a fixed order,
 * and only then arms a travel step. move() builds the plain or swim movement line and goes through
 * send(). The two callback factories wrap send() and move() behind a QPointer for the world model
 * and the autowalk controller.
 */
#include "world/CommandProcessor.h"

#include "connection/AuthTransport.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "world/CommandText.h"
#include "world/HelpIntentRouter.h"
#include "world/WorldState.h"

CommandProcessor::CommandProcessor(AuthTransport* connection, WorldState* worldState, AutowalkController* autowalk,
                                   QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_world(worldState)
    , m_autowalk(autowalk)
    , m_helpRouter(&HelpIntentRouter::shared())
    , m_arming(CommandReplyArming::forWorld(worldState))
{
}

// Each hook captures a QPointer to the model, not the raw pointer, so a hook called after the
// model is destroyed does nothing instead of using a dangling pointer.
CommandReplyArming CommandReplyArming::forWorld(WorldState* world)
{
    const QPointer<WorldState> w(world);
    CommandReplyArming arming;
    arming.invalidateInventoryIfNeeded = [w](const QString& command) {
        if (w)
            w->invalidateInventoryIfNeeded(command);
    };
    arming.invalidateScoreIfNeeded = [w](const QString& command) {
        if (w)
            w->invalidateScoreIfNeeded(command);
    };
    arming.armInfoEcho = [w](InfoSurface surface) {
        if (w)
            w->armInfoEcho(surface);
    };
    arming.beginReading = [w](const QString& target, bool continuesReading) {
        if (w)
            w->beginReading(target, continuesReading);
    };
    arming.beginExamine = [w](const QString& keyword) {
        if (w)
            w->beginExamine(keyword);
    };
    arming.beginFinger = [w](const QString& name) {
        if (w)
            w->beginFinger(name);
    };
    // Only the automatic origin reaches the model as true; player and autowalk lines both pass
    // false.
    arming.noteSent = [w](const QString& command, CommandOrigin origin) {
        if (!w)
            return;
        // A background refresh is the client's own; so is a line a view sends as its own.
        w->noteSentCommand(command, origin == CommandOrigin::automatic);
    };
    return arming;
}

void CommandProcessor::setHelpRouter(HelpIntentRouter* router)
{
    m_helpRouter = router;
}

// Runs the same trim and the same two checks as the start of send(), so a view can test a line
// without sending it.
bool CommandProcessor::accepts(const QString& command)
{
    const QString line = text::trimmed(command);
    return !line.isEmpty() && !CommandText::hasControlCharacter(line);
}

std::optional<Room> CommandProcessor::send(const QString& command, bool continuesReading, CommandOrigin origin)
{
    // Trimming first means "  north  " goes out as "north", and a line of blanks returns before
    // the walk or the connection is touched.
    const QString line = text::trimmed(command);
    if (line.isEmpty())
        return std::nullopt;
    // One command is one line: whatever built this text cannot smuggle a second one.
    if (CommandText::hasControlCharacter(line)) {
        qCWarning(lcCmd).noquote() << "[Cmd] refused a command holding a control character";
        return std::nullopt;
    }

    // Only the player origin cancels: autowalk steps come through send() as well, and cancelling
    // on them would stop the walk at its own step.
    if (origin == CommandOrigin::player && m_autowalk)
        m_autowalk->cancel(AutowalkController::AbortReason::of(AutowalkController::AbortReason::Kind::manualInput));
    // Without a connection nothing goes out, but the reply arming below still runs.
    if (m_connection)
        m_connection->send(line);
    armReplies(line, continuesReading, origin);

    // "swim north" yields the same direction as "north", so both arm travel and look up the same
    // destination; any other line returns here.
    const std::optional<Direction> direction = CommandText::moveDirection(line);
    if (!direction || !m_world)
        return std::nullopt;
    m_world->armTravel(*direction);
    // May still be empty when the model has no zone-file room behind that exit.
    return m_world->destinationRoom(*direction);
}

void CommandProcessor::armReplies(const QString& line, bool continuesReading, CommandOrigin origin)
{
    // Looked up again before every hook: a hook may not outlive the model it arms.
    const auto call = [this](const auto& hook, const auto&... arguments) {
        // An unset hook (an empty std::function) is skipped, so an arming set by a test may fill
        // in only the hooks it records.
        if (m_world && hook)
            hook(arguments...);
    };
    call(m_arming.noteSent, line, origin);
    call(m_arming.invalidateInventoryIfNeeded, line);
    call(m_arming.invalidateScoreIfNeeded, line);

    // Only the whole line counts, in any case: "Score" arms the score echo, "score brief" arms
    // nothing.
    const QString lower = text::lowercased(line);
    std::optional<InfoSurface> surface;
    if (lower == QLatin1String("score"))
        surface = InfoSurface::score;
    else if (lower == QLatin1String("quests"))
        surface = InfoSurface::quests;
    if (surface) {
        call(m_arming.armInfoEcho, *surface);
        // The quest log's automatic "quests" refresh arms the echo but posts no help intent, so it
        // opens no panel.
        if (origin == CommandOrigin::player && m_helpRouter)
            m_helpRouter->setPendingIntent(*surface == InfoSurface::score ? HelpUIIntent::score : HelpUIIntent::quests);
    }

    // Each parser needs its verb as the line's first word, so at most one of these three hooks
    // fires for a line.
    if (const std::optional<QString> target = CommandText::readKeyword(line))
        call(m_arming.beginReading, *target, continuesReading);
    if (const std::optional<QString> keyword = CommandText::examineKeyword(line))
        call(m_arming.beginExamine, *keyword);
    if (const std::optional<QString> name = CommandText::fingerName(line))
        call(m_arming.beginFinger, *name);
}

std::optional<Room> CommandProcessor::move(Direction direction, CommandOrigin origin)
{
    // Without a world model the plain direction name is sent.
    const bool swim = m_world && m_world->exitNeedsSwim(direction);
    const QString line = swim ? QStringLiteral("swim ") + direction.fullName() : direction.fullName();
    return send(line, false, origin);
}

QList<Direction> CommandProcessor::availableExits() const
{
    if (!m_world)
        return {};
    // A non-empty server list wins even when the zone file knows the room; the zone file is used
    // only when the server listed none.
    if (!m_world->currentExits->isEmpty())
        return m_world->currentExits;
    if (const std::optional<Room>& room = m_world->currentLocalRoom.get())
        return room->exits.keys(); // a map keyed by direction: already in direction order
    return {};
}

bool CommandProcessor::canMove(Direction direction) const
{
    // Uses the same fallback order, so an exit the server lists but the zone file lacks still
    // counts.
    return availableExits().contains(direction);
}

AutowalkController::MoveCallback CommandProcessor::autowalkMoveCallback()
{
    QPointer<CommandProcessor> self(this);
    return [self](Direction direction) {
        if (self)
            self->move(direction, CommandOrigin::autowalk);
    };
}

std::function<void(const QString& line)> CommandProcessor::playerSender()
{
    // The player origin means a line sent through this callback stops a running walk and may post
    // a help intent, just like typed input.
    QPointer<CommandProcessor> self(this);
    return [self](const QString& line) {
        if (self)
            self->send(line, false, CommandOrigin::player);
    };
}
