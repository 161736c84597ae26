/*
 * Draws a one-line key for the mini-map on a translucent capsule. Three swatches stand for the
 * current room, a visited room and an unseen room, each followed by its label. sizeHint and
 * paintEvent lay the items out with the same font and constants, so the measured width matches
 * what is painted. The widget lets mouse events through and names all three items in one
 * accessible name.
 */
#include "ui/maps/MiniMapLegend.h"

#include "data/ZoneEnums.h"
#include "ui/kit/Theme.h"
#include "ui/maps/MapColors.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <cmath>

namespace {

constexpr qreal kPadX = 8.0;
constexpr qreal kPadY = 4.0;
constexpr qreal kItemSpacing = 8.0;
constexpr qreal kSwatchGap = 3.0;
constexpr qreal kSwatch = 9.0;
constexpr qreal kSwatchRadius = 2.0;
constexpr int kLabelPx = 10;
constexpr qreal kBackdropOpacity = 0.85;
constexpr qreal kBeenOpacity = 0.9;
constexpr qreal kUnseenFillOpacity = 0.25;

enum class Swatch { you, been, unseen };

// The caption font at a fixed 10-pixel size and medium weight, used both for measuring and for
// painting.
QFont legendFont()
{
    QFont font = Theme::captionFont();
    font.setPixelSize(kLabelPx);
    font.setWeight(QFont::Medium);
    return font;
}

// Built on each call, so tr returns the translation in effect at that moment.
std::array<std::pair<Swatch, QString>, 3> items()
{
    return {{{Swatch::you, MiniMapLegend::tr("You")},
             {Swatch::been, MiniMapLegend::tr("Been")},
             {Swatch::unseen, MiniMapLegend::tr("Unseen")}}};
}

void drawSwatch(QPainter& painter, Swatch swatch, const QRectF& square)
{
    painter.setPen(Qt::NoPen);
    switch (swatch) {
    case Swatch::you: painter.setBrush(Theme::gold()); break;
    // "Been" uses the tile colour of the city sector.
    case Swatch::been: painter.setBrush(withOpacity(mapTileColor(SectorType::city), kBeenOpacity)); break;
    case Swatch::unseen: painter.setBrush(withOpacity(Theme::textTertiary(), kUnseenFillOpacity)); break;
    }
    painter.drawRoundedRect(square, kSwatchRadius, kSwatchRadius);
    // Unseen gets a faint fill plus a dashed outline, inset half a pixel so the 1-wide dashes fall
    // on pixel centres.
    if (swatch == Swatch::unseen) {
        QPen dashed(Theme::textTertiary(), 1.0);
        dashed.setDashPattern({2.0, 1.0});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), kSwatchRadius, kSwatchRadius);
    }
}

} // namespace

MiniMapLegend::MiniMapLegend(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Map key: you, been, unseen"));
}

QSize MiniMapLegend::sizeHint() const
{
    const QFontMetricsF metrics(legendFont());
    qreal width = kPadX * 2;
    for (const auto& item : items())
        width += kSwatch + kSwatchGap + metrics.horizontalAdvance(item.second);
    // Spacing goes only between items, so three items get two gaps of 8.
    width += kItemSpacing * qreal(items().size() - 1);
    // The height is the taller of the text and the swatch, plus padding above and below.
    const qreal height = std::max(metrics.height(), kSwatch) + kPadY * 2;
    // Rounded up so the painted content fits the integer size.
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void MiniMapLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Theme::surface(), kBackdropOpacity));
    // A radius of half the height gives the backdrop fully round ends.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);

    const QFont font = legendFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    qreal x = kPadX;
    const qreal middle = capsule.center().y();
    for (const auto& [swatch, label] : items()) {
        drawSwatch(painter, swatch, QRectF(x, middle - kSwatch / 2, kSwatch, kSwatch));
        x += kSwatch + kSwatchGap;
        const qreal width = metrics.horizontalAdvance(label);
        painter.setPen(Theme::textSecondary());
        // The text rectangle is one pixel wider than the measured advance, which leaves slack for
        // the label to fit.
        painter.drawText(QRectF(x, 0, width + 1, capsule.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        // Moves past the label and the item spacing, matching the width that sizeHint adds for
        // each item.
        x += width + kItemSpacing;
    }
}
