/*
 * Pure decisions for the root view: each function takes plain values and returns a choice, with no
 * widgets or shared state, so the calls can be made in any order.
 */
#include "app/ShellRules.h"

#include "core/Text.h"

#include <QCoreApplication>

#include <limits>

RootScreen chooseRootScreen(bool storeFixture, AuthPhase phase, bool hasConnection, bool hasCommandProcessor)
{
    // The rules are checked in order. Example: a connection with phase inGame but no command
    // processor yet still shows signIn.
    if (storeFixture)
        return RootScreen::storeFixture;
    if (phase == AuthPhase::inGame && hasConnection && hasCommandProcessor)
        return RootScreen::game;
    if (hasConnection)
        return RootScreen::signIn;
    return RootScreen::loading;
}

PhaseReaction phaseReaction(AuthPhase before, AuthPhase after, bool inGameFixture, bool hasCommandProcessor)
{
    // Entering takes precedence. Example: inGame to inGame with the fixture off and a processor
    // present gives enterGame; with the fixture on it gives none; inGame to any other phase stamps
    // the disconnect even under the fixture.
    if (after == AuthPhase::inGame && !inGameFixture && hasCommandProcessor)
        return PhaseReaction::enterGame;
    if (before == AuthPhase::inGame && after != AuthPhase::inGame)
        return PhaseReaction::stampDisconnect;
    return PhaseReaction::none;
}

std::optional<GamePlayer> gamePlayer(const QString& host, int port, const QString& character)
{
    if (character.isEmpty())
        return std::nullopt;
    // Lower-casing makes "Rook" and "rook" on the same host and port the same player for
    // gameEntry.
    return GamePlayer {host, port, text::lowercased(character)};
}

GameEntry gameEntry(const std::optional<GamePlayer>& last, const std::optional<GamePlayer>& entering)
{
    // Example: no last player gives {false, false}; an equal player gives {true, false}; a
    // different player, or an unknown one entering, gives {false, true}.
    const bool same = last && entering && *last == *entering;
    return {same, last.has_value() && !same};
}

QString railPaneRawValue(RailPane pane)
{
    return pane == RailPane::character ? QStringLiteral("Character") : QStringLiteral("Social");
}

QString railTitle(RailPane pane, qint64 unreadMail, qint64 unreadTells)
{
    if (pane == RailPane::character)
        return QCoreApplication::translate("RightRail", "Character");
    qint64 unread = 0;
    // On overflow the count saturates at the qint64 maximum instead of wrapping; a total below 1
    // shows plain "Social".
    if (!text::addChecked(unreadMail, unreadTells, unread))
        unread = std::numeric_limits<qint64>::max();
    if (unread < 1)
        return QCoreApplication::translate("RightRail", "Social");
    return QCoreApplication::translate("RightRail", "Social (%1)").arg(unread);
}
