#pragma once

#include "ui/kit/SignInButtonStyle.h"

#include <QAbstractButton>

#include <chrono>

class QGraphicsDropShadowEffect;
class QVariantAnimation;

// A full-width sign-in button drawn from a ButtonLook. The press eases in and out over
// 0.15 s; keyboard focus shows a ring around it and leaves its look alone.
class SignInButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPressDuration {150};
    static constexpr int kLabelPaddingPx = 20;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Reduced motion: presses switch at once and the primary button has no glow.
    void setReduceMotion(bool reduce);
    bool reduceMotion() const { return m_reduceMotion; }

    // The look drawn now, with the press animation where it stands.
    ButtonLook currentLook() const;

protected:
    SignInButton(const QString& text, qreal cornerRadius, int minHeight, const QFont& font, QWidget* parent);

    virtual ButtonLook lookFor(bool pressed) const = 0;
    // Called when anything the look depends on changed.
    void restyle();

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void animatePress(bool pressed);
    void applyGlow();

    qreal m_cornerRadius;
    int m_minHeight;
    qreal m_pressProgress = 0;
    bool m_reduceMotion = false;
    QVariantAnimation* m_press = nullptr;
    QGraphicsDropShadowEffect* m_glow = nullptr;
};

// The primary button of a sign-in screen.
class SpireButton final : public SignInButton {
    Q_OBJECT
public:
    explicit SpireButton(const QString& text = QString(), QWidget* parent = nullptr);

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
    explicit QuietButton(const QString& text = QString(), QWidget* parent = nullptr);

protected:
    ButtonLook lookFor(bool pressed) const override;
};
