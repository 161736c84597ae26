#include "ui/scene/ScenePainter.h"

#include "ui/scene/SceneArt.h"
#include "ui/scene/SceneStyle.h"
#include "ui/scene/SceneWeather.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kExitDisc = 40;
constexpr double kExitGlyphSide = 18;
constexpr double kExitGlowRadius = 4;
constexpr double kExitGlowOpacity = 0.3;
constexpr double kGlowSpread = 1.5; // how far a glow of a given radius reaches
constexpr double kExitFillOpacity = 0.15;
constexpr double kDisabledOpacity = 0.15;
constexpr double kExitLabelGap = 1;
constexpr double kBadgeSymbol = 11;
constexpr double kBadgeGap = 4;
constexpr double kBadgeOpacity = 0.85;
constexpr double kTitleShadeOpacity = 0.7;
constexpr double kTitleShadeFade = 48; // points over which the shade's right edge fades
constexpr int kTitleShadeSlices = 8;
constexpr double kPlaceholderDisc = 60;
constexpr double kPlaceholderSymbolShare = 0.45;
constexpr double kNameGap = 2;
constexpr double kProjectileSide = 16;
constexpr double kProjectileGlow = 6;
constexpr double kSparkLife = 0.35;
constexpr int kSparkRays = 8;
constexpr double kBannerSymbol = 14;
constexpr double kBannerGap = 6;
constexpr double kBannerInsetX = 14;
constexpr double kPitchBlackOpacity = 0.3;

QColor alpha(const QColor& color, double opacity)
{
    return SceneStyle::withAlpha(color, opacity);
}

void drawCentred(QPainter& painter, const QPixmap& pixmap, const QPointF& centre)
{
    const QSizeF size = pixmap.deviceIndependentSize();
    painter.drawPixmap(QPointF(centre.x() - size.width() / 2, centre.y() - size.height() / 2), pixmap);
}

// A soft ring of light around a disc of radius `inner`, fading out over `spread`; the
// disc itself stays clear.
void halo(QPainter& painter, const QPointF& centre, double inner, double spread, const QColor& color)
{
    if (spread <= 0 || color.alphaF() <= 0)
        return;
    const double outer = inner + spread;
    const double edge = inner / outer;
    QRadialGradient gradient(centre, outer);
    gradient.setColorAt(0, Qt::transparent);
    gradient.setColorAt(std::max(0.0, edge - 0.15), Qt::transparent);
    gradient.setColorAt(edge, color);
    gradient.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, outer, outer);
}

} // namespace

void ScenePainter::paint(QPainter& painter, const SceneDisplayList& list, SceneArt& art)
{
    const QRectF bounds(QPointF(), list.size);
    painter.save();
    painter.fillRect(bounds, Qt::black);
    painter.setClipRect(bounds);
    painter.translate(list.shakeX, 0);
    painter.setOpacity(list.opacity);
    if (list.pitchBlack) {
        paintPitchBlack(painter, list);
        for (const ExitItem& exit : list.exits)
            paintExit(painter, exit, art);
        painter.restore();
        return;
    }
    paintBackdrop(painter, list, art);
    paintGlows(painter, list.glows);
    if (list.title)
        paintTitle(painter, *list.title, art);
    for (const ExitItem& exit : list.exits)
        paintExit(painter, exit, art);
    for (const FigureItem& figure : list.figures)
        paintFigure(painter, figure, art);
    paintEffects(painter, list, art);
    if (list.banner)
        paintBanner(painter, *list.banner, art);
    paintWeather(painter, list);
    painter.restore();
}

void ScenePainter::paintPitchBlack(QPainter& painter, const SceneDisplayList& list)
{
    painter.fillRect(QRectF(QPointF(), list.size), Qt::black);
    painter.setFont(SceneStyle::pitchBlackFont());
    painter.setPen(alpha(Qt::white, kPitchBlackOpacity));
    painter.drawText(QRectF(QPointF(), list.size), Qt::AlignCenter, list.pitchBlackText);
}

void ScenePainter::paintBackdrop(QPainter& painter, const SceneDisplayList& list, SceneArt& art)
{
    const QSize size = list.size.toSize();
    const qreal scale = painter.device()->devicePixelRatioF();
    if (list.backdrop.sprite) {
        const QPixmap pixmap = art.backdrop(*list.backdrop.sprite, size, scale);
        if (!pixmap.isNull()) {
            const QPointF centre = QPointF(list.size.width() / 2, list.size.height() / 2) + list.backdrop.slideOffset;
            drawCentred(painter, pixmap, centre);
            return;
        }
    }
    painter.drawPixmap(QPointF(), art.fallback(size, scale));
}

