#pragma once

#include "app/GameContext.h"
#include "app/ShellViews.h"
#include "core/Observable.h"
#include "ui/kit/Sheet.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class OverlayLayer;
class QSplitter;
class RightRail;
class RoundIconButton;
class SheetHost;
class ShellState;

// What the window shows in the game: a top bar with the Settings button, the room view
// on the left taking any spare width, and on the right the rail over the mini-map. Over
// it the layout binds the sheets of the world model's sessions, the private-message
// composer a social toast asks for and the settings sheet; it routes help and typed
// intents to the rail, switches to the social pane when mail is to be written, and
// follows links in rendered server text. It keeps no state of its own: the rail's pane
// and the open requests live in the root view's ShellState and outlast the layout.
class GameLayout final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumWidthPx = 820;
    static constexpr int kMinimumHeightPx = 540;
    static constexpr int kRoomMinimumWidthPx = 520;
    static constexpr int kRoomIdealWidthPx = 900;
    static constexpr int kRailMinimumWidthPx = 280;
    static constexpr int kRailIdealWidthPx = 320;
    static constexpr int kRailMaximumWidthPx = 440;
    static constexpr int kRailMinimumHeightPx = 220;
    static constexpr int kRailIdealHeightPx = 380;
    static constexpr int kMapMinimumHeightPx = 180;
    static constexpr int kTopBarHeightPx = 44;
    static constexpr int kTopBarSidePaddingPx = 16;
    static constexpr int kSettingsMinimumWidthPx = 440;

    using BrowserOpener = std::function<void(const QUrl& url)>;

    // The game's objects (`openLink` and `openWhisper` of the context are the layout's
    // own and ignored),
    // the root view's interface state and the view factories, all outliving the layout.
    GameLayout(const GameContext& game, ShellState& state, const ShellViews& views, QWidget* parent = nullptr);
    ~GameLayout() override;

    // Follows a link activated in rendered server text (LinkRouter): a "mud-cmd:" link
    // sends its command as the player's, an http or https link opens in the browser,
    // anything else is dropped and logged. Returns whether the link was taken.
    bool openCommandLink(const QString& link);
    // Where http and https links go; the desktop's browser unless a test replaces it.
    void setBrowserOpener(BrowserOpener opener) { m_openBrowser = std::move(opener); }

    const GameContext& game() const { return m_game; }
    QWidget* roomView() const { return m_roomView; }
    RightRail* rail() const { return m_rail; }
    QWidget* miniMap() const { return m_miniMap; }
    SheetHost* sheetHost() const { return m_sheets; }
    // Toasts, banners and celebrations sit here, above the layout.
    OverlayLayer* overlays() const { return m_overlays; }
    QSplitter* split() const { return m_split; }

    QSize sizeHint() const override;

    // Where Tab goes, region by region as the screen reads: the command field, the
    // chips, the scene's exits and figures, the rest of the lower panel, the rail, the
    // map, then the top bar. New regions (a focusable log, a new bar) go in here.
    QList<QWidget*> tabRegions() const;
    // Every Tab stop of the layout in that order (open sheets keep their own; toasts
    // that take the focus come last).
    QList<QWidget*> tabStops() const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    template <typename Session>
    using SheetFactory = std::function<SheetView<Session>(const Session& session, const GameContext& game)>;

    QWidget* buildTopBar();
    void bindSheets();
    // One published session (or request) to one sheet; its identity is its id unless
    // given.
    template <typename Session>
    void bindSheet(Published<std::optional<Session>>& value, const QString& identifier, SheetHeights heights,
                   const SheetFactory<Session>& factory, std::function<void()> onDismiss,
                   std::function<QVariant(const Session&)> identity = {});
    void bindRequests();

    GameContext m_game;
    ShellState& m_state;
    const ShellViews& m_views;
    BrowserOpener m_openBrowser;
    QSplitter* m_split = nullptr;
    QWidget* m_roomView = nullptr;
    RightRail* m_rail = nullptr;
    QWidget* m_miniMap = nullptr;
    QWidget* m_topBar = nullptr;
    RoundIconButton* m_settingsButton = nullptr;
    SheetHost* m_sheets = nullptr;
    QPointer<Sheet> m_settingsSheet;
    OverlayLayer* m_overlays = nullptr;
};
