#pragma once

#include "core/Clock.h"
#include "ui/game/GameScreenRules.h"
#include "ui/kit/TighteningRow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ConnectionState;
class ProgressSpinner;
class QLabel;
class QPushButton;

// The one-line strip under the status row that puts the connection into words while that
// matters: connecting, reconnecting, lost (with Retry), and "Back online." for 4 s after
// a recovery. It takes no space while the link is simply up, never shows the error's
// text, and is the one component that clears the recovery moment. Hidden with its screen,
// it ends a "Back online." as going away would; one that turns up while hidden waits
// for the screen to show before its 4 s start. A screen reader hears where the banner
// settles: a failed retry passes through "lost" on its way to the next one in one go,
// and a drop is said once however many retries it takes.
class ConnectionBanner final : public QWidget, public TighteningRow {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kBackOnlineLinger {4000};
    static constexpr int kPaddingX = 12;
    static constexpr int kPaddingY = 8;
    static constexpr int kSpacing = 8;
    static constexpr int kFontPx = 12;
    static constexpr int kSpinnerPx = 12;

    // `retry` is the connection's connect(); tasks run on `scheduler`, whose clock
    // decides how old a recovery is.
    ConnectionBanner(ConnectionState& state, std::function<void()> retry, Scheduler& scheduler,
                     QWidget* parent = nullptr);
    ~ConnectionBanner() override;

    gamescreen::Banner banner() const { return m_banner; }
    QString text() const;

    // Short of room, the banner gives up part of its padding above and below.
    static constexpr int kTightPaddingY = 2;
    int tighteningPx() const override { return 2 * (kPaddingY - kTightPaddingY); }
    int givenPx() const override { return m_givenPx; }
    void setGivenPx(int px) override;
    // Shorter still, it can join the room description's line: its lines say whether it can
    // and move it.
    void setLineJoining(LineJoining::Hooks hooks) { m_joining.setHooks(std::move(hooks)); }
    int compactingPx() const override;
    bool isCompact() const override { return m_joining.isJoined(); }
    void setCompact(bool compact) override { m_joining.setJoined(compact); }
    bool compactingGivesAllPadding() const override { return true; }
    const TighteningRow* compactingAbsorbs() const override { return m_joining.host(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void show(gamescreen::Banner banner);
    // "Back online." counts its 4 s only while the player can see it.
    void startLingerIfShown();
    void endLinger();
    void tellWhenSettled();
    void tell();

    QPointer<ConnectionState> m_state;
    std::function<void()> m_retry;
    Scheduler& m_scheduler;
    ProgressSpinner* m_spinner = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_retryButton = nullptr;
    gamescreen::Banner m_banner = gamescreen::Banner::none;
    // The banner a screen reader was last told of.
    gamescreen::Banner m_told = gamescreen::Banner::none;
    TaskHandle m_linger;
    TaskHandle m_telling;
    int m_givenPx = 0;
    LineJoining m_joining;
};