void ScenePainter::paintGlows(QPainter& painter, const QList<GlowItem>& glows)
{
    if (glows.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    painter.setPen(Qt::NoPen);
    for (const GlowItem& glow : glows) {
        QRadialGradient gradient(glow.centre, glow.radius);
        gradient.setColorAt(0, alpha(SceneStyle::torchCore(), glow.alpha));
        gradient.setColorAt(0.5, alpha(SceneStyle::torchEdge(), 0.55 * glow.alpha));
        gradient.setColorAt(1, Qt::transparent);
        painter.setBrush(gradient);
        painter.drawEllipse(glow.centre, glow.radius, glow.radius);
    }
    painter.restore();
}

void ScenePainter::paintTitle(QPainter& painter, const TitleBlockItem& title, SceneArt& art)
{
    const qreal scale = painter.device()->devicePixelRatioF();
    // The dark wash behind the title, fading down and, past the block, to the right.
    QLinearGradient down(0, 0, 0, title.shadeHeight);
    down.setColorAt(0, alpha(Qt::black, kTitleShadeOpacity));
    down.setColorAt(1, Qt::transparent);
    painter.fillRect(QRectF(0, 0, title.rect.width(), title.shadeHeight), down);
    const double base = painter.opacity();
    const double slice = kTitleShadeFade / kTitleShadeSlices;
    for (int i = 0; i < kTitleShadeSlices; ++i) {
        painter.setOpacity(base * (1.0 - (i + 1.0) / (kTitleShadeSlices + 1.0)));
        painter.fillRect(QRectF(title.rect.width() + i * slice, 0, slice, title.shadeHeight), down);
    }
    painter.setOpacity(base);

    const SceneArt::TextPicture text = art.shadowedText(title.lines, SceneStyle::titleFont(), Qt::white, 4, 2, 1, scale);
    painter.drawPixmap(title.textRect.topLeft() - QPointF(text.margin, text.margin), text.pixmap);

    if (const std::optional<TimeBadgeItem>& badge = title.badge) {
        const QColor ink = alpha(Qt::white, kBadgeOpacity);
        const QRectF& rect = badge->rect;
        drawCentred(painter, art.symbol(badge->symbol, kBadgeSymbol, ink, scale),
                    QPointF(rect.left() + kBadgeSymbol / 2, rect.center().y()));
        const SceneArt::TextPicture clock =
            art.shadowedText({badge->clockText}, SceneStyle::badgeFont(), ink, 3, 1, 1, scale);
        painter.drawPixmap(QPointF(rect.left() + kBadgeSymbol + kBadgeGap - clock.margin, rect.top() - clock.margin),
                           clock.pixmap);
    }
}

void ScenePainter::paintExit(QPainter& painter, const ExitItem& exit, SceneArt& art)
{
    const qreal scale = painter.device()->devicePixelRatioF();
    const QColor ink = exit.enabled ? SceneStyle::exitColor() : alpha(Qt::white, kDisabledOpacity);
    painter.save();
    painter.translate(exit.centre);
    painter.scale(exit.scale, exit.scale);
    if (exit.enabled) {
        halo(painter, {}, kExitDisc / 2, kExitGlowRadius * kGlowSpread,
             alpha(SceneStyle::exitColor(), kExitGlowOpacity));
        halo(painter, {}, kExitDisc / 2, exit.highlightRadius * kGlowSpread,
             alpha(SceneStyle::exitColor(), exit.highlightOpacity));
        painter.setPen(Qt::NoPen);
        painter.setBrush(alpha(SceneStyle::exitColor(), kExitFillOpacity));
        painter.drawEllipse(QPointF(), kExitDisc / 2, kExitDisc / 2);
    }
    const QFontMetricsF metrics(SceneStyle::exitLabelFont());
    const double stack = kExitGlyphSide + kExitLabelGap + metrics.height();
    painter.save();
    painter.translate(0, -stack / 2 + kExitGlyphSide / 2);
    painter.rotate(exit.rotationDegrees);
    drawCentred(painter, art.symbol(exit.symbol, kExitGlyphSide, ink, scale), {});
    painter.restore();
    painter.setFont(SceneStyle::exitLabelFont());
    painter.setPen(ink);
    painter.drawText(QRectF(-kExitDisc / 2, stack / 2 - metrics.height(), kExitDisc, metrics.height()),
                     Qt::AlignCenter, exit.label);
    painter.restore();
}

void ScenePainter::paintFigure(QPainter& painter, const FigureItem& figure, SceneArt& art)
{
    const qreal scale = painter.device()->devicePixelRatioF();
    painter.save();
    painter.setOpacity(painter.opacity() * figure.opacity);
    const QPixmap frame = figure.sprite ? art.spriteFrame(*figure.sprite, figure.frame, figure.side, scale) : QPixmap();
    if (!frame.isNull()) {
        painter.save();
        painter.translate(figure.centre);
        painter.scale(figure.facingSign, 1);
        drawCentred(painter, frame, {});
        painter.restore();
    } else if (!figure.placeholderSymbol.isEmpty()) {
        const bool self = figure.kind == FigureItem::Kind::self;
        const QColor disc = self ? alpha(Theme::mana(), 0.2)
            : figure.kind == FigureItem::Kind::player ? alpha(Theme::positive(), 0.25)
                                                      : alpha(Qt::white, 0.12);
        const double side = std::min(kPlaceholderDisc, figure.side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(figure.centre, side / 2, side / 2);
        drawCentred(painter, art.symbol(figure.placeholderSymbol, side * kPlaceholderSymbolShare,
                                        alpha(Qt::white, 0.8), scale),
                    figure.centre);
    }
    if (!figure.label.isEmpty()) {
        const QColor ink = figure.kind == FigureItem::Kind::player ? Theme::positive() : Theme::textPrimary();
        const SceneArt::TextPicture name = art.shadowedText({figure.label}, SceneStyle::nameFont(), ink, 2, 0, 1, scale);
        const QSizeF size = name.pixmap.deviceIndependentSize();
        painter.drawPixmap(QPointF(figure.centre.x() - size.width() / 2,
                                   figure.centre.y() + figure.side / 2 + kNameGap - name.margin),
                           name.pixmap);
    }
    painter.restore();
}

void ScenePainter::paintEffects(QPainter& painter, const SceneDisplayList& list, SceneArt& art)
{
    if (list.projectile) {
        const QPointF centre = list.projectile->centre;
        halo(painter, centre, kProjectileSide / 2, kProjectileGlow, alpha(Qt::cyan, 0.6));
        QRadialGradient core(centre, kProjectileSide / 2);
        core.setColorAt(0, Qt::white);
        core.setColorAt(0.5, Qt::cyan);
        core.setColorAt(1, alpha(Qt::blue, 0.3));
        painter.setPen(Qt::NoPen);
        painter.setBrush(core);
        painter.drawEllipse(centre, kProjectileSide / 2, kProjectileSide / 2);
    }
    for (const SparkItem& spark : list.sparks) {
        const double life = std::clamp(spark.ageSeconds / kSparkLife, 0.0, 1.0);
        const double reach = spark.side / 2 * (0.4 + 0.6 * life);
        painter.save();
        painter.setOpacity(painter.opacity() * (1.0 - life));
        painter.setPen(QPen(spark.color, 2, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < kSparkRays; ++i) {
            const double angle = i * 2 * std::numbers::pi / kSparkRays;
            const QPointF ray(std::cos(angle), std::sin(angle));
            painter.drawLine(spark.centre + ray * reach * 0.35, spark.centre + ray * reach);
        }
        painter.restore();
    }
    if (const std::optional<FloatingTextItem>& xp = list.xpFloat) {
        const qreal scale = painter.device()->devicePixelRatioF();
        const SceneArt::TextPicture text =
            art.shadowedText({xp->text}, SceneStyle::floatFont(), SceneStyle::floatColor(), 2, 0, 0.8, scale);
        painter.save();
        painter.setOpacity(painter.opacity() * xp->opacity);
        painter.translate(xp->centre);
        painter.scale(xp->scale, xp->scale);
        drawCentred(painter, text.pixmap, {});
        painter.restore();
    }
}

void ScenePainter::paintBanner(QPainter& painter, const BannerItem& banner, SceneArt& art)
{
    const qreal scale = painter.device()->devicePixelRatioF();
    painter.save();
    painter.setOpacity(painter.opacity() * banner.presence);
    if (banner.slides)
        painter.translate(0, -(1.0 - banner.presence) * banner.rect.bottom());
    const double radius = banner.rect.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(alpha(Qt::black, 0.25));
    painter.drawRoundedRect(banner.rect.translated(0, 1).adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    painter.setBrush(alpha(SceneStyle::bannerColor(), 0.9));
    painter.drawRoundedRect(banner.rect, radius, radius);
    const double left = banner.rect.left() + kBannerInsetX;
    drawCentred(painter, art.symbol(banner.symbol, kBannerSymbol, Qt::white, scale),
                QPointF(left + kBannerSymbol / 2, banner.rect.center().y()));
    painter.setFont(SceneStyle::bannerFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(left + kBannerSymbol + kBannerGap, banner.rect.top(),
                            banner.rect.right() - left - kBannerSymbol - kBannerGap, banner.rect.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, banner.text);
    painter.restore();
}

void ScenePainter::paintWeather(QPainter& painter, const SceneDisplayList& list)
{
    const QRectF bounds(QPointF(), list.size);
    if (list.skyTint != QColor(Qt::white)) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(bounds, list.skyTint);
        painter.restore();
    }
    if (list.rainDim > 0)
        painter.fillRect(bounds, alpha(Qt::black, list.rainDim));
    if (const std::optional<RainItem>& rain = list.rain) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        for (qsizetype i = 0; i < rain->lines.size(); ++i) {
            painter.setPen(QPen(alpha(SceneWeather::streakColor(), rain->opacities.at(i) * rain->fade),
                                SceneWeather::kStreakWidth, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(rain->lines.at(i));
        }
        painter.restore();
    }
}
