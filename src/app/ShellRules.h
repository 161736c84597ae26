#pragma once

#include "connection/AuthPhase.h"

#include <QString>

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

// The panes of the game layout's right rail, in display order.
enum class RailPane { character, social };

// "Character" and "Social": the segments' identifier labels.
QString railPaneRawValue(RailPane pane);
// "Character"; "Social", or "Social (N)" with N unread mails and private messages.
QString railTitle(RailPane pane, qint64 unreadMail, qint64 unreadTells);
