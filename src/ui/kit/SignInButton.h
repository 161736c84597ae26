#pragma once

#include "core/Clock.h"
#include "ui/kit/SignInButtonStyle.h"

#include <QAbstractButton>

class QGraphicsDropShadowEffect;
class Tween;

// A full-width sign-in button drawn from a ButtonLook. The press eases in and out over
// 0.15 s on the scheduler's clock; keyboard focus shows a ring around it and leaves its
// look alone. Return and Enter click it like Space does. Reduced motion (MotionPreference)
// makes presses switch at once and takes the primary button's glow away.
class SignInButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kLabelPaddingPx = 20;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The look drawn now, with the press where it stands.
    ButtonLook currentLook() const;

protected:
    SignInButton(const QString& text, qreal cornerRadius, int minHeight, const QFont& font, QWidget* parent,
                 Scheduler& scheduler);

    virtual ButtonLook lookFor(bool pressed) const = 0;
    // Called when anything the look depends on changed.
    void restyle();

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyGlow();

    qreal m_cornerRadius;
    int m_minHeight;
    Tween* m_press = nullptr;
    QGraphicsDropShadowEffect* m_glow = nullptr;
};

// The primary button of a sign-in screen.
class SpireButton final : public SignInButton {
    Q_OBJECT
public:
    explicit SpireButton(const QString& text = QString(), QWidget* parent = nullptr,
                         Scheduler& scheduler = TimerScheduler::instance());

    // Only the look: the faint disabled card. Disable the button itself with setEnabled.
    void setStyleEnabled(bool enabled);
    bool styleEnabled() const { return m_styleEnabled; }

protected:
    ButtonLook lookFor(bool pressed) const override;

private:
    bool m_styleEnabled = true;
};

// The secondary button of a sign-in screen.
class QuietButton final : public SignInButton {
    Q_OBJECT
public:
    explicit QuietButton(const QString& text = QString(), QWidget* parent = nullptr,
                         Scheduler& scheduler = TimerScheduler::instance());

protected:
    ButtonLook lookFor(bool pressed) const override;
};
