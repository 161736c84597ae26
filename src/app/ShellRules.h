#pragma once

#include "connection/AuthPhase.h"

#include <QString>

#include <optional>

// The root view's decisions, kept apart from its widgets: which screen the window shows
// and what a change of the sign-in phase asks of the session.

// The screens of the root view, by the first rule that holds.
enum class RootScreen {
    storeFixture, // the store fixture replaces everything
    game,         // in the game, with a connection and a command processor
    signIn,       // the sign-in flow once the connection exists
    loading,      // before that: "Initializing…"
};

RootScreen chooseRootScreen(bool storeFixture, AuthPhase phase, bool hasConnection, bool hasCommandProcessor);

// What the root view does when the sign-in phase changes from `before` to `after`.
enum class PhaseReaction {
    none,
    // Bind the character's stores (when a name is known) and ask for the block list.
    enterGame,
    // Record the time the game was left.
    stampDisconnect,
};

// Entering the game reacts only outside the in-game fixture and once the command
// processor exists; leaving it always stamps the time.
PhaseReaction phaseReaction(AuthPhase before, AuthPhase after, bool inGameFixture, bool hasCommandProcessor);

// Whose game the window shows: the endpoint signed in to and the character, whose name
// the server takes in any case.
struct GamePlayer {
    QString host;
    int port = 0;
    QString character; // lower case
    bool operator==(const GamePlayer& other) const = default;
};

// The player entering the game at host:port as `character`; none while the name is unknown.
std::optional<GamePlayer> gamePlayer(const QString& host, int port, const QString& character);

// What entering the game does with what the last player left behind.
struct GameEntry {
    // The same player is back (an automatic sign-in after a reconnection, say): the game
    // screen they left is shown again as it was, typed line, focus, log and sheets.
    bool keepsScreen = false;
    // The world model still holds another character's data (or a character it cannot
    // tell apart): it is cleared before the new one is bound.
    bool resetsWorld = false;
};

// `last` is the player of the last game entered since the world model was last cleared.
GameEntry gameEntry(const std::optional<GamePlayer>& last, const std::optional<GamePlayer>& entering);

// The panes of the game layout's right rail, in display order.
enum class RailPane { character, social };

// "Character" and "Social": the segments' identifier labels.
QString railPaneRawValue(RailPane pane);
// "Character"; "Social", or "Social (N)" with N unread mails and private messages.
QString railTitle(RailPane pane, qint64 unreadMail, qint64 unreadTells);
