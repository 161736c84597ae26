/*
 * Builds the game screen: a fixed top bar over a horizontal split of the stretching room view and
 * a width-bounded column with the rail above the mini-map, with an overlay layer and a sheet host
 * stacked over all of it. The constructor then binds world-model sessions and ShellState requests
 * to sheets, and closing a sheet writes back to its source. Tab moves through an ordered list of
 * regions unless a sheet holds the focus, and links in server text go through a LinkRouter.
 */
#include "app/GameLayout.h"

#include "app/HairlineSplitter.h"
#include "app/RightRail.h"
#include "app/SheetBinding.h"
#include "app/ShellState.h"
#include "app/ShellViews.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/kit/RoundIconButton.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/TabRegions.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "ui/sheets/LinkRouter.h"
#include "ui/social/WhisperComposerView.h"
#include "world/HelpIntentRouter.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include <type_traits>
#include <utility>

namespace {

// The map's share of the rail column against the rail's kRailIdealHeightPx.
constexpr int kMapIdealHeightPx = 220;

SheetOptions sheetOptions(const QString& identifier, SheetHeights heights)
{
    SheetOptions options;
    options.identifier = identifier;
    options.heights = heights;
    return options;
}

} // namespace

GameLayout::GameLayout(const GameContext& game, ShellState& state, const ShellViews& views, QWidget* parent)
    : QWidget(parent)
    , m_game(game)
    , m_state(state)
    , m_views(views)
    , m_openBrowser([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("game_layout"));
    setMinimumSize(kMinimumWidthPx, kMinimumHeightPx);
    setPalette(ThemePalette::game());
    setAutoFillBackground(true);
    // Both context hooks are replaced before any view is built from m_game below, so the views and
    // toasts see the layout's handlers and never the caller's.
    m_game.openLink = [this](const QString& link) { openCommandLink(link); };
    // A whisper request only publishes a target into ShellState; the WhisperTarget binding in
    // bindSheets then opens the composer sheet for it.
    m_game.openWhisper = [this](const QString& peer) { m_state.toastWhisperTarget = WhisperTarget::forName(peer); };

    m_roomView = m_views.roomView(m_game);
    m_roomView->setMinimumWidth(kRoomMinimumWidthPx);
    m_rail = new RightRail(m_game, m_state, m_views);
    m_rail->setMinimumHeight(kRailMinimumHeightPx);
    m_miniMap = m_views.miniMap(m_game);
    m_miniMap->setMinimumHeight(kMapMinimumHeightPx);

    // A splitter sets its own size limits from its children, so the rail's width bounds
    // sit on a plain container around it.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("mac_rail_column"));
    column->setMinimumWidth(kRailMinimumWidthPx);
    column->setMaximumWidth(kRailMaximumWidthPx);
    auto* stack = new HairlineSplitter(Qt::Vertical, column);
    stack->setChildrenCollapsible(false);
    stack->addWidget(m_rail);
    stack->addWidget(m_miniMap);
    // The map takes less than the rail above it: the social and character panes hold
    // lists whose first rows must show at the window's default size.
    stack->setSizes({kRailIdealHeightPx, kMapIdealHeightPx});
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(stack);

    m_split = new HairlineSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("game_split"));
    m_split->setChildrenCollapsible(false);
    m_split->addWidget(m_roomView);
    m_split->addWidget(column);
    // Only the room view stretches, so a wider window gives all spare width to the room while the
    // rail column keeps its dragged width; the starting sizes are 900 and 320 px.
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    m_split->setSizes({kRoomIdealWidthPx, kRailIdealWidthPx});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_topBar = buildTopBar();
    layout->addWidget(m_topBar);
    layout->addWidget(m_split, 1);

    // Created after the layout's widgets, and the sheet host after it, so as later siblings they
    // stack above the game screen, with sheets above overlays.
    m_overlays = new OverlayLayer(this);
    if (m_views.socialToasts) {
        m_views.socialToasts(m_game, *m_overlays, m_game.openWhisper);
    }
    m_sheets = new SheetHost(this);
    bindSheets();
    bindRequests();
}

// The sheets go first: they must not reach a world model whose views are half gone.
GameLayout::~GameLayout()
{
    // std::exchange nulls m_sheets before the host is deleted, so focus handling that runs during
    // the rest of destruction sees no host and falls back to Qt's default.
    delete std::exchange(m_sheets, nullptr);
}

QSize GameLayout::sizeHint() const
{
    // With the constants this is 900 + 320 = 1220 by 540 + 4 × 44 = 716 pixels.
    return {kRoomIdealWidthPx + kRailIdealWidthPx, kMinimumHeightPx + kTopBarHeightPx * 4};
}

QList<QWidget*> GameLayout::tabRegions() const
{
    const auto part = [this](const char* identifier) {
        // Parts are looked up by object name inside the room view, so renaming one of those
        // children drops it from this ordering.
        return m_roomView->findChild<QWidget*>(QLatin1String(identifier));
    };
    // A control belongs to the first region holding it, so the parts of the lower panel
    // that Tab visits early come before the panel itself.
    return {part("game_command_compact"), part("room_slot_action_chips"), part("room_slot_player_chips"),
            part("room_slot_scene"),      part("lower_panel"),            m_roomView,
            m_rail,                       m_miniMap,                      m_topBar};
}

QList<QWidget*> GameLayout::tabStops() const
{
    return tabregions::stops(this, tabRegions(), {m_sheets});
}

