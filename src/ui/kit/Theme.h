#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The shared colours and fonts of every screen: a dark game palette, a warm sign-in
// palette used only before the game, the title face and the text styles. Each value is
// built once, on its first read (after the application object exists), and shared for
// the life of the process; views never build their own copies of these.
class Theme final {
public:
    Theme() = delete;

    // Game palette.
    static const QColor& background();
    static const QColor& surface();
    static const QColor& surfaceRaised();
    static const QColor& roomBackground();
    static const QColor& hairline();
    static const QColor& gold();
    static const QColor& goldWash();
    static const QColor& textPrimary();
    static const QColor& textSecondary();
    static const QColor& textTertiary();
    static const QColor& positive();
    static const QColor& danger();
    static const QColor& warning();
    static const QColor& online();
    static const QColor& health();
    static const QColor& mana();

    // Sign-in palette.
    static const QColor& signInBackground();
    static const QColor& signInText();
    static const QColor& signInMuted();
    static const QColor& signInAccent();
    static const QColor& signInGlow();

    // Text styles; sizes are pixel sizes.
    static const QFont& titleFont();
    static const QFont& headlineFont();
    static const QFont& subheadlineFont();
    static const QFont& bodyFont();
    static const QFont& calloutFont();
    static const QFont& captionFont();
    static const QFont& captionStrongFont();
    static const QFont& monoFont();
    static const QFont& monoStrongFont();
    static const QFont& labelFont();
    static const QFont& monoDisplayFont();

    // The face asked for by name; a file "LarkspireDisplay-Regular.ttf" (or .otf) among
    // the resources is registered on the first check.
    static inline const QString kDisplayFaceName = QStringLiteral("LarkspireDisplay-Regular");

    // The colour at an opacity (0…1, clamped): "the accent at opacity 0.22".
    static QColor withOpacity(const QColor& colour, qreal opacity);

    // Whether the title face is available; decided once, on the first read.
    static bool hasDisplayFont();
    // The title face at a pixel size, or the system serif semibold when it is missing.
    static QFont displayFont(int pixelSize);
};
