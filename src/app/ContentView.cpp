#include "app/ContentView.h"

#include "app/BackgroundNudges.h"
#include "app/DesktopNotifier.h"
#include "app/Fixtures.h"
#include "app/GameLayout.h"
#include "app/NotificationManager.h"
#include "app/ScenePhase.h"
#include "app/SessionWiring.h"
#include "audio/AudioSystem.h"
#include "connection/ConnectionState.h"
#include "connection/MUDConnection.h"
#include "core/Logging.h"
#include "ui/kit/InterfaceSettings.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/StackAccessibility.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/AutowalkController.h"
#include "world/CommandProcessor.h"
#include "world/SceneClock.h"
#include "world/WorldState.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace {

const char* screenName(RootScreen screen)
{
    switch (screen) {
    case RootScreen::storeFixture:
        return "store";
    case RootScreen::game:
        return "game";
    case RootScreen::signIn:
        return "sign-in";
    case RootScreen::loading:
        return "loading";
    }
    return "?";
}

} // namespace

ContentView::ContentView(ShellServices services, ShellViews views, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_views(std::move(views))
{
    setObjectName(QStringLiteral("content_view"));
    // What a screen fades in over.
    panelstyle::fillBackground(this, Theme::background());
    QSettings& settings = *m_services.settings;
    const ConnectionStartupContext context {&settings, m_services.secrets, m_services.flags->isFreshLogin()};
    m_connectionState = std::make_unique<ConnectionState>(settings, m_services.flags->serverOverride(), context);
    m_world = std::make_unique<WorldState>(*m_services.scheduler, settings);
    m_coordinator = std::make_unique<AuthenticationCoordinator>(*m_services.secrets, *m_services.scheduler);
    m_autowalk = std::make_unique<AutowalkController>(*m_services.scheduler);
    m_settings = std::make_unique<InterfaceSettings>(settings);
    m_audio = std::make_unique<AudioSystem>(settings, *m_services.scheduler,
                                            m_services.audioBackend ? m_services.audioBackend() : nullptr);
    m_shellState = std::make_unique<ShellState>();
    if (m_services.notifier)
        m_notifier = m_services.notifier();
    m_notifications = std::make_unique<NotificationManager>(m_notifier.get(), *m_services.scheduler);
    BackgroundNudges::Parts nudgeParts {*m_world,
                                        *m_coordinator,
                                        *m_notifications,
                                        m_audio->music(),
                                        SceneClock::shared(),
                                        m_services.scheduler->clock(),
                                        [this] { return m_connection.data(); },
                                        m_services.flags->contains(LaunchFlags::kUiTesting)};
    m_nudges = std::make_unique<BackgroundNudges>(std::move(nudgeParts));
    m_lastPhase = m_coordinator->phase();

    stackaccessibility::enable();
    m_stack = new QStackedWidget(this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_stack);
    m_loading = m_views.loadingScreen(tr("Initializing…"));
    m_stack->addWidget(m_loading);
    m_fade = new Tween(*m_services.scheduler, this);

    m_coordinator->observePhaseStored(this, [this](const AuthPhaseState& phase) {
        const AuthPhaseState before = std::exchange(m_lastPhase, phase);
        if (before == phase)
            return;
        // Before the entry binds the character's stores, which a reset would unbind.
        if (phase.is(AuthPhase::inGame) && !before.is(AuthPhase::inGame))
            noteGameEntry();
        phaseChanged(before, phase);
        updateRootScreen();
    });
    connect(m_coordinator.get(), &AuthenticationCoordinator::sessionEnded, this, &ContentView::endPlayerSession);
    // Later switches of the two settings reach the engines; the start-up applies the
    // values they start with.
    m_settings->sound().observeStored(this, [this](const bool& on) { m_audio->sound().setEnabled(on); });
    m_settings->music().observeStored(this, [this](const bool& on) { m_audio->music().setEnabled(on); });
    updateRootScreen();
}

// Views go first (they observe everything below), then the connection and the
// processor, and only then the objects they hold on to.
ContentView::~ContentView()
{
    closeDown();
    delete m_scenePhase.data();
    delete m_stack;
    delete m_commandProcessor.data();
    delete m_connection.data();
}

void ContentView::closeDown()
{
    m_audio->closeOutput();
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startUp();
}

void ContentView::startUp()
{
    if (m_initialized)
        return;
    m_initialized = true;
    watchScenePhase();
    const LaunchFlags::Fixture fixture = m_services.flags->fixture();
    if (fixture != LaunchFlags::Fixture::none) {
        // A fixture's first frame already draws sprites.
        prepareSpritesAndSound();
        if (m_services.setUpFixture)
            m_services.setUpFixture(fixture, *this);
        return;
    }
    // The connection exists from here, so the sign-in flow is what the first frame shows.
    wireConnection();
    startSessionAfterFirstFrame();
}

void ContentView::prepareSpritesAndSound()
{
    if (m_services.loadSprites)
        m_services.loadSprites();
    m_audio->start();
}

void ContentView::loadZones()
{
    ZoneLoading::loadAll(*m_world, m_services.printLine ? m_services.printLine : ZoneLoading::standardOutput());
}

void ContentView::failStartUp(const QString& message)
{
    if (m_startUpError)
        return;
    m_startUpError = message;
    Q_EMIT startUpFailed(message);
}

void ContentView::watchScenePhase()
{
    m_scenePhase = new ScenePhaseWatcher(window(), this);
    connect(m_scenePhase, &ScenePhaseWatcher::phaseChanged, m_nudges.get(), &BackgroundNudges::scenePhaseChanged);
}

void ContentView::wireConnection()
{
    const SessionParts parts {*m_connectionState, *m_world, *m_coordinator, *m_autowalk, *m_services.scheduler};
    const SessionWiring::Wired wired = SessionWiring::wire(parts, this);
    adoptSession(wired.connection, wired.commandProcessor);
}

// Loading the sprites, preparing the sounds, reading the keyring, opening the socket and
// parsing the zone files take longer than drawing the sign-in flow's first frame, and
// that frame needs none of them.
void ContentView::startSessionAfterFirstFrame()
{
    if (!isVisible()) {
        QTimer::singleShot(0, this, &ContentView::startSession);
        return;
    }
    // Opaque children cover their parents, which then get no paint event: watch all.
    QWidget* screen = m_stack->currentWidget();
    m_firstFrameWatched = {screen};
    for (QWidget* part : screen->findChildren<QWidget*>())
        m_firstFrameWatched.append(part);
    for (QWidget* watched : std::as_const(m_firstFrameWatched))
        watched->installEventFilter(this);
    QTimer::singleShot(kFirstFrameGrace, this, &ContentView::startSession);
}

bool ContentView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_firstFrameWatched.isEmpty()) {
        stopWatchingFrames();
        // The frame is being drawn; one turn lets it and whatever waits on it finish, the
        // next starts the session.
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &ContentView::startSession); });
    }
    return QWidget::eventFilter(watched, event);
}

