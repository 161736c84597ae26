#pragma once

#include "connection/AuthPhase.h"
#include "core/Clock.h"
#include "ui/signin/SignInScreenContext.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <chrono>

class AuthenticationCoordinator;
class ConnectionState;
class SceneClock;
class SignInPage;
class Tween;

// The timers of every sign-in screen and the cross-fade, and the decorations' time; the
// application's own when none (tests give fakes).
struct SignInFlowOptions {
    Scheduler* scheduler = nullptr;
    SceneClock* sceneClock = nullptr;
};

// The whole pre-game flow as one widget: it shows exactly one screen for the
// coordinator's phase, and every sign-in screen is reached only through it. The screen
// follows the phase's case, not its payload: while the case stays, the screen keeps its
// typed text, focus and open sheets and is only handed the new payload; when the case
// changes the old screen is discarded and the new one cross-fades in over 0.5 s.
//
// The application places it in its window once the game connection exists:
//     auto* flow = new AuthContainerView(coordinator, connectionState);
// The coordinator and the connection state (which holds the endpoint, its settings and
// any launch override) must outlive it. While the phase is inGame it shows nothing, for
// the application to replace it with the game.
class AuthContainerView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kCrossFadeDuration {500};

    AuthContainerView(AuthenticationCoordinator& coordinator, ConnectionState& connectionState,
                      const SignInFlowOptions& options = {}, QWidget* parent = nullptr);

    // The screen shown now, and the phase case it stands for.
    SignInPage* currentScreen() const { return m_screen; }
    AuthPhase shownPhase() const { return m_shownPhase; }
    const SignInScreenContext& context() const { return m_context; }

    bool isCrossFading() const;
    // How opaque the picture of the screen leaving is (1 at the start of a fade, 0 once over).
    qreal outgoingOpacity() const;

Q_SIGNALS:
    // A screen for another phase case is shown.
    void screenChanged(SignInPage* screen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPhase();
    void beginCrossFade();

    SignInScreenContext m_context;
    AuthPhase m_shownPhase = AuthPhase::checking;
    QPointer<SignInPage> m_screen;
    QWidget* m_outgoing = nullptr;
    QPixmap m_outgoingPicture;
    Tween* m_fade = nullptr;
};