bool GameLayout::focusNextPrevChild(bool next)
{
    // An open sheet walks its own controls.
    const QWidget* focus = QApplication::focusWidget();
    // With no host, or with the focus already inside a sheet, Qt's ordinary chain decides, so a
    // sheet's controls cycle among themselves.
    if (!m_sheets || (focus && m_sheets->isAncestorOf(focus)))
        return QWidget::focusNextPrevChild(next);
    // Keys left below an open sheet (the command field) go into it, not on to the chips.
    if (m_sheets->tabIntoTop(next))
        return true;
    return tabregions::moveFocus(tabStops(), focus, next) || QWidget::focusNextPrevChild(next);
}

QWidget* GameLayout::buildTopBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("mac_toolbar"));
    bar->setFixedHeight(kTopBarHeightPx);
    QPalette colours = bar->palette();
    colours.setColor(QPalette::Window, Theme::background());
    bar->setPalette(colours);
    bar->setAutoFillBackground(true);

    auto* title = new QLabel(tr("Larkspire"), bar);
    title->setFont(Theme::subheadlineFont());
    QPalette titleColours = title->palette();
    titleColours.setColor(QPalette::WindowText, Theme::gold());
    title->setPalette(titleColours);

    m_settingsButton = new RoundIconButton(QStringLiteral("gear"), tr("Settings"), bar);
    m_settingsButton->setObjectName(QStringLiteral("mac_settings"));
    // The button only raises the flag; the observer in bindRequests presents the sheet, so
    // clicking while it is open does nothing more.
    connect(m_settingsButton, &QAbstractButton::clicked, this, [this] { m_state.showSettings = true; });

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kTopBarSidePaddingPx, 0, kTopBarSidePaddingPx, 0);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(m_settingsButton);
    return bar;
}

void GameLayout::bindSheets()
{
    WorldState& world = m_game.world;
    // The dismiss callbacks check this pointer, so a sheet closed after the world model is deleted
    // changes nothing.
    const QPointer<WorldState> model(&world);
    if (m_views.objectSheets)
        m_views.objectSheets(m_game, *m_sheets, this);
    bindSheet<FingerSession>(world.fingerSession, QStringLiteral("player_info"), SheetHeights::Fitted,
                             m_views.playerInfoSheet, [model] {
                                 if (model)
                                     model->dismissFinger();
                             });
    // Every crafting frame updates the one open panel; closing it clears the state, so it
    // stays closed until the next frame.
    bindSheet<CraftState>(
        world.craftState, QStringLiteral("crafting"), SheetHeights::MediumAndLarge, m_views.craftingSheet,
        [model] {
            if (model)
                model->craftState = std::nullopt;
        },
        [](const CraftState&) { return QVariant(CraftState::id()); });
    bindSheet<WhisperTarget>(m_state.toastWhisperTarget, WhisperComposerView::kSheetIdentifier,
                             SheetHeights::MediumAndLarge, m_views.whisperComposer, {});
}

template <typename Session>
void GameLayout::bindSheet(Published<std::optional<Session>>& value, const QString& identifier, SheetHeights heights,
                           const SheetFactory<Session>& factory, std::function<void()> onDismiss,
                           std::function<QVariant(const Session&)> identity)
{
    // Session must declare some member named id; a data member becomes the default identity, while
    // a function id, as in CraftState, leaves the passed identity in use.
    if constexpr (std::is_member_object_pointer_v<decltype(&Session::id)>) {
        if (!identity)
            identity = [](const Session& session) { return QVariant(session.id); };
    }
    // The binding is parented to the layout, so Qt deletes it along with the layout; the factory
    // is captured by reference, which holds because it belongs to m_views, which outlives the
    // layout.
    new SheetBinding<Session>(
        value, *m_sheets, sheetOptions(identifier, heights),
        [this, &factory](const Session& session) { return factory(session, m_game); }, std::move(identity),
        std::move(onDismiss), this);
}

void GameLayout::bindRequests()
{
    // Settings: a flag rather than an item, so a small binding of its own.
    ::bind(m_state.showSettings, this, [this](const bool& show) {
        if (!show) {
            // The pointer is cleared before dismissing, so the closed handler below finds nothing
            // to reset and a later true opens a fresh sheet.
            if (Sheet* open = std::exchange(m_settingsSheet, nullptr))
                open->dismiss();
            return;
        }
        if (m_settingsSheet)
            return;
        // The sheet's content draws its own large title.
        SheetOptions options = sheetOptions(QStringLiteral("settings"), SheetHeights::Large);
        QWidget* content = m_views.settingsSheet(m_game);
        content->setMinimumWidth(kSettingsMinimumWidthPx);
        m_settingsSheet = m_sheets->present(content, options);
        connect(m_settingsSheet, &Sheet::closed, this, [this](SheetCloseReason reason) {
            m_settingsSheet = nullptr;
            // A host torn down with the layout leaves showSettings set, so the request survives in
            // ShellState, which outlasts the layout; any other close clears it.
            if (reason != SheetCloseReason::HostDestroyed)
                m_state.showSettings = false;
        });
    });
    // The tab enum is cast straight to the rail's index, so HelpRailTab values must match the
    // rail's tab order.
    HelpIntentRouter::shared().routePostedIntents(
        this, [this](HelpRailTab tab) { m_state.selectedTab = static_cast<int>(tab); });
    m_game.world.pendingMailRecipient.observeStored(this, [this](const std::optional<QString>& recipient) {
        if (recipient)
            m_state.selectedTab = ShellState::kSocialTab;
    });
}

bool GameLayout::openCommandLink(const QString& link)
{
    // Built per call around the layout's hooks; the browser hook reads m_openBrowser when used, so
    // a later setBrowserOpener takes effect.
    const LinkRouter router([this](const QString& command) { m_game.send(command); },
                            [this](const QUrl& url) {
                                if (m_openBrowser)
                                    m_openBrowser(url);
                            });
    return router.open(link) != LinkRouter::Outcome::ignored;
}