void ContentView::stopWatchingFrames()
{
    for (QWidget* watched : std::exchange(m_firstFrameWatched, {})) {
        if (watched)
            watched->removeEventFilter(this);
    }
}

void ContentView::startSession()
{
    if (m_sessionStarted)
        return;
    m_sessionStarted = true;
    stopWatchingFrames();
    prepareSpritesAndSound();
    m_coordinator->start();
    loadZones();
}

void ContentView::adoptSession(MUDConnection* connection, CommandProcessor* commandProcessor)
{
    if (m_connection || m_commandProcessor || !connection || !commandProcessor)
        return;
    m_connection = connection;
    m_commandProcessor = commandProcessor;
    updateRootScreen();
}

void ContentView::phaseChanged(const AuthPhaseState& before, const AuthPhaseState& after)
{
    const bool inGameFixture = m_services.flags->isSet(LaunchFlags::kInGame);
    switch (phaseReaction(before.kind, after.kind, inGameFixture, m_commandProcessor != nullptr)) {
    case PhaseReaction::enterGame:
        SessionWiring::enterGame(*m_world, *m_commandProcessor, m_connectionState->host(),
                                 m_coordinator->currentUsername());
        break;
    case PhaseReaction::stampDisconnect:
        m_world->stampDisconnect();
        break;
    case PhaseReaction::none:
        break;
    }
}

// The same player back (the automatic sign-in after a reconnection) finds the screen they
// left; anyone else gets a fresh one over a world model cleared of the last character.
void ContentView::noteGameEntry()
{
    const std::optional<GamePlayer> entering =
        gamePlayer(m_connectionState->host(), m_connectionState->port(), m_coordinator->currentUsername());
    const GameEntry entry = gameEntry(m_player, entering);
    if (!entry.keepsScreen)
        dropKeptLayout();
    if (entry.resetsWorld)
        m_world->resetForLogout();
    m_player = entering;
}

// Sign Out or Use Different Account: nothing of this character outlives the choice.
void ContentView::endPlayerSession()
{
    dropKeptLayout();
    if (std::exchange(m_player, std::nullopt))
        m_world->resetForLogout();
}

QWidget* ContentView::currentScreen() const
{
    return m_stack->currentWidget();
}

