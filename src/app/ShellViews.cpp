/*
 * Builds the standard ShellViews, a table of factory lambdas the root view calls to make each
 * screen, pane and sheet. Most factories take a GameContext; callbacks capture it by value, so
 * they hold their own copy rather than a reference to the caller's. Sheet factories return
 * SheetView values whose widget, update callback, title and button flags SheetBinding merges with
 * its sheet options.
 */
#include "app/ShellViews.h"

#include "app/SettingsView.h"
#include "ui/character/CharacterView.h"
#include "ui/character/CraftingPanel.h"
#include "ui/character/StorePanel.h"
#include "ui/help/HelpLinkButton.h"
#include "ui/help/HelpSheet.h"
#include "ui/game/RoomView.h"
#include "ui/game/RoomViewWiring.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/maps/MiniMapView.h"
#include "ui/room/RoomScreenAssembly.h"
#include "ui/sheets/ObjectSheetPresenter.h"
#include "ui/signin/AuthContainerView.h"
#include "ui/signin/LoadingScreen.h"
#include "ui/social/FriendInfoSheet.h"
#include "ui/social/GroupChatComposer.h"
#include "ui/social/GroupPanel.h"
#include "ui/social/SocialHub.h"
#include "ui/social/SocialToastOverlays.h"
#include "ui/social/SocialToastTimer.h"
#include "ui/social/SocialToastView.h"
#include "ui/social/WhisperComposerView.h"
#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"

ShellViews ShellViews::standard()
{
    ShellViews views;
    views.loadingScreen = [](const QString& message) { return new LoadingScreen(message); };
    views.signInFlow = [](AuthenticationCoordinator& coordinator, ConnectionState& connectionState) {
        return new AuthContainerView(coordinator, connectionState);
    };
    // Both callbacks drop their arguments and only call onTrade.
    views.storeFixture = [](WorldState& world, std::function<void()> onTrade) {
        // Standing alone it has nothing to close: its dismissal is only reported.
        return new StorePanel(
            &world, QStringLiteral("bartender"), [onTrade](const ShopItem&, qint64) { onTrade(); },
            [onTrade](const ShopItem&) { onTrade(); });
    };
    views.roomView = [](const GameContext& game) {
        // wiring() may return null, in which case the party bar gets no group panel or group chat
        // factory.
        RoomView* view = RoomView::forSession(game.world, game.commandProcessor, game.autowalk, game.connection,
                                              game.connectionState, game.scheduler, game.openLink, &game.settings);
        // The party bar and help links open the group panel and the group chat on the room's sheets.
        if (RoomViewWiring* wiring = view->wiring()) {
            wiring->sheets()->setGroupPanel([](WorldState& world, CommandProcessor& commands) {
                return new GroupPanel(world, commands.playerSender());
            });
            wiring->sheets()->setGroupChat([](std::function<void(const QString& line)> onSend) {
                return new GroupChatComposer(std::move(onSend));
            });
        }
        RoomScreenServices services;
        services.openWhisper = game.openWhisper;
        // Only openWhisper is filled in the services; the assembled screen is returned in place of
        // the bare room view.
        return RoomScreenAssembly::assemble(view, std::move(services));
    };
    views.characterPane = [](const GameContext& game) { return new CharacterView(&game.world, &game.commandProcessor); };
    views.socialPane = [](const GameContext& game) {
        // The empty braces leave that argument at its default.
        return new SocialHub(game.world, [game](const QString& line) { game.send(line); }, {},
                             HelpIntentRouter::shared());
    };
    views.miniMap = [](const GameContext& game) {
        auto* map = new MiniMapView(&game.world, &game.autowalk);
        // Using the map as the context ends the connection with the map; commands from the help
        // sheet go out through game.send.
        QObject::connect(map, &MiniMapView::helpRequested, map, [map, game](const QString& article) {
            HelpLinkButton::openHelp(map, article, [game](const QString& command) { game.send(command); });
        });
        return map;
    };
    views.settingsSheet = [](const GameContext& game) {
        return new SettingsView(game.world, game.connectionState, game.coordinator, game.settings, game.scheduler);
    };
    views.objectSheets = [](const GameContext& game, SheetHost& host, QObject* owner) {
        ObjectSheetPresenter::Commands commands {[game](const QString& line) { game.send(line); },
                                                 [game](const QString& line) { game.continueReading(line); }};
        // The presenter is not stored: it has owner as its parent and lives until owner is
        // deleted.
        new ObjectSheetPresenter(game.world, host, std::move(commands), {}, owner);
    };
    views.playerInfoSheet = [](const FingerSession& session, const GameContext& game) {
        auto* sheet = new FriendInfoSheet(session, game.world, [game](const QString& line) { game.send(line); });
        // The update callback can outlive the sheet; the QPointer turns a late update into a
        // no-op.
        const QPointer<FriendInfoSheet> guard(sheet);
        SheetView<FingerSession> view {sheet, [guard](const FingerSession& changed) {
                                           if (guard)
                                               guard->setSession(changed);
                                       }};
        view.showsCloseButton = false; // the sheet's own Done closes it
        return view;
    };
    views.craftingSheet = [](const CraftState&, const GameContext& game) {
        // The panel redraws from the world model's crafting data itself.
        auto* panel = new CraftingPanel(&game.world, [game](const CraftRecipe& recipe) { game.craft(recipe); });
        // With an empty update, SheetBinding does nothing when a CraftState with the same identity
        // is stored.
        SheetView<CraftState> view {panel, {}, {}};
        // Its header holds Done and the height toggle.
        view.showsCloseButton = false;
        view.showsDetentButton = false;
        return view;
    };
    views.socialToasts = [](const GameContext& game, OverlayLayer& overlays,
                            std::function<void(const QString& peer)> onWhisper) {
        // The overlays object has the overlay layer as its parent, and its timers come from
        // TimerScheduler::instance().
        new SocialToastOverlays(overlays, game.world, TimerScheduler::instance(), std::move(onWhisper), &overlays);
    };
    views.whisperComposer = [](const WhisperTarget& target, const GameContext& game) {
        auto* composer = new WhisperComposerView(target, game.world, [game](const QString& line) { game.send(line); });
        // The peer's name becomes the sheet's title, replacing the options' title whenever it is
        // not empty.
        return SheetView<WhisperTarget> {composer, {}, composer->conversation().peerName()};
    };
    return views;
}
