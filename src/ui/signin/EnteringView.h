#pragma once

#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

#include <QWidget>

#include <chrono>

class AuthenticationCoordinator;
class PatienceTimer;
class QGraphicsOpacityEffect;
class SpireRune;
class SpireThread;
class Tween;

// The wait between the end of the login dialogue and the first game prompt: the rune
// and "Entering Larkspire…". When the world has not answered within the patience, a
// notice offers to keep waiting (a fresh wait) or to start over. The wait runs only
// while the screen is shown.
class EnteringView final : public SignInPage {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kPatience {10};
    static constexpr int kSpacingPx = 24;
    static constexpr int kNoticeSpacingPx = 12;
    static constexpr int kNoticeWidthPx = 560;
    static constexpr int kTitlePx = 28;
    static constexpr int kRuneSize = 64;

    EnteringView(const SignInScreenContext& context, std::chrono::milliseconds patience = kPatience,
                 QWidget* parent = nullptr);

    bool waitedTooLong() const { return m_waitedTooLong; }
    bool isWaiting() const;

    void startPatienceTimer();
    void cancelPatienceTimer();
    // Hides the notice and waits a full patience again.
    void keepWaiting();
    // Back to the name screen when creating a character, else to the sign-in form.
    void startOver();

    QWidget* notice() const { return m_notice; }
    SpireThread* thread() const { return m_thread; }
    SpireRune* rune() const { return m_rune; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildNotice(Scheduler& scheduler);
    void showNotice(bool shown);

    AuthenticationCoordinator& m_coordinator;
    PatienceTimer* m_patience = nullptr;
    bool m_waitedTooLong = false;
    SpireThread* m_thread = nullptr;
    SpireRune* m_rune = nullptr;
    QWidget* m_notice = nullptr;
    QGraphicsOpacityEffect* m_noticeOpacity = nullptr;
    Tween* m_noticeFade = nullptr;
};
