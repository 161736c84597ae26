/*
 * Builds one style sheet for scroll bars from the theme and applies it to any bar passed in. The
 * sheet is built on the first call to apply and kept in a static, so its colours are read only
 * once. The arrow buttons collapse to zero size and the page areas stay unpainted, leaving only
 * the thin rounded handle.
 */
#include "ui/kit/ScrollBarStyle.h"

#include "ui/kit/Theme.h"

#include <QScrollBar>

namespace scrollbarstyle {

namespace {

constexpr int kThicknessPx = 8;
constexpr int kHandleRadiusPx = 3;
constexpr int kMinHandlePx = 24;
// The resting handle is a fainter tertiary; hovering brings it to full tertiary.
constexpr float kRestingOpacity = 0.55f;

QString styleSheet()
{
    QColor resting = Theme::textTertiary();
    // Scales the existing alpha instead of replacing it, so an already translucent theme colour
    // gets fainter still.
    resting.setAlphaF(resting.alphaF() * kRestingOpacity);
    return QStringLiteral(
               "QScrollBar { background: transparent; border: none; margin: 0; }"
               "QScrollBar:horizontal { height: %1px; }"
               "QScrollBar:vertical { width: %1px; }"
               "QScrollBar::handle { background: %2; border-radius: %3px; margin: 1px; }"
               "QScrollBar::handle:hover { background: %4; }"
               "QScrollBar::handle:horizontal { min-width: %5px; }"
               "QScrollBar::handle:vertical { min-height: %5px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(kThicknessPx)
        .arg(resting.name(QColor::HexArgb))
        .arg(kHandleRadiusPx)
        .arg(Theme::textTertiary().name(QColor::HexArgb))
        .arg(kMinHandlePx);
}

} // namespace

void apply(QScrollBar* bar)
{
    static const QString s_sheet = styleSheet();
    if (bar)
        bar->setStyleSheet(s_sheet);
}

} // namespace scrollbarstyle
