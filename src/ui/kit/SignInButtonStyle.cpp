/*
 * Maps a sign-in button's state to a plain ButtonLook, and blends two looks for the press
 * animation, using only the theme's colours and fonts.
 */
#include "ui/kit/SignInButtonStyle.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/Theme.h"

namespace {

constexpr qreal kSpireFillPressed = 0.22;
constexpr qreal kSpireFill = 0.12;
constexpr qreal kSpireFillDisabled = 0.04;
constexpr qreal kSpireBorderDisabled = 0.35;

constexpr qreal kQuietText = 0.85;
constexpr qreal kQuietTextPressed = 0.6;
constexpr qreal kQuietBorder = 0.22;
constexpr qreal kQuietDisabledFactor = 0.45;

} // namespace

// Returns an end look unchanged outside (0, 1). At t = 0.5, every colour and width lies halfway
// between a and b.
ButtonLook mixLooks(const ButtonLook& a, const ButtonLook& b, qreal t)
{
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    ButtonLook out;
    out.text = motion::lerp(a.text, b.text, t);
    out.fill = motion::lerp(a.fill, b.fill, t);
    out.border = motion::lerp(a.border, b.border, t);
    out.borderWidth = motion::lerp(a.borderWidth, b.borderWidth, t);
    out.glow = motion::lerp(a.glow, b.glow, t);
    out.glowRadius = motion::lerp(a.glowRadius, b.glowRadius, t);
    return out;
}

ButtonLook SpireButtonStyle::look(bool enabled, bool pressed, bool reduceMotion)
{
    const QColor& accent = Theme::signInAccent();
    ButtonLook look;
    look.text = enabled ? Theme::signInText() : Theme::textTertiary();
    // Accent fill opacity: 0.04 when disabled, 0.22 when pressed, otherwise 0.12.
    look.fill = Theme::withOpacity(accent, !enabled ? kSpireFillDisabled : pressed ? kSpireFillPressed : kSpireFill);
    look.border = Theme::withOpacity(accent, enabled ? 1.0 : kSpireBorderDisabled);
    look.borderWidth = kBorderWidth;
    // No glow when disabled or when motion is reduced. Its zero alpha makes SignInButton turn the
    // effect off.
    look.glow = Theme::withOpacity(accent, enabled && !reduceMotion ? kGlowOpacity : 0.0);
    // The glow tightens from 14 to 8 while pressed.
    look.glowRadius = pressed ? kPressedGlowRadius : kGlowRadius;
    return look;
}

const QFont& SpireButtonStyle::font()
{
    return Theme::subheadlineFont();
}

ButtonLook QuietButtonStyle::look(bool pressed, bool enabled)
{
    // A disabled button scales every opacity by 0.45; its text drops from 0.85 to about 0.38.
    const qreal fade = enabled ? 1.0 : kQuietDisabledFactor;
    ButtonLook look;
    // Pressing dims the text only while the button is enabled.
    look.text = Theme::withOpacity(Theme::signInText(), (pressed && enabled ? kQuietTextPressed : kQuietText) * fade);
    look.fill = Qt::transparent;
    look.border = Theme::withOpacity(Theme::signInText(), kQuietBorder * fade);
    look.borderWidth = kBorderWidth;
    look.glow = Qt::transparent;
    return look;
}

const QFont& QuietButtonStyle::font()
{
    return Theme::bodyFont();
}
