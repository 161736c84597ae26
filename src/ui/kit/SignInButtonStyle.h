#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>

// What a sign-in button looks like in one state, as a plain value: the widgets draw it
// and tests compare it. Keyboard focus is no part of it; the focus ring is drawn apart.
struct ButtonLook {
    QColor text;
    QColor fill; // transparent: no fill
    QColor border;
    qreal borderWidth = 0;
    QColor glow; // transparent: no glow
    qreal glowRadius = 0;

    friend bool operator==(const ButtonLook&, const ButtonLook&) = default;
};

Q_DECLARE_METATYPE(ButtonLook)

// The look a fraction t of the way from a to b (0: a, 1: b), for the press animation.
ButtonLook mixLooks(const ButtonLook& a, const ButtonLook& b, qreal t);

// The primary sign-in button: an orange-rimmed card with a soft glow. `enabled` only
// changes the look; disabling the button itself is the caller's business.
class SpireButtonStyle final {
public:
    SpireButtonStyle() = delete;

    static constexpr qreal kCornerRadius = 14;
    static constexpr int kMinHeight = 52;
    static constexpr qreal kBorderWidth = 1.5;
    static constexpr qreal kGlowOpacity = 0.45;
    static constexpr qreal kGlowRadius = 14;
    static constexpr qreal kPressedGlowRadius = 8;

    static ButtonLook look(bool enabled, bool pressed, bool reduceMotion);
    static const QFont& font();
};

// The secondary sign-in button: a quiet outline with the label in parchment.
class QuietButtonStyle final {
public:
    QuietButtonStyle() = delete;

    static constexpr qreal kCornerRadius = 14;
    static constexpr int kMinHeight = 52;
    static constexpr qreal kBorderWidth = 1;

    // A disabled quiet button fades, so that the player sees it will not act.
    static ButtonLook look(bool pressed, bool enabled = true);
    static const QFont& font();
};
