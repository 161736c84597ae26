#pragma once

#include "app/GameContext.h"
#include "app/ShellState.h"
#include "connection/BankRecords.h"
#include "world/Sessions.h"

#include <QString>

#include <functional>

class OverlayLayer;
class QObject;
class SheetHost;
class QWidget;

// A sheet's content and how it follows its session when the world model changes the
// session in place (same id); a session with another id gets a new sheet instead.
template <typename Session>
struct SheetView {
    QWidget* widget = nullptr;
    std::function<void(const Session&)> update;
    // The sheet's title row; empty when the content shows its own.
    QString title;
    // False when the content carries its own Done button.
    bool showsCloseButton = true;
    // False when the content carries its own height toggle (calling Sheet::toggleDetent).
    bool showsDetentButton = true;
};

// Every view the shell shows but does not build itself, as factories. standard() gives
// the application's choice; tests may swap any entry (PanePlaceholder is a titled
// stand-in for that). Each factory returns a new widget without a parent.
struct ShellViews {
    // Before the game.
    std::function<QWidget*(const QString& message)> loadingScreen;
    std::function<QWidget*(AuthenticationCoordinator& coordinator, ConnectionState& connectionState)> signInFlow;
    // The store fixture shown instead of everything under "--uitest-store": the shop of
    // the "bartender"; onTrade answers each purchase and sale.
    std::function<QWidget*(WorldState& world, std::function<void()> onTrade)> storeFixture;

    // The game layout's parts.
    std::function<QWidget*(const GameContext& game)> roomView;
    std::function<QWidget*(const GameContext& game)> characterPane;
    std::function<QWidget*(const GameContext& game)> socialPane;
    std::function<QWidget*(const GameContext& game)> miniMap;
    std::function<QWidget*(const GameContext& game)> settingsSheet;

    // The social toasts over the game (private messages, friends coming online, social
    // moments), placed on the layout's overlay layer; onWhisper opens the private-message
    // composer for a peer.
    std::function<void(const GameContext& game, OverlayLayer& overlays,
                       std::function<void(const QString& peer)> onWhisper)>
        socialToasts;

    // The reading, examination and container sheets, presented on the layout's sheet host
    // by one presenter that follows the world model's sessions (its parent: `owner`).
    std::function<void(const GameContext& game, SheetHost& host, QObject* owner)> objectSheets;
    // Other sheets opened by the world model's sessions and by a social toast.
    std::function<SheetView<FingerSession>(const FingerSession& session, const GameContext& game)> playerInfoSheet;
    std::function<SheetView<CraftState>(const CraftState& state, const GameContext& game)> craftingSheet;
    std::function<SheetView<WhisperTarget>(const WhisperTarget& target, const GameContext& game)> whisperComposer;

    static ShellViews standard();
};
