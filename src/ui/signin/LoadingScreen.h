#pragma once

#include "core/Clock.h"
#include "ui/signin/SignInPage.h"

class ProgressSpinner;
class QLabel;

// The full-window waiting message: a turning spinner in the sign-in accent with a short
// line under it, centred on the sign-in background. The sign-in flow shows it with
// "Loading…" while the coordinator checks for stored credentials; the application shows
// it with "Initializing…" before the game connection exists. The message is shown as
// given.
class LoadingScreen final : public SignInPage {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 16;
    static constexpr int kSpinnerDiameterPx = 28;

    explicit LoadingScreen(const QString& message, QWidget* parent = nullptr,
                           Scheduler& scheduler = TimerScheduler::instance());

    QString message() const;
    void setMessage(const QString& message);

    ProgressSpinner* spinner() const { return m_spinner; }
    QLabel* messageLabel() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProgressSpinner* m_spinner = nullptr;
    QLabel* m_message = nullptr;
};
