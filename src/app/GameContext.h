#pragma once

#include <QString>

#include <functional>

class AuthenticationCoordinator;
class AutowalkController;
struct CraftRecipe;
class CommandProcessor;
class ConnectionState;
class InterfaceSettings;
class MUDConnection;
class Scheduler;
class WorldState;

// What the game layout hands to everything it builds: the session's long-lived
// objects, the shared interface settings, the link handler of rendered server text,
// and the command sends the layout's sheets use. The objects outlive every view built
// over them while the layout exists.
struct GameContext {
    WorldState& world;
    CommandProcessor& commandProcessor;
    AutowalkController& autowalk;
    MUDConnection& connection;
    ConnectionState& connectionState;
    AuthenticationCoordinator& coordinator;
    InterfaceSettings& settings;
    // The shell's scheduler: what the game screen's timers and motion run on.
    Scheduler& scheduler;
    // Follows a link activated in rendered server text: a command link runs as the
    // player's command, http and https open in the browser, nothing else happens.
    std::function<void(const QString& link)> openLink;
    // Opens the private-message composer for a peer (a name or a "2.name" selector).
    std::function<void(const QString& peer)> openWhisper;

    // A line of the player's, as every view sends one.
    void send(const QString& command) const;
    // A chapter or page command from inside the open reading sheet, which keeps it.
    void continueReading(const QString& command) const;
    // The crafting panel's Craft button: what the crafting rules send for the recipe.
    void craft(const CraftRecipe& recipe) const;
};