void ContentView::updateRootScreen()
{
    const RootScreen next = chooseRootScreen(m_services.flags->isSet(LaunchFlags::kStore),
                                             m_coordinator->phase().kind, m_connection != nullptr,
                                             m_commandProcessor != nullptr);
    // The player back on the screen they left is told "Back online."; a fresh screen has
    // nothing to announce.
    const bool returns = next == RootScreen::game && !m_gameLayout && m_keptLayout;
    if (returns && m_recoveryToCarry && !m_connectionState->lastRecoveredAt())
        m_connectionState->setLastRecoveredAt(m_recoveryToCarry);
    if (next == RootScreen::game)
        m_recoveryToCarry.reset();
    QWidget* screen = screenFor(next);
    if (screen == m_stack->currentWidget())
        return;
    const bool leavesGame = m_shown == RootScreen::game && next != RootScreen::game;
    if (leavesGame && m_gameLayout) {
        // A reconnection takes the game away for its new sign-in in the very turn it
        // recovers, and the banner, hidden, ends the moment it barely showed: it belongs
        // to the game screen shown next, which says "Back online." while it is recent.
        m_recoveryToCarry = m_connectionState->lastRecoveredAt();
        QWidget* focus = window()->focusWidget();
        m_keptFocus = focus && m_gameLayout->isAncestorOf(focus) ? focus : nullptr;
    }
    m_stack->setCurrentWidget(screen);
    m_shown = next;
    if (leavesGame && m_gameLayout)
        keepOrDropLeftLayout(std::exchange(m_gameLayout, nullptr));
    if (returns)
        // After the room view's own first focus, queued as it was shown.
        QMetaObject::invokeMethod(this, &ContentView::restoreKeptFocus, Qt::QueuedConnection);
    qCInfo(lcApp).noquote() << "[App] screen=" + QLatin1String(screenName(next));
    // A screen chosen before the window has drawn anything has nothing to fade in from:
    // it is the first frame itself, at full opacity.
    const QWindow* handle = window()->windowHandle();
    if (handle && handle->isExposed())
        fadeIn(screen);
    Q_EMIT rootScreenChanged(next);
}

QWidget* ContentView::screenFor(RootScreen screen)
{
    switch (screen) {
    case RootScreen::loading:
        return m_loading;
    case RootScreen::signIn:
        if (!m_signInFlow) {
            m_signInFlow = m_views.signInFlow(*m_coordinator, *m_connectionState);
            m_stack->addWidget(m_signInFlow);
        }
        return m_signInFlow;
    case RootScreen::game:
        if (!m_gameLayout && m_keptLayout) {
            m_gameLayout = m_keptLayout;
            m_keptLayout = nullptr;
        }
        if (!m_gameLayout) {
            m_gameLayout = makeGameLayout();
            m_stack->addWidget(m_gameLayout);
        }
        return m_gameLayout;
    case RootScreen::storeFixture:
        if (!m_storeFixture) {
            m_storeFixture = m_views.storeFixture(*m_world, [this] { Fixtures::storeTrade(*m_world, *m_services.flags); });
            m_stack->addWidget(m_storeFixture);
        }
        return m_storeFixture;
    }
    return m_loading;
}

// A known player's screen waits, hidden in the stack, for their return; one that cannot
// be told apart from the next player's goes.
void ContentView::keepOrDropLeftLayout(GameLayout* layout)
{
    if (m_player) {
        m_keptLayout = layout;
        return;
    }
    m_keptFocus = nullptr;
    dropLayout(layout);
}

void ContentView::dropLayout(GameLayout* layout)
{
    m_stack->removeWidget(layout);
    layout->hide();
    // The layout's own sheet requests go with it, as its sheets do: the next game
    // (perhaps another account's) opens with none of them.
    m_shellState->showSettings = false;
    m_shellState->toastWhisperTarget = std::nullopt;
    // Later: the phase may have changed inside one of the layout's own handlers.
    layout->deleteLater();
}

void ContentView::dropKeptLayout()
{
    m_keptFocus = nullptr;
    if (GameLayout* kept = std::exchange(m_keptLayout, nullptr))
        dropLayout(kept);
}

void ContentView::restoreKeptFocus()
{
    QWidget* focus = std::exchange(m_keptFocus, nullptr);
    if (!focus || !m_gameLayout || !m_gameLayout->isAncestorOf(focus) || !focus->isVisible() || !focus->isEnabled())
        return;
    focus->setFocus(Qt::OtherFocusReason);
}

GameLayout* ContentView::makeGameLayout()
{
    const GameContext game {*m_world,       *m_commandProcessor, *m_autowalk,         *m_connection, *m_connectionState,
                            *m_coordinator, *m_settings,         *m_services.scheduler, {}};
    return new GameLayout(game, *m_shellState, m_views);
}

void ContentView::fadeIn(QWidget* screen)
{
    QObject::disconnect(m_fade, nullptr, this, nullptr);
    auto* effect = new QGraphicsOpacityEffect(screen);
    effect->setOpacity(0);
    screen->setGraphicsEffect(effect);
    const QPointer<QGraphicsOpacityEffect> fading(effect);
    connect(m_fade, &Tween::valueChanged, this, [fading](qreal opacity) {
        if (fading)
            fading->setOpacity(opacity);
    });
    // Without the effect the screen draws as before, at no extra cost.
    connect(m_fade, &Tween::finished, this, [fading, screen = QPointer<QWidget>(screen)] {
        if (fading && screen && screen->graphicsEffect() == fading)
            screen->setGraphicsEffect(nullptr);
    });
    m_fade->start(0, 1, MotionCurve::easeOut(kScreenFade));
}
