#include "app/ShellViews.h"

#include "app/InterimRoomView.h"
#include "app/PanePlaceholder.h"
#include "ui/character/CharacterView.h"
#include "ui/help/HelpLinkButton.h"
#include "ui/help/HelpSheet.h"
#include "ui/maps/MiniMapView.h"
#include "ui/signin/AuthContainerView.h"
#include "ui/signin/LoadingScreen.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ShellViews", text);
}

// A sheet whose content has not landed yet: its title, kept up to date.
template <typename Session>
SheetView<Session> placeholderSheet(const QString& identifier, const Session& session,
                                    QString (*titleOf)(const Session&))
{
    auto* pane = new PanePlaceholder(titleOf(session), identifier);
    const QPointer<PanePlaceholder> guard(pane);
    return {pane, [guard, titleOf](const Session& changed) {
                if (guard)
                    guard->setTitle(titleOf(changed));
            }};
}

QString readingTitle(const ReadingSession& session)
{
    return session.title;
}

QString examineTitle(const ExamineSession& session)
{
    return session.title;
}

QString playerInfoTitle(const FingerSession& session)
{
    return session.name;
}

QString containerTitle(const ContainerSession& session)
{
    return session.frame.container.title;
}

QString craftingTitle(const CraftState& state)
{
    return state.station.isEmpty() ? tr("Crafting") : state.station;
}

QString whisperTitle(const WhisperRequest& target)
{
    return target.name;
}

} // namespace

ShellViews ShellViews::standard()
{
    ShellViews views;
    views.loadingScreen = [](const QString& message) { return new LoadingScreen(message); };
    views.signInFlow = [](AuthenticationCoordinator& coordinator, ConnectionState& connectionState) {
        return new AuthContainerView(coordinator, connectionState);
    };
    views.storeFixture = [](WorldState&) {
        return new PanePlaceholder(tr("Store fixture"), QStringLiteral("store_fixture_placeholder"));
    };
    views.roomView = [](const GameContext& game) { return new InterimRoomView(game); };
    views.characterPane = [](const GameContext& game) { return new CharacterView(&game.world, &game.commandProcessor); };
    views.socialPane = [](const GameContext&) {
        return new PanePlaceholder(tr("Social"), QStringLiteral("social_pane_placeholder"));
    };
    views.miniMap = [](const GameContext& game) {
        auto* map = new MiniMapView(&game.world, &game.autowalk);
        QObject::connect(map, &MiniMapView::helpRequested, map, [map, game](const QString& article) {
            HelpLinkButton::openHelp(map, article, [game](const QString& command) { game.send(command); });
        });
        return map;
    };
    views.settingsSheet = [](const GameContext&) {
        return new PanePlaceholder(tr("Settings"), QStringLiteral("settings_placeholder"));
    };
    views.readingSheet = [](const ReadingSession& session, const GameContext&) {
        return placeholderSheet(QStringLiteral("reading_placeholder"), session, &readingTitle);
    };
    views.examineSheet = [](const ExamineSession& session, const GameContext&) {
        return placeholderSheet(QStringLiteral("examine_placeholder"), session, &examineTitle);
    };
    views.playerInfoSheet = [](const FingerSession& session, const GameContext&) {
        return placeholderSheet(QStringLiteral("player_info_placeholder"), session, &playerInfoTitle);
    };
    views.containerSheet = [](const ContainerSession& session, const GameContext&) {
        return placeholderSheet(QStringLiteral("container_placeholder"), session, &containerTitle);
    };
    views.craftingSheet = [](const CraftState& state, const GameContext&) {
        return placeholderSheet(QStringLiteral("crafting_placeholder"), state, &craftingTitle);
    };
    views.whisperComposer = [](const WhisperRequest& target, const GameContext&) {
        return placeholderSheet(QStringLiteral("whisper_placeholder"), target, &whisperTitle);
    };
    return views;
}
